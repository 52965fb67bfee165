#include "outputworker.h"

#include <QTimer>

#include "audiolog.h"
#include "qtsinkoutput.h"
#include "threadpriority.h"
#include "voicetable.h"
#ifdef VANTRELO_PIPEWIRE
#include "pipewireoutput.h"
#endif

namespace {

// The clock renders in these steps when there is no device.
constexpr int ClockIntervalMs = 10;

// How often the native output is opened again while its server is gone.
constexpr int ReconnectMs = 2000;

} // namespace

OutputWorker::OutputWorker(VoiceTable& voices, const QAudioDevice& device, const QAudioFormat& format, Route route)
    : voices(voices)
    , device(device)
    , format(format)
    , route(route)
{
    // Sized once here, so that the clock never allocates while it renders.
    unheard.resize(format.bytesForDuration(ClockIntervalMs * 1000));
}

OutputWorker::~OutputWorker()
{
    stop();
}

void OutputWorker::start()
{
    // The clock and the portable output render on this thread.
    raiseCurrentThreadForAudio();
#ifdef VANTRELO_PIPEWIRE
    if (route == Route::Native) {
        nativeOutput = std::make_unique<PipeWireOutput>(voices, format, [this](PipeWireOutput::Event event, const QString& reason) {
            // On the client library's thread: handled on this one.
            const quint64 generation = nativeGeneration.load();
            QMetaObject::invokeMethod(this, [this, generation, event, reason] {
                nativeEvent(generation, int(event), reason);
            }, Qt::QueuedConnection);
        });
        reconnect = new QTimer(this);
        reconnect->setInterval(ReconnectMs);
        connect(reconnect, &QTimer::timeout, this, &OutputWorker::openNative);
        openNative();
        if (nativeOutput->isOpen()) {
            native = true;
            qCInfo(lcAudioOutput) << "sound goes to the PipeWire server";
            return;
        }
        // No PipeWire server here: the portable output for the whole run.
        nativeOutput.reset();
        reconnect->deleteLater();
        reconnect = nullptr;
    }
#endif
    portable = new QtSinkOutput(voices, format, this);
    connect(portable, &QtSinkOutput::lost, this, [this](const QString& reason) {
        lose(reason);
        emit deviceLost();
    });
    if (!device.isNull() && portable->open(device)) {
        arrive();
        return;
    }
    startClock();
    emit deviceLost();
}

void OutputWorker::stop()
{
    if (reconnect)
        reconnect->stop();
#ifdef VANTRELO_PIPEWIRE
    if (nativeOutput) {
        ++nativeGeneration;
        nativeOutput->close();
    }
#endif
    if (portable)
        portable->close();
    stopClock();
    onDevice = false;
}

void OutputWorker::tryDevice(const QAudioDevice& candidate)
{
    if (onDevice || !portable || candidate.isNull())
        return;
    if (!portable->open(candidate))
        return;
    arrive();
    emit deviceRestored();
}

qint64 OutputWorker::queueMicroseconds() const
{
#ifdef VANTRELO_PIPEWIRE
    if (native)
        return nativeOutput->periodMicroseconds();
#endif
    return portable ? portable->queueMicroseconds() : 0;
}

int OutputWorker::underruns() const
{
#ifdef VANTRELO_PIPEWIRE
    if (native)
        return nativeOutput->lateCycles();
#endif
    return portable ? portable->underruns() : 0;
}

void OutputWorker::openNative()
{
#ifdef VANTRELO_PIPEWIRE
    ++nativeGeneration;
    // Until a device takes the stream, the clock runs the sounds.
    startClock();
    if (!nativeOutput->open())
        return;  // the server is not there (yet)
    reconnect->stop();
#endif
}

void OutputWorker::nativeEvent(quint64 generation, int event, const QString& reason)
{
#ifdef VANTRELO_PIPEWIRE
    if (generation != nativeGeneration)
        return;
    switch (PipeWireOutput::Event(event)) {
    case PipeWireOutput::Event::Playing:
        if (!onDevice) {
            qCInfo(lcAudioOutput) << "the PipeWire stream plays on a device";
            arrive();
        }
        break;
    case PipeWireOutput::Event::Stopped:
        // The stream stays: the session manager links it to the next device.
        lose(reason);
        break;
    case PipeWireOutput::Event::Failed:
        ++nativeGeneration;
        nativeOutput->close();
        lose(reason);
        startClock();
        reconnect->start();
        break;
    }
#else
    Q_UNUSED(generation)
    Q_UNUSED(event)
    Q_UNUSED(reason)
#endif
}

// The output plays on a device: the clock hands over.
void OutputWorker::arrive()
{
    onDevice = true;
    stopClock();
}

// The device or its server went away: the clock ends the sounds from here
// on. Told once per loss; an output that never played loses nothing.
void OutputWorker::lose(const QString& reason)
{
    startClock();
    if (!onDevice.exchange(false))
        return;
    emit outputLost(reason);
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
    const qint64 step = format.framesForBytes(unheard.size());
#ifdef VANTRELO_PIPEWIRE
    // The native stream plays again and renders itself: the clock only
    // keeps count until it is stopped.
    if (nativeOutput && nativeOutput->isPlaying()) {
        clockFrames = due;
        return;
    }
#endif
    while (clockFrames < due) {
        const qint64 frames = qMin(due - clockFrames, step);
        // A device that has just taken over renders now: it has the voices.
        if (!voices.render(unheard.data(), frames, format.sampleFormat()))
            return;
        clockFrames += frames;
    }
}
