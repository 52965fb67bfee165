#include "clipplayer.h"

#include <QTimer>

#include "clipworker.h"
#include "steadyclock.h"

namespace {
// The longest a clip's sound waits for its picture to leave the screen.
constexpr int LeaveAtMostMs = 250;
} // namespace

ClipPlayer::ClipPlayer(QObject* parent)
    : QObject(parent)
    , m_channel(std::make_shared<ClipChannel>())
    , m_origin(std::make_shared<ClipSound::Origin>())
    , m_presentation([this](qint64 frameUs, qint64 shownNs, qint64 readyNs) {
        pictureShown({frameUs, shownNs, readyNs});
    })
{
    qRegisterMetaType<ClipReport>();
    m_playerThread.setObjectName(QStringLiteral("clip player"));
    m_pictureThread.setObjectName(QStringLiteral("clip pictures"));
    m_worker = new ClipWorker(m_channel, m_origin);
    m_worker->moveToThread(&m_playerThread);
    connect(&m_playerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ClipWorker::reported, this, &ClipPlayer::onReport, Qt::QueuedConnection);
    connect(m_worker, &ClipWorker::pictureReleased, this, &ClipPlayer::deliverPicture, Qt::QueuedConnection);
    m_playerThread.start();
    m_pictureThread.start();

    // The picture sink is made on its own thread (the player's pictures then
    // wait on that thread only), then handed to the player. Both threads
    // end in the destructor, so the pictures' handler may use this object.
    auto* pictureContext = new QObject;
    pictureContext->moveToThread(&m_pictureThread);
    connect(&m_pictureThread, &QThread::finished, pictureContext, &QObject::deleteLater);
    QVideoSink* pictures = nullptr;
    QMetaObject::invokeMethod(
        pictureContext, [pictureContext, &pictures] { pictures = new QVideoSink(pictureContext); },
        Qt::BlockingQueuedConnection);
    connect(pictures, &QVideoSink::videoFrameChanged, pictureContext,
            [this](const QVideoFrame& frame) {
                if (m_channel->putPicture(frame, steadyNowNs()))
                    QMetaObject::invokeMethod(this, &ClipPlayer::deliverPicture, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    ClipWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, pictures] { worker->start(pictures); }, Qt::QueuedConnection);
}

ClipPlayer::~ClipPlayer()
{
    stopVoice();
    // The render thread tells the worker no more before it goes.
    m_presentation.close();
    // The player goes first (its teardown waits for its pictures' thread),
    // then the sink its pictures went to.
    m_playerThread.quit();
    m_playerThread.wait();
    m_pictureThread.quit();
    m_pictureThread.wait();
}

void ClipPlayer::setVideoSink(QVideoSink* sink)
{
    if (m_videoSink == sink)
        return;
    m_videoSink = sink;
    emit videoSinkChanged();
}

template <typename Change>
void ClipPlayer::ask(Change&& change)
{
    change(m_request);
    ++m_request.version;
    if (m_channel->ask(m_request))
        QMetaObject::invokeMethod(m_worker, &ClipWorker::takeRequest, Qt::QueuedConnection);
}

void ClipPlayer::setLoops(bool loops)
{
    if (m_loops == loops)
        return;
    m_loops = loops;
    ask([loops](ClipRequest& r) { r.loops = loops; });
    // Its voice loops, or not, from the start: a new one.
    if (m_voice && m_voice != m_leavingVoice) {
        stopVoice();
        followSound();
    }
    emit loopsChanged();
}

void ClipPlayer::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    if (muted)
        leaveWithNextFrame();
    else
        stayOnScreen();
    followSound();
    emit mutedChanged();
}

