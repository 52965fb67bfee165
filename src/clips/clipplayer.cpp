#include "clipplayer.h"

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
    // One sink for each of the worker's two players.
    auto* pictureContext = new QObject;
    pictureContext->moveToThread(&m_pictureThread);
    connect(&m_pictureThread, &QThread::finished, pictureContext, &QObject::deleteLater);
    QVideoSink* pictures[2] = {nullptr, nullptr};
    QMetaObject::invokeMethod(
        pictureContext,
        [pictureContext, &pictures] {
            for (QVideoSink*& sink : pictures)
                sink = new QVideoSink(pictureContext);
        },
        Qt::BlockingQueuedConnection);
    for (int player = 0; player < 2; ++player) {
        connect(pictures[player], &QVideoSink::videoFrameChanged, pictureContext,
                [this, player](const QVideoFrame& frame) {
                    if (m_channel->putPicture(frame, player))
                        QMetaObject::invokeMethod(this, &ClipPlayer::deliverPicture, Qt::QueuedConnection);
                },
                Qt::DirectConnection);
    }
    ClipWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, pictures] { worker->start(pictures[0], pictures[1]); }, Qt::QueuedConnection);
}

ClipPlayer::~ClipPlayer()
{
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
    emit loopsChanged();
}

void ClipPlayer::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    m_muted = muted;
    ask([muted](ClipRequest& r) { r.muted = muted; });
    emit mutedChanged();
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
