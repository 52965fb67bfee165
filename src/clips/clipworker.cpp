#include "clipworker.h"

#include <algorithm>

#include "cliploop.h"

#include "steadyclock.h"

ClipWorker::ClipWorker(std::shared_ptr<ClipChannel> channel, std::shared_ptr<PassOrigin> origin)
    : m_channel(std::move(channel))
    , m_origin(std::move(origin))
    , m_due(this)  // a child: it moves to the player's thread with this object
{
    m_applied.sourceSerial = -1;
    m_due.setTimerType(Qt::PreciseTimer);
    m_due.setSingleShot(true);
    connect(&m_due, &QTimer::timeout, this, &ClipWorker::actIfDue);
}

ClipWorker::~ClipWorker()
{
    if (!m_player)
        return;
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setVideoSink(nullptr);
    delete m_player;
}

void ClipWorker::start(QVideoSink* pictures)
{
    m_player = new QMediaPlayer(this);
    m_player->setVideoSink(pictures);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::durationChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] {
        loopIfAtEnd();
        reportSoon();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this] {
        loopIfAtEnd();
        reportSoon();
    });
    takeRequest();
}

void ClipWorker::takeRequest()
{
    if (!m_player)
        return;
    const ClipRequest want = m_channel->take();
    if (want.sourceSerial != m_applied.sourceSerial) {
        m_applied.sourceSerial = want.sourceSerial;
        // A seek or play state asked for the previous clip is not this one's.
        m_applied.seekSerial = want.seekSerial;
        m_applied.playSerial = -1;
        load(want.source, want.sourceSerial, want.leaving);
    }
    m_clock.setLoops(want.loops);
    bool moved = false;
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!m_player->source().isEmpty()) {
            m_player->setPosition(want.seekTo);
            moved = true;
        }
    }
    if (want.playSerial != m_applied.playSerial) {
        m_applied.playSerial = want.playSerial;
        m_applied.playing = want.playing;
        setPlaying(want.playing);
        moved = true;
    }
    // The clock begins anew from wherever the picture now shows; paused, it
    // holds, once the picture has left the screen if the stage steps away.
    const bool plays = m_applied.playing && !m_player->source().isEmpty();
    if (moved && plays)
        m_clock.run();
    else if (!plays && !want.leaving)
        m_clock.hold();
    m_applied.version = want.version;
    followClock();
    reportSoon();
}

void ClipWorker::takeShown()
{
    std::array<ShownPicture, ClipChannel::ShownRoom> shown;
    const int count = m_channel->takeShown(&shown);
    for (int i = 0; i < count; ++i)
        m_clock.shown(shown[size_t(i)].clipUs, shown[size_t(i)].shownNs);
    followClock();
}

void ClipWorker::load(const QUrl& source, int sourceSerial, bool leaving)
{
    // Emptied while its picture leaves the screen, its clock runs on for its
    // sound until then (see takeRequest).
    if (!leaving)
        m_clock.hold();
    m_applied.playing = false;
    if (!m_player->source().isEmpty()) {
        // Still at once; emptying may then take a while (the pipeline waits
        // for its threads), which holds only this thread.
        m_player->pause();
        m_player->setSource(QUrl());
    }
    m_channel->setPictureSource(sourceSerial);
    if (!source.isEmpty())
        m_player->setSource(source);
}

void ClipWorker::setPlaying(bool playing)
{
    if (m_player->source().isEmpty())
        return;
    const QMediaPlayer::PlaybackState state = m_player->playbackState();
    if (playing) {
        m_player->play();
    } else if (state == QMediaPlayer::PlayingState
               || (state == QMediaPlayer::StoppedState && m_player->mediaStatus() != QMediaPlayer::EndOfMedia)) {
        // A clip just loaded is paused at once, which shows its first
        // picture. A clip that ended keeps its last picture: pausing it
        // would show its first again.
        m_player->pause();
    }
}

