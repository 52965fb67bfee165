#include "clipworker.h"

#include <algorithm>

#include "pictureloop.h"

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
    m_loop = std::make_unique<PictureLoop>(*m_player, *m_channel, m_clock, [this] { emit pictureReleased(); });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::durationChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &ClipWorker::playerMoved);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &ClipWorker::playerMoved);
    connect(m_player, &QMediaPlayer::positionChanged, this, &ClipWorker::playerMoved);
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
    if (!want.loops)
        m_loop->stopLooping(steadyNowNs());
    bool moved = false;
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!m_player->source().isEmpty()) {
            m_loop->forget();
            m_player->setPosition(want.seekTo);
            moved = true;
        }
    }
    if (want.playSerial != m_applied.playSerial) {
        m_applied.playSerial = want.playSerial;
        m_applied.playing = want.playing;
        m_loop->forget();
        setPlaying(want.playing);
        moved = true;
    }
    // The clock begins anew from wherever the picture now shows; paused, it
    // holds, once the picture has left the screen if the stage steps away.
    const bool plays = m_applied.playing && !m_player->source().isEmpty();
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
    for (int i = 0; i < count; ++i) {
        const ShownPicture& picture = shown[size_t(i)];
        m_clock.shown(picture.clipUs, picture.shownNs);
        m_loop->pictureShown(picture.readyNs, picture.shownNs);
    }
    followClock();
}

void ClipWorker::load(const QUrl& source, int sourceSerial, bool leaving)
{
    // Emptied while its picture leaves the screen, its clock runs on for its
    // sound until then (see takeRequest).
    if (!leaving)
        m_clock.hold();
    m_applied.playing = false;
    m_loop->forget();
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

bool ClipWorker::loopsNow() const
{
    return m_clock.loops() && m_applied.playing;
}

void ClipWorker::playerMoved()
{
    reportSoon();
    if (m_player->source().isEmpty() || m_loop->resting() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    // Played once to its end: over, until asked again (looping switched on
    // later does not start it).
    if (!m_clock.loops() && m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_clock.hold();
    if (loopsNow())
        m_loop->playerMoved(steadyNowNs());
    actIfDue();
}

void ClipWorker::actIfDue()
{
    if (!watching() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const qint64 now = steadyNowNs();
    if (m_clock.unseenAtNs() != ClipClock::None && now >= m_clock.unseenAtNs())
        m_clock.unseen(now);
    if (loopsNow()) {
        const bool resting = m_loop->resting();
        m_loop->act(now);
        if (m_loop->resting() != resting)
            report();
    }
    followClock();
}

bool ClipWorker::watching() const
{
    if (!m_player || m_loop->resting() || m_player->source().isEmpty())
        return false;
    return m_clock.unseenAtNs() != ClipClock::None || loopsNow();
}

// Publishes what the clock says, and sets the timer for when it next has
// something to do.
void ClipWorker::followClock()
{
    m_clock.setSoundLengthNs(m_origin->soundLengthNs(quint16(m_applied.sourceSerial)));
    m_clock.setSoundLeadNs(m_origin->soundLeadNs(quint16(m_applied.sourceSerial), m_clock.published().pass));
    m_origin->setLoopNs(m_clock.soundLoops() ? m_clock.periodNs() : 0);
    const PassOrigin::Reading now = m_clock.published();
    const PassOrigin::Reading was = m_origin->load();
    if (now.pass != was.pass || (now.originNs / 1000) != (was.originNs / 1000))
        m_origin->publish(now.originNs, now.pass);
    const qint64 nowNs = steadyNowNs();
    qint64 at = watching() ? m_clock.unseenAtNs() : ClipClock::None;
    if (watching() && loopsNow()) {
        const qint64 loopAt = m_loop->nextDueNs(nowNs);
        if (loopAt != ClipClock::None && (at == ClipClock::None || loopAt < at))
            at = loopAt;
    }
    if (at == ClipClock::None) {
        m_due.stop();
        return;
    }
    // Whole milliseconds, rounded up: never woken before it is due.
    m_due.start(int(std::clamp<qint64>((at - nowNs + 999'999) / 1'000'000, 0, 60'000)));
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
    // The player keeps its last error once emptied: not the emptiness's.
    if (!m_player->source().isEmpty())
        r.error = m_player->errorString();
    if (m_loop->resting()) {
        r.state = QMediaPlayer::StoppedState;
        r.status = QMediaPlayer::InvalidMedia;
        r.error = m_loop->restReason();
        m_last = r;
    } else if (loopsNow() && m_loop->pictureAside() && m_last.sourceSerial == r.sourceSerial) {
        // While a looping clip is to play, its sound keeps its own time, so
        // the clip plays on as far as the interface knows whatever its
        // picture does: cued for its seam, or a rewind or load under way
        // (the end, stop, loading or invalid media the player passes
        // through).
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
