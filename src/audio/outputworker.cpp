#include "outputworker.h"

#include <QAudioSink>
#include <QIODevice>
#include <QTimer>

namespace {

// The server keeps a buffer of this length filled and starts once about two
// thirds of it are there; 30 ms or less fell silent for good on PipeWire.
constexpr qint64 SinkBufferMicroseconds = 75000;

// The clock renders in these steps when there is no device.
constexpr int ClockIntervalMs = 10;

// A sink that has pulled nothing for this long is taken as lost: a server
// that went away does not always say so.
constexpr int StallMs = 1000;
constexpr int StallCheckMs = 250;

// The sink pulls the mixed sound from here, on the output thread.
class MixerDevice : public QIODevice {
public:
    MixerDevice(OutputWorker& worker, QObject* parent)
        : QIODevice(parent)
        , worker(worker)
    {
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return worker.render(data, maxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    OutputWorker& worker;
};

} // namespace

qint64 framesForElapsed(qint64 nanoseconds, int sampleRate)
{
    constexpr qint64 NanosecondsPerSecond = 1'000'000'000;
    return nanoseconds / NanosecondsPerSecond * sampleRate
        + nanoseconds % NanosecondsPerSecond * sampleRate / NanosecondsPerSecond;
}

OutputWorker::OutputWorker(VoiceTable& voices, const QAudioDevice& device, const QAudioFormat& format)
    : voices(voices)
    , device(device)
    , format(format)
{
}

OutputWorker::~OutputWorker()
{
    if (sink)
        sink->stop();
}

void OutputWorker::start()
{
    if (device.isNull() || !openSink(device)) {
        startClock();
        emit deviceLost();
    }
}

void OutputWorker::tryDevice(const QAudioDevice& candidate)
{
    if (onDevice || candidate.isNull() || !openSink(candidate))
        return;
    stopClock();
    emit deviceRestored();
}

// Opens a sink on the device and starts it pulling; false when it cannot.
bool OutputWorker::openSink(const QAudioDevice& target)
{
    // Each sink pulls from a source of its own, so a sink given up on can
    // never take sound meant for the next one.
    source = new MixerDevice(*this, this);
    // Unbuffered, or the device reads ahead 16 KiB and the sound starts late.
    source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    auto* opened = new QAudioSink(target, format, this);
    opened->setBufferSize(int(format.bytesForDuration(SinkBufferMicroseconds)));
    connect(opened, &QAudioSink::stateChanged, this, [this, opened](QAudio::State state) {
        // A device that fails or goes away leaves the clock to end the sounds.
        if (state == QAudio::StoppedState && opened == sink && opened->error() != QAudio::NoError)
            dropSink(QStringLiteral("the output device failed"));
    });
    opened->start(source);
    if (opened->error() != QAudio::NoError) {
        // Never started: nothing of it runs on, so it can go.
        opened->disconnect(this);
        delete opened;
        source->close();
        source->deleteLater();
        source = nullptr;
        return false;
    }
    sink = opened;
    onDevice = true;
    lastPull.start();
    if (!stallCheck) {
        stallCheck = new QTimer(this);
        stallCheck->setInterval(StallCheckMs);
        connect(stallCheck, &QTimer::timeout, this, [this] {
            if (onDevice && lastPull.elapsed() > StallMs)
                dropSink(QStringLiteral("the output device stopped taking sound"));
        });
    }
    stallCheck->start();
    return true;
}

// The device failed or stalled: the clock ends the sounds from here on.
void OutputWorker::dropSink(const QString& reason)
{
    onDevice = false;
    if (stallCheck)
        stallCheck->stop();
    if (sink) {
        abandon(sink);
        sink = nullptr;
    }
    startClock();
    emit deviceLost();
    emit outputLost(reason);
}

// Qt 6.4's PulseAudio sink crashes when it is deleted after its server went
// away, so a sink that failed is stopped and left alone, never deleted: a
// small leak once per device failure instead of a crash during the show.
void OutputWorker::abandon(QAudioSink* failed)
{
    failed->disconnect(this);
    failed->stop();
    failed->setParent(nullptr);
    if (source) {
        source->close();
        source->setParent(nullptr);  // the abandoned sink may still hold it
        source = nullptr;
    }
}

void OutputWorker::setStartObserver(const std::function<void(quint64)>& observer)
{
    startObserver = observer;
}

qint64 OutputWorker::render(char* data, qint64 bytes)
{
    const qint64 frames = format.framesForBytes(bytes);
    lastPull.start();
    ended.clear();
    started.clear();
    voices.render(data, frames, format, ended, started);
    if (startObserver) {
        for (quint64 voice : std::as_const(started))
            startObserver(voice);
    }
    for (const VoiceTable::Ended& end : std::as_const(ended))
        emit voiceEnded(end.voice, end.failed, end.errorText);
    return format.bytesForFrames(frames);
}

void OutputWorker::startClock()
{
    if (clock)
        return;
    clock = new QTimer(this);
    clock->setTimerType(Qt::PreciseTimer);
    clock->setInterval(ClockIntervalMs);
    connect(clock, &QTimer::timeout, this, &OutputWorker::advanceClock);
    clockTime.start();
    clockFrames = 0;
    clock->start();
}

void OutputWorker::stopClock()
{
    if (!clock)
        return;
    clock->stop();
    clock->deleteLater();
    clock = nullptr;
}

void OutputWorker::advanceClock()
{
    const qint64 due = framesForElapsed(clockTime.nsecsElapsed(), format.sampleRate());
    const qint64 step = format.framesForDuration(ClockIntervalMs * 1000);
    while (clockFrames < due) {
        const qint64 frames = qMin(due - clockFrames, step);
        unheard.resize(format.bytesForFrames(frames));
        render(unheard.data(), unheard.size());
        clockFrames += frames;
    }
}