void ClipWorker::loopIfAtEnd()
{
    if (m_player->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    const ClipLoop::Report now{m_player->playbackState(), m_player->mediaStatus(), m_player->position(),
                               m_player->duration()};
    if (!ClipLoop::rewindAt(now, m_clock.loops(), m_clock.passMade()))
        return;
    m_clock.rewound(steadyNowNs());
    rewind();
}

void ClipWorker::actIfDue()
{
    if (!m_clock.loops() || m_player->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    const qint64 now = steadyNowNs();
    ClipClock::Due due = m_clock.due(now);
    // A pass goes back only while the clip plays.
    if (due == ClipClock::Due::Rewind && m_player->playbackState() != QMediaPlayer::PlayingState)
        due = ClipClock::Due::Nothing;
    if (due != ClipClock::Due::Nothing) {
        m_clock.rewound(now);
        if (due == ClipClock::Due::Retry)
            reload();
        else
            rewind();
    }
    followClock();
}

void ClipWorker::rewind()
{
    m_player->setPosition(0);
    m_player->play();
    report();
}

// A rewind the player did not take: its pipeline may be left unable to play
// (a seek just as a short clip ends can leave it so, reporting invalid media
// while it says it plays), so the clip is loaded anew and played from its
// beginning, as an operator would open it again.
void ClipWorker::reload()
{
    qInfo("a looping clip's rewind was not taken: its clip is loaded again");
    const QUrl source = m_player->source();
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setSource(source);
    m_player->play();
    report();
}

bool ClipWorker::watching() const
{
    return m_clock.loops() && m_player
        && (m_player->playbackState() == QMediaPlayer::PlayingState || m_clock.retryAtNs() != ClipClock::None);
}

// Publishes what the clock says, and sets the timer for when it next has
// something to do.
void ClipWorker::followClock()
{
    const PassOrigin::Reading now = m_clock.published();
    const PassOrigin::Reading was = m_origin->load();
    if (now.pass != was.pass || (now.originNs / 1000) != (was.originNs / 1000))
        m_origin->publish(now.originNs, now.pass);
    const qint64 at = m_clock.nextDueNs();
    if (at == ClipClock::None || !watching()) {
        m_due.stop();
        return;
    }
    // Whole milliseconds, rounded up: never woken before it is due.
    m_due.start(int(std::clamp<qint64>((at - steadyNowNs() + 999'999) / 1'000'000, 0, 60'000)));
}

// Once the player's signals of one event have all arrived: the end of a
// looping clip passes through stopped on its way back to playing, which the
// interface need not see.
void ClipWorker::reportSoon()
{
    if (m_reportPending)
        return;
    m_reportPending = true;
    QMetaObject::invokeMethod(this, &ClipWorker::report, Qt::QueuedConnection);
}

void ClipWorker::report()
{
    m_reportPending = false;
    ClipReport r;
    r.version = m_applied.version;
    r.sourceSerial = m_applied.sourceSerial;
    r.state = m_player->playbackState();
    r.status = m_player->mediaStatus();
    r.position = m_player->position();
    r.duration = m_player->duration();
    r.hasAudio = m_player->hasAudio();
    r.error = m_player->errorString();
    // While a looping clip's rewind is under way (the player sent back, or
    // loaded anew, and not yet playing the new pass), the clip plays on as
    // far as the interface knows, its sound running on by plan: the end,
    // stop, loading or invalid media the player passes through is not told.
    if (m_clock.loops() && !m_clock.passMade() && m_last.sourceSerial == r.sourceSerial) {
        r.state = QMediaPlayer::PlayingState;
        r.status = QMediaPlayer::BufferedMedia;
        r.duration = m_last.duration;
        r.hasAudio = m_last.hasAudio;
        r.error = m_last.error;
    } else {
        m_last = r;
    }
    m_clock.setDurationMs(r.duration);
    followClock();
    emit reported(r);
}
