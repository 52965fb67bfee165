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
    if (device.isNull()) {
        startClock();
        return;
    }
    source = new MixerDevice(*this, this);
    // Unbuffered, or the device reads ahead 16 KiB and the sound starts late.
    source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink = new QAudioSink(device, format, this);
    sink->setBufferSize(int(format.bytesForDuration(SinkBufferMicroseconds)));
    connect(sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // A device that fails or goes away leaves the clock to end the sounds.
        if (state == QAudio::StoppedState && sink && sink->error() != QAudio::NoError) {
            onDevice = false;
            sink->deleteLater();
            startClock();
        }
    });
    sink->start(source);
    if (sink->error() != QAudio::NoError) {
        sink->deleteLater();
        startClock();
        return;
    }
    onDevice = true;
}

void OutputWorker::setStartObserver(const std::function<void(quint64)>& observer)
{
    startObserver = observer;
}

qint64 OutputWorker::render(char* data, qint64 bytes)
{
    const qint64 frames = format.framesForBytes(bytes);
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
