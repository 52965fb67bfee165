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
    // No longer looping while cued for a seam: it plays that pass once.
    if (!want.loops && m_cue.isCued())
        release(steadyNowNs());
    bool moved = false;
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!m_player->source().isEmpty()) {
            forgetLoop();
            m_player->setPosition(want.seekTo);
            moved = true;
        }
    }
    if (want.playSerial != m_applied.playSerial) {
        m_applied.playSerial = want.playSerial;
        m_applied.playing = want.playing;
        forgetLoop();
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
    for (int i = 0; i < count; ++i) {
        if (m_clock.shown(shown[size_t(i)].clipUs, shown[size_t(i)].shownNs))
            m_cue.firstShown(shown[size_t(i)].shownNs);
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
    m_resting = false;
    forgetLoop();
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

// Whatever the loop had under way (a cue, a stuck player's count) is over:
// the operator asked for something else.
void ClipWorker::forgetLoop()
{
    m_cue.reset();
    m_recovery.clear();
    if (m_channel->releasePictures())
        emit pictureReleased();
}

bool ClipWorker::loopsNow() const
{
    return m_clock.loops() && m_applied.playing;
}

void ClipWorker::playerMoved()
{
    reportSoon();
    if (m_player->source().isEmpty() || m_resting || m_channel->overtaken(m_applied.sourceSerial))
        return;
    takeMade();
    // Played once to its end: over, until asked again (looping switched on
    // later does not start it).
    if (!m_clock.loops() && m_player->mediaStatus() == QMediaPlayer::EndOfMedia)
        m_clock.hold();
    if (!loopsNow())
        return;
    const qint64 now = steadyNowNs();
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_recovery.positionAt(m_player->position(), now);
    const ClipLoop::Report report{m_player->playbackState(), m_player->mediaStatus(), m_player->position(),
                                  m_player->duration()};
    if (!m_cue.isCued() && m_clock.published().originNs != ClipClock::None
        && ClipLoop::rewindAt(report, true, m_recovery.passPlays())) {
        if (m_recovery.passPlays()) {
            // The picture ended before its seam: it waits there, cued.
            cue(now, m_clock.nextSeamNs(now));
        } else if (m_recovery.askAgain()) {
            // Stopped at its end instead of playing the pass asked: once
            // more, at once.
            m_player->setPosition(0);
            m_player->play();
        }
    }
    actIfDue();
}

void ClipWorker::takeMade()
{
    const MadePicture made = m_channel->lastMade();
    m_clock.made(made.clipUs, made.madeNs);
    m_recovery.made(made.clipUs, made.madeNs);
    if (m_cue.isCued() && made.clipUs == 0)
        m_cue.cuedPictureMade(made.madeNs);
}

void ClipWorker::actIfDue()
{
    if (!watching() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    takeMade();
    const qint64 now = steadyNowNs();
    if (m_clock.unseenAtNs() != ClipClock::None && now >= m_clock.unseenAtNs())
        m_clock.unseen(now);
    if (loopsNow()) {
        switch (m_recovery.due(now, failing())) {
        case ClipRecovery::Act::Nothing:
            steer(now);
            break;
        case ClipRecovery::Act::Reload:
            reload(failing() ? QStringLiteral("the player failed: %1").arg(failure())
                             : QStringLiteral("no picture in the %1 ms since it was asked to play")
                                   .arg((now - m_recovery.askedNs()) / 1'000'000));
            break;
        case ClipRecovery::Act::Rest:
            rest();
            break;
        }
    }
    followClock();
}

// Brings the picture to the sound's next seam: cued ahead of it, released
// on it. Not while the pass asked last has yet to play: a slow player is
// not sent back again before it has moved.
void ClipWorker::steer(qint64 nowNs)
{
    if (m_clock.published().originNs == ClipClock::None)
        return;
    if (!m_cue.isCued() && m_recovery.passPlays()) {
        const qint64 seam = m_clock.nextSeamNs(nowNs);
        if (seam != ClipClock::None && nowNs >= m_cue.cueAtNs(seam))
            cue(nowNs, seam);
    }
    if (m_cue.isCued() && nowNs >= m_cue.releaseAtNs(m_seamNs))
        release(nowNs);
}

void ClipWorker::cue(qint64 nowNs, qint64 seamNs)
{
    if (seamNs == ClipClock::None)
        return;
    m_seamNs = seamNs;
    m_clock.planPass(seamNs);
    m_cue.cued(nowNs);
    m_channel->holdPictures();
    // A player at its end goes back first: paused there, it would show its
    // last picture again.
    if (m_player->playbackState() == QMediaPlayer::StoppedState) {
        m_player->setPosition(0);
        m_player->pause();
    } else {
        m_player->pause();
        m_player->setPosition(0);
    }
}

void ClipWorker::release(qint64 nowNs)
{
    m_cue.released(nowNs);
    if (m_channel->releasePictures())
        emit pictureReleased();
    m_player->play();
    m_recovery.asked(nowNs);
}

// A player that is stuck, or says it cannot play: its pipeline may be left
// unable to play (a seek just as a short clip ends can leave it reporting
// invalid media while it says it plays), so the clip is loaded anew and
// played from its beginning, as an operator would open it again. Its sound
// goes on meanwhile; the next seam brings the picture back in step.
void ClipWorker::reload(const QString& reason)
{
    qInfo().noquote() << "a looping clip is loaded again:" << reason;
    m_cue.reset();
    if (m_channel->releasePictures())
        emit pictureReleased();
    m_recovery.reloaded(steadyNowNs());
    const QUrl source = m_player->source();
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setSource(source);
    m_player->play();
    report();
}

// Loaded anew again and again, and still it says it cannot play: the clip's
// file is broken (cut short or overwritten while it plays). The player
// rests, silent, and the interface is told why, until the clip is asked
// for again.
void ClipWorker::rest()
{
    const QString why = failure();
    qWarning().noquote() << "a looping clip cannot be played, and rests:" << why;
    m_resting = true;
    m_restReason = why;
    m_clock.hold();
    forgetLoop();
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
    if (!m_player || m_resting || m_player->source().isEmpty())
        return false;
    return m_clock.unseenAtNs() != ClipClock::None || loopsNow();
}

qint64 ClipWorker::nextDueNs() const
{
    qint64 next = m_clock.unseenAtNs();
    const auto sooner = [&next](qint64 at) {
        if (at != ClipClock::None && (next == ClipClock::None || at < next))
            next = at;
    };
    if (loopsNow()) {
        sooner(m_recovery.reloadAtNs());
        if (m_cue.isCued())
            sooner(m_cue.releaseAtNs(m_seamNs));
        else if (m_recovery.passPlays() && m_clock.nextSeamNs(steadyNowNs()) != ClipClock::None)
            sooner(m_cue.cueAtNs(m_clock.nextSeamNs(steadyNowNs())));
    }
    return next;
}

// Publishes what the clock says, and sets the timer for when it next has
// something to do.
void ClipWorker::followClock()
{
    m_clock.setSoundLengthNs(m_origin->soundLengthNs(quint16(m_applied.sourceSerial)));
    m_origin->setLoopNs(m_clock.soundLoops() ? m_clock.periodNs() : 0);
    const PassOrigin::Reading now = m_clock.published();
    const PassOrigin::Reading was = m_origin->load();
    if (now.pass != was.pass || (now.originNs / 1000) != (was.originNs / 1000))
        m_origin->publish(now.originNs, now.pass);
    const qint64 at = watching() ? nextDueNs() : ClipClock::None;
    if (at == ClipClock::None) {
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
    // cued for its seam, or a rewind or load under way (the end, stop,
    // loading or invalid media the player passes through).
    const bool pictureAside = m_clock.published().originNs != ClipClock::None
        && (!m_recovery.passPlays() || m_cue.isCued() || r.state != QMediaPlayer::PlayingState || failing());
    if (m_resting) {
        r.state = QMediaPlayer::StoppedState;
        r.status = QMediaPlayer::InvalidMedia;
        r.error = m_restReason;
        m_last = r;
    } else if (loopsNow() && pictureAside && m_last.sourceSerial == r.sourceSerial) {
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
