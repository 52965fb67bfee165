#include "audioengine.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSemaphore>
#include <QTimer>

#include <memory>

#include "audiolog.h"
#include "decodequeue.h"
#include "mediadevicewatch.h"
#include "outputworker.h"
#include "pcmcache.h"
#include "soundoutput.h"
#include "ownerthread.h"

namespace {

// About 46 minutes of 48 kHz stereo sound.
constexpr qint64 CacheBudgetBytes = 512LL * 1024 * 1024;

// A sound up to this long is kept whole in memory (about 55 MB at 48 kHz
// stereo); a longer one streams from its file, a few seconds ahead.
constexpr qint64 WholeSoundSeconds = 5 * 60;
constexpr qint64 StreamAheadSeconds = 10;

// How often voices that ended are taken and told, while any play.
constexpr int EndedCheckMs = 10;

// How long the output may take to stop.
constexpr int OutputStopMs = 5000;

// On Linux both outputs (PipeWire's stream, SDL's audio) open the server's
// default output themselves and convert what they are given; asking Qt for
// the device there would only open Qt 6.4's own PulseAudio connection,
// whose thread can still be handling the server's announcements when the
// process exits, and crash it. Elsewhere the device tells the format.
QAudioDevice deviceFor(AudioEngine::Output output)
{
#ifdef Q_OS_LINUX
    Q_UNUSED(output)
    return QAudioDevice();
#else
    return output == AudioEngine::Output::Clock ? QAudioDevice() : QMediaDevices::defaultAudioOutput();
#endif
}

// 16-bit stereo at the device's own rate; float where the device takes
// nothing else.
QAudioFormat chooseFormat(const QAudioDevice& device)
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull())
        return format;
    if (device.preferredFormat().sampleRate() > 0)
        format.setSampleRate(device.preferredFormat().sampleRate());
    if (device.isFormatSupported(format))
        return format;
    format.setSampleFormat(QAudioFormat::Float);
    if (device.isFormatSupported(format))
        return format;
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

AudioEngine::AudioEngine(Output output, QObject* parent)
    : QObject(parent)
    , format(chooseFormat(deviceFor(output)))
    , voicesOwned(std::make_unique<VoiceTable>(format))
    , voices(*voicesOwned)
    , outputThread(std::make_unique<QThread>())
{
    // Before the decoder makes Qt Multimedia's first object.
    keepMediaDeviceMonitorIdle();
    PcmBuffer::Limits limits;
    limits.wholeFrames = WholeSoundSeconds * format.sampleRate();
    limits.streamFrames = StreamAheadSeconds * format.sampleRate();
    cache = std::make_unique<PcmCache>(CacheBudgetBytes, format.channelCount(), limits);

    decodeQueue = new DecodeQueue(format, *cache);
    decodeQueue->moveToThread(&decodeThread);
    connect(&decodeThread, &QThread::finished, decodeQueue, &QObject::deleteLater);
    decodeThread.setObjectName(QStringLiteral("audio decoding"));
    decodeThread.start();

    endedCheck = new QTimer(this);
    endedCheck->setInterval(EndedCheckMs);
    connect(endedCheck, &QTimer::timeout, this, &AudioEngine::reportEnded);

    const OutputWorker::Route route = output == Output::Clock ? OutputWorker::Route::Clock
        : output == Output::PortableDevice                 ? OutputWorker::Route::Portable
                                                           : OutputWorker::Route::Native;
    worker = new OutputWorker(voices, format, route);
    worker->moveToThread(outputThread.get());
    connect(outputThread.get(), &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &OutputWorker::outputLost, this, &AudioEngine::outputLost);
    connect(worker, &OutputWorker::outputRestored, this, &AudioEngine::outputRestored);
    outputThread->setObjectName(QStringLiteral("audio output"));
    outputThread->start(QThread::TimeCriticalPriority);
    QMetaObject::invokeMethod(worker, &OutputWorker::start);
}