// The stage steps away from this clip (mutes it, pauses it, or both, in
// either order): its picture leaves the screen at the next frame the window
// shows, and its sound is to end then, not before. Until then its voice
// plays on, and its clock runs on for it, paused or not; after a while it
// ends anyway, should the window not draw.
void ClipPlayer::leaveWithNextFrame()
{
    if (m_leavingVoice || !m_voice || !m_window || !m_window->isExposed())
        return;
    m_leavingVoice = m_voice;
    const int leaving = ++m_leaving;
    const QPointer<ClipPlayer> self(this);
    const auto left = [self, leaving] {
        if (self && self->m_leaving == leaving)
            self->leftTheScreen();
    };
    m_presentation.whenNextFrameShown([this, left] { QMetaObject::invokeMethod(this, left, Qt::QueuedConnection); });
    QTimer::singleShot(LeaveAtMostMs, this, left);
}

// Heard and played on again before its picture left: nothing leaves.
void ClipPlayer::stayOnScreen()
{
    ++m_leaving;
    m_leavingVoice = 0;
    if (m_request.leaving)
        ask([](ClipRequest& r) { r.leaving = false; });
}

void ClipPlayer::leftTheScreen()
{
    ++m_leaving;
    m_leavingVoice = 0;
    // A pause the worker took while the picture was leaving holds the
    // clock from now on.
    if (m_request.leaving)
        ask([](ClipRequest& r) { r.leaving = false; });
    followSound();
}

void ClipPlayer::setSound(ClipSound* sound)
{
    if (m_sound == sound)
        return;
    stopVoice();
    m_sound = sound;
    m_prepared.clear();
    if (m_sound && !m_source.isEmpty()) {
        m_prepared = m_source;
        m_sound->prepareFirst(m_source);
    }
    followSound();
    emit soundChanged();
}

void ClipPlayer::setWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    m_window = window;
    m_presentation.setWindow(window);
    emit windowChanged();
}

void ClipPlayer::play(const QUrl& url)
{
    load(url, !url.isEmpty());
}

void ClipPlayer::cue(const QUrl& url)
{
    load(url, false);
}

void ClipPlayer::release()
{
    load(QUrl(), false);
}

void ClipPlayer::load(const QUrl& url, bool playing)
{
    // Emptied as the stage steps away from it: its sound ends as its
    // picture leaves the screen.
    if (url.isEmpty())
        leaveWithNextFrame();
    const bool leaving = url.isEmpty() && m_leavingVoice != 0;
    ask([&url, playing, leaving](ClipRequest& r) {
        ++r.sourceSerial;
        r.source = url;
        ++r.playSerial;
        r.playing = playing;
        r.leaving = leaving;
    });
    if (m_source != url) {
        m_source = url;
        emit sourceChanged();
    }
    setSwitching(true);
    setState(playing ? QMediaPlayer::PlayingState
                     : url.isEmpty() ? QMediaPlayer::StoppedState : QMediaPlayer::PausedState);
    setStatus(url.isEmpty() ? QMediaPlayer::NoMedia : QMediaPlayer::LoadingMedia);
    setPosition(0);
    setDuration(0);
    setHasAudio(false);
    setError(QString());
    if (!leaving)
        stopVoice();
    m_presentation.reset();
    m_lastHandedUs = -1;
    // Its sound track is made ready while it loads, before any other.
    if (m_sound && !url.isEmpty() && m_prepared != url) {
        m_prepared = url;
        m_sound->prepareFirst(url);
    }
}

void ClipPlayer::pause()
{
    if (m_source.isEmpty() || m_shown.state != QMediaPlayer::PlayingState)
        return;
    if (!m_muted)
        leaveWithNextFrame();
    const bool leaving = m_leavingVoice != 0;
    ask([leaving](ClipRequest& r) {
        ++r.playSerial;
        r.playing = false;
        r.leaving = leaving;
    });
    setState(QMediaPlayer::PausedState);
    m_presentation.reset();
    followSound();
}

void ClipPlayer::resume()
{
    if (m_source.isEmpty())
        return;
    stayOnScreen();
    ask([](ClipRequest& r) {
        ++r.playSerial;
        r.playing = true;
    });
    setState(QMediaPlayer::PlayingState);
    // The clip goes on from the picture it stands on (a cued clip's first,
    // which the stage shows as it cuts to it): that picture counts as shown
    // from the next frame on the screen, and the frames that follow correct
    // it. (The worker takes the request before the picture shown.)
    m_presentation.reset();
    if (m_lastHandedUs >= 0)
        m_presentation.handedOver(m_lastHandedUs, steadyNowNs());
    followSound();
}

