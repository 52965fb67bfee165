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
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        loopIfAtEnd();
        reportSoon();
    });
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
    if (moved)
        m_resting = false;
    if (moved && plays)
        m_clock.run(steadyNowNs());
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
    m_resting = false;
    // Another clip's sound, whose length is not known yet.
    m_origin->tellSoundLength(0);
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
    if (m_player->source().isEmpty() || m_resting || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    // Played once to its end: over, until asked again (looping switched on
    // later does not start it).
    if (!m_clock.loops() && m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_clock.hold();
    if (!m_clock.loops() || !m_applied.playing)
        return;
    const qint64 now = steadyNowNs();
    // A player that says it cannot play is loaded anew at once the first
    // time; after that, its loads wait their turn (see ClipClock).
    if (failing() && m_clock.reloads() == 0) {
        reload(QStringLiteral("the player failed: %1").arg(failure()));
        return;
    }
    const ClipLoop::Report report{m_player->playbackState(), m_player->mediaStatus(), m_player->position(),
                                  m_player->duration()};
    if (!ClipLoop::rewindAt(report, true, m_clock.passMade()) || m_clock.published().originNs == ClipClock::None)
        return;
    // The pass's picture ended before its seam came (it landed early): sent
    // back at once, as a player left standing at its end may not move again
    // when asked later; the next seam brings it back in step.
    if (m_clock.passMade()) {
        m_askedAgain = false;
    } else if (std::exchange(m_askedAgain, true)) {
        // Stopped at the end instead of taking the rewind, once more: not
        // asked again and again (a clip cut short would spin), but loaded
        // anew when its time comes.
        return;
    }
    m_clock.rewound(now);
    rewind();
}

void ClipWorker::actIfDue()
{
    if (!m_clock.loops() && m_clock.unseenAtNs() == ClipClock::None)
        return;
    if (m_player->source().isEmpty() || m_resting || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    const qint64 now = steadyNowNs();
    switch (m_clock.due(now)) {
    case ClipClock::Due::Nothing:
        break;
    case ClipClock::Due::Unseen:
        m_clock.unseen(now);
        break;
    case ClipClock::Due::Rewind:
        // A pass goes back only while the clip is to play.
        if (m_applied.playing) {
            m_askedAgain = false;
            m_clock.rewound(now);
            rewind();
        }
        break;
    case ClipClock::Due::Reload:
        if (m_clock.reloads() >= ClipClock::MostReloads)
            rest();
        else
            reload(failing() ? QStringLiteral("the player failed: %1").arg(failure())
                             : QStringLiteral("no picture in the %1 ms since it was sent back")
                                   .arg((now - m_clock.askedNs()) / 1'000'000));
        break;
    }
    followClock();
}

void ClipWorker::rewind()
{
    m_player->setPosition(0);
    m_player->play();
    report();
}

// A player that is stuck, or says it cannot play: its pipeline may be left
// unable to play (a seek just as a short clip ends can leave it reporting
// invalid media while it says it plays), so the clip is loaded anew and
// played from its beginning, as an operator would open it again. Its sound
// goes on meanwhile.
void ClipWorker::reload(const QString& reason)
{
    qInfo().noquote() << "a looping clip is loaded again:" << reason;
    m_clock.reloaded(steadyNowNs());
    m_askedAgain = false;
    const QUrl source = m_player->source();
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setSource(source);
    m_player->play();
    report();
}

// Loaded anew again and again, and never played: the clip's file is broken
// (cut short or overwritten while it plays). The player rests, silent, and
// the interface is told why, until the clip is asked for again.
void ClipWorker::rest()
{
    const QString why = failing() ? failure() : QStringLiteral("it plays no picture");
    qWarning().noquote() << "a looping clip cannot be played, and rests:" << why;
    m_resting = true;
    m_restReason = why;
    m_clock.hold();
    m_player->stop();
    report();
}

bool ClipWorker::failing() const
{
    return m_player->error() != QMediaPlayer::NoError || m_player->mediaStatus() == QMediaPlayer::InvalidMedia;
}

QString ClipWorker::failure() const
{
    const QString error = m_player->errorString();
    return error.isEmpty() ? QStringLiteral("invalid media") : error;
}

bool ClipWorker::watching() const
{
    if (!m_player || m_resting)
        return false;
    if (m_clock.unseenAtNs() != ClipClock::None)
        return true;
    return m_clock.loops() && m_applied.playing;
}

// Publishes what the clock says, and sets the timer for when it next has
// something to do.
void ClipWorker::followClock()
{
    m_clock.setSoundLengthNs(m_origin->soundLengthNs());
    m_origin->setLoopNs(m_clock.soundLoops() ? m_clock.periodNs() : 0);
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
    // While a looping clip is to play, its sound keeps its own time, so the
    // clip plays on as far as the interface knows whatever its picture does:
    // a rewind or load under way (the end, stop, loading or invalid media the
    // player passes through), or its last picture waiting for the seam.
    const bool pictureAside = m_clock.published().originNs != ClipClock::None
        && (!m_clock.passMade() || r.state != QMediaPlayer::PlayingState || failing());
    if (m_resting) {
        r.state = QMediaPlayer::StoppedState;
        r.status = QMediaPlayer::InvalidMedia;
        r.error = m_restReason;
        m_last = r;
    } else if (m_clock.loops() && m_applied.playing && pictureAside && m_last.sourceSerial == r.sourceSerial) {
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