AudioEngine::~AudioEngine()
{
    // The output ends while its thread still runs its event loop, then the
    // thread: nothing of the output is left for the thread's own teardown.
    // The thread is told to quit from here, once the output has ended, never
    // by itself: Qt wakes a thread for an event handed to it only after
    // letting go of its lock, so a thread that quit on that event could end,
    // and its event dispatcher go, before this thread's call woke it.
    OutputWorker* ending = worker;
    const auto stopped = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(ending, [ending, stopped] {
        ending->stop();
        stopped->release();
    });
    // A thread stuck inside the audio system (a sound server's client library
    // may wait without end for a dying server) must not hang the program's
    // exit: it is left behind with what it uses.
    const QDeadlineTimer deadline(OutputStopMs);
    const bool outputEnded = stopped->tryAcquire(1, int(deadline.remainingTime()));
    outputThread->quit();
    if (!outputEnded || !outputThread->wait(deadline)) {
        qCCritical(lcAudioOutput) << "the audio output does not stop: left behind";
        Q_UNUSED(outputThread.release())
        Q_UNUSED(voicesOwned.release())
    }
    decodeThread.quit();
    decodeThread.wait();
}

quint64 AudioEngine::play(const QString& filePath, float gain, qint64 startMs, bool loops)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const PcmCache::Lookup lookup = cache->acquire(filePath);
    const qint64 startFrame = startMs > 0 ? format.framesForDuration(startMs * 1000) : 0;
    const quint64 voice = voices.add(lookup.buffer, qBound(0.0f, gain, 1.0f), startFrame, loops);
    if (lookup.needsDecoding || lookup.buffer->isDecoding())
        decode(filePath, lookup.buffer, true);
    endedCheck->start();
    return voice;
}

quint64 AudioEngine::playAnchored(const QString& filePath, float gain,
                                  std::shared_ptr<VoiceTable::Origin> origin, quint16 clip, bool loops)
{
    const PcmCache::Lookup lookup = cache->acquire(filePath);
    const quint64 voice =
        voices.addAnchored(lookup.buffer, qBound(0.0f, gain, 1.0f), std::move(origin), clip, loops);
    if (lookup.needsDecoding || lookup.buffer->isDecoding())
        decode(filePath, lookup.buffer, true);
    endedCheck->start();
    return voice;
}

void AudioEngine::stop(quint64 voice)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    voices.remove(voice);
}

void AudioEngine::setPaused(quint64 voice, bool paused)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    voices.setPaused(voice, paused);
}

void AudioEngine::preload(const QString& filePath)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const PcmCache::Lookup lookup = cache->acquire(filePath);
    // A long sound is decoded for each play, as it plays.
    if (lookup.needsDecoding && !lookup.streamed)
        decode(filePath, lookup.buffer, false);
}

void AudioEngine::decode(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent)
{
    DecodeQueue* queue = decodeQueue;
    QMetaObject::invokeMethod(queue, [queue, filePath, buffer, urgent] {
        queue->enqueue(filePath, buffer, urgent);
    });
}

void AudioEngine::reportEnded()
{
    const QList<VoiceTable::Ended> ended = voices.takeEnded();
    if (voices.isIdle())
        endedCheck->stop();
    for (const VoiceTable::Ended& end : ended) {
        if (end.failed)
            emit voiceFailed(end.voice, end.errorText);
        else
            emit voiceFinished(end.voice);
    }
}

bool AudioEngine::hasNativeOutput()
{
    return ::hasNativeOutput();
}

int AudioEngine::voiceCount() const
{
    return voices.count();
}

bool AudioEngine::isOnDevice() const
{
    return worker->isOnDevice();
}

qint64 AudioEngine::outputDelayMicroseconds() const
{
    return worker->delayMicroseconds();
}

int AudioEngine::outputUnderruns() const
{
    return worker->underruns();
}

void AudioEngine::setStartObserver(const std::function<void(quint64)>& observer)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    voices.setStartObserver(observer);
}