void ClipPlayer::restart()
{
    if (m_source.isEmpty())
        return;
    ask([](ClipRequest& r) {
        ++r.seekSerial;
        r.seekTo = 0;
        ++r.playSerial;
        r.playing = true;
    });
    setPosition(0);
    setState(QMediaPlayer::PlayingState);
    // Its sound starts again with its first picture.
    stopVoice();
    m_presentation.reset();
    followSound();
}

void ClipPlayer::onReport(const ClipReport& report)
{
    // About a clip asked for before the present one: nothing of it counts.
    if (report.sourceSerial != m_request.sourceSerial)
        return;
    setSwitching(false);
    setStatus(report.status);
    setDuration(report.duration);
    setHasAudio(report.hasAudio);
    setError(report.error);
    // Play state and position only once the player has taken every request:
    // until then they are what was asked.
    if (report.version == m_request.version) {
        setState(report.state);
        setPosition(report.position);
    }
    followSound();
}

// Holds a voice while the clip's sound is to be heard; where in its track
// it plays is the picture's to say.
void ClipPlayer::followSound()
{
    const bool playing = m_sound && !m_source.isEmpty() && !m_switching && m_shown.hasAudio
        && m_shown.state == QMediaPlayer::PlayingState;
    // Its voice plays on while its picture is still on the screen.
    if (m_voice && m_voice == m_leavingVoice)
        return;
    const bool heard = playing && !m_muted;
    if (!heard)
        stopVoice();
    else if (!m_voice)
        m_voice = m_sound->start(m_source, m_origin, quint16(m_request.sourceSerial), m_loops);
}

void ClipPlayer::stopVoice()
{
    m_leavingVoice = 0;
    if (!m_voice)
        return;
    if (m_sound)
        m_sound->stop(m_voice);
    m_voice = 0;
}

void ClipPlayer::deliverPicture()
{
    int sourceSerial = 0;
    qint64 clipUs = -1;
    qint64 readyNs = 0;
    const QVideoFrame picture = m_channel->takePicture(&sourceSerial, &clipUs, &readyNs);
    if (sourceSerial != m_request.sourceSerial || !m_videoSink)
        return;
    m_videoSink->setVideoFrame(picture);
    if (clipUs < 0)
        return;
    m_lastHandedUs = clipUs;
    m_presentation.handedOver(clipUs, readyNs);
}

// On the thread that shows it (the window's render thread, or this one):
// the worker keeps the clock.
void ClipPlayer::pictureShown(const ShownPicture& shown)
{
    if (m_channel->putShown(shown))
        QMetaObject::invokeMethod(m_worker, &ClipWorker::takeShown, Qt::QueuedConnection);
}

template <typename T>
void ClipPlayer::change(T& field, const T& value, void (ClipPlayer::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit (this->*changed)();
}

void ClipPlayer::setSwitching(bool switching) { change(m_switching, switching, &ClipPlayer::switchingChanged); }
void ClipPlayer::setState(QMediaPlayer::PlaybackState state)
{
    change(m_shown.state, state, &ClipPlayer::playbackStateChanged);
}
void ClipPlayer::setStatus(QMediaPlayer::MediaStatus status)
{
    change(m_shown.status, status, &ClipPlayer::mediaStatusChanged);
}
void ClipPlayer::setPosition(qint64 position) { change(m_shown.position, position, &ClipPlayer::positionChanged); }
void ClipPlayer::setDuration(qint64 duration) { change(m_shown.duration, duration, &ClipPlayer::durationChanged); }
void ClipPlayer::setHasAudio(bool hasAudio) { change(m_shown.hasAudio, hasAudio, &ClipPlayer::hasAudioChanged); }
void ClipPlayer::setError(const QString& error) { change(m_shown.error, error, &ClipPlayer::errorStringChanged); }
