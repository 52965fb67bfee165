#include "clipplayer.h"

#include "cliploop.h"
#include "clipworker.h"

ClipPlayer::ClipPlayer(QObject* parent)
    : QObject(parent)
    , m_channel(std::make_shared<ClipChannel>())
{
    qRegisterMetaType<ClipReport>();
    m_playerThread.setObjectName(QStringLiteral("clip player"));
    m_pictureThread.setObjectName(QStringLiteral("clip pictures"));
    m_worker = new ClipWorker(m_channel);
    m_worker->moveToThread(&m_playerThread);
    connect(&m_playerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ClipWorker::reported, this, &ClipPlayer::onReport, Qt::QueuedConnection);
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
                if (m_channel->putPicture(frame))
                    QMetaObject::invokeMethod(this, &ClipPlayer::deliverPicture, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    ClipWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, pictures] { worker->start(pictures); }, Qt::QueuedConnection);
}

ClipPlayer::~ClipPlayer()
{
    stopVoice();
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
    // A playing voice goes on from where it is, looping or not as the clip.
    if (m_voice && !m_voicePaused) {
        const qint64 at = m_shown.duration > 0 ? voicePlayedMs() % m_shown.duration : m_shown.position;
        stopVoice();
        startVoice(at);
    }
    emit loopsChanged();
}

void ClipPlayer::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    followSound();
    emit mutedChanged();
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
        m_sound->prepare(m_source);
    }
    followSound();
    emit soundChanged();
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
    ask([&url, playing](ClipRequest& r) {
        ++r.sourceSerial;
        r.source = url;
        ++r.playSerial;
        r.playing = playing;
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
    m_shown.pass = 0;
    stopVoice();
    m_voicePass = 0;
    // Its sound track is made ready while it loads.
    if (m_sound && !url.isEmpty() && m_prepared != url) {
        m_prepared = url;
        m_sound->prepare(url);
    }
}

void ClipPlayer::pause()
{
    if (m_source.isEmpty() || m_shown.state != QMediaPlayer::PlayingState)
        return;
    ask([](ClipRequest& r) {
        ++r.playSerial;
        r.playing = false;
    });
    setState(QMediaPlayer::PausedState);
    followSound();
}

void ClipPlayer::resume()
{
    if (m_source.isEmpty())
        return;
    ask([](ClipRequest& r) {
        ++r.playSerial;
        r.playing = true;
    });
    setState(QMediaPlayer::PlayingState);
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
    // Its sound starts again with it.
    stopVoice();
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
    m_shown.pass = report.pass;
    followSound();
}

// Brings the clip's voice in line with what is seen and heard.
void ClipPlayer::followSound()
{
    const bool heard = m_sound && !m_muted && !m_source.isEmpty() && !m_switching && m_shown.hasAudio;
    if (!heard || m_shown.state == QMediaPlayer::StoppedState) {
        stopVoice();
        return;
    }
    // The next pass of a looping clip: its sound starts again with its
    // picture, unless its own next pass has just begun.
    if (m_voice && m_voicePass != m_shown.pass) {
        if (m_voiceLoops && !ClipLoop::restartsSound(voicePlayedMs(), m_shown.duration))
            m_voicePass = m_shown.pass;
        else
            stopVoice();
    }
    const bool playing = m_shown.state == QMediaPlayer::PlayingState;
    if (!m_voice) {
        if (!playing)
            return;
        // From where the picture is; from the beginning on a new pass, or on
        // a clip that ended and plays again.
        const bool fromStart = m_shown.pass != m_voicePass || m_shown.status == QMediaPlayer::EndOfMedia;
        startVoice(fromStart ? 0 : m_shown.position);
        return;
    }
    if (m_voicePaused == playing) {
        // Held: how far it got counts from here on.
        if (!playing)
            m_voiceFromMs = voicePlayedMs();
        m_voicePaused = !playing;
        m_sound->setPaused(m_voice, m_voicePaused);
        m_voiceRunning.start();
    }
}

void ClipPlayer::startVoice(qint64 fromMs)
{
    m_voiceLoops = m_loops;
    m_voice = m_sound->start(m_source, fromMs, m_voiceLoops);
    m_voicePaused = false;
    m_voicePass = m_shown.pass;
    m_voiceFromMs = fromMs;
    m_voiceRunning.start();
}

qint64 ClipPlayer::voicePlayedMs() const
{
    return m_voiceFromMs + (m_voicePaused ? 0 : m_voiceRunning.elapsed());
}

void ClipPlayer::stopVoice()
{
    if (!m_voice)
        return;
    if (m_sound)
        m_sound->stop(m_voice);
    m_voice = 0;
}

void ClipPlayer::deliverPicture()
{
    int sourceSerial = 0;
    const QVideoFrame picture = m_channel->takePicture(&sourceSerial);
    if (sourceSerial == m_request.sourceSerial && m_videoSink)
        m_videoSink->setVideoFrame(picture);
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
