#include "outputworker.h"

#include <QTimer>

#include "audiolog.h"
#include "soundoutput.h"
#include "threadpriority.h"
#include "voicetable.h"

namespace {

// The clock renders in these steps when there is no device.
constexpr int ClockIntervalMs = 10;

// How often the native output is opened again while its server is gone.
constexpr int ReconnectMs = 1000;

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
    if (route == Route::Clock) {
        startClock();
        return;
    }
    if (route == Route::Native) {
        if (SoundOutput* candidate = makeNativeOutput(voices, format, this)) {
            // Until a device takes the stream, the clock runs the sounds.
            startClock();
            if (candidate->open(device)) {
                native = true;
                use(candidate);
                reconnect = new QTimer(this);
                reconnect->setInterval(ReconnectMs);
                connect(reconnect, &QTimer::timeout, this, &OutputWorker::openNative);
                qCInfo(lcAudioOutput).noquote() << "sound goes to" << candidate->destination();
                return;
            }
            // No native server here: the portable output for the whole run.
            delete candidate;
        }
    }
    SoundOutput* portable = makePortableOutput(voices, format, this);
    use(portable);
    if (!device.isNull() && portable->open(device)) {
        qCInfo(lcAudioOutput).noquote() << "sound goes to" << portable->destination();
        return;
    }
    startClock();
    const QString reason = device.isNull() ? QStringLiteral("no sound output device was found")
                                           : QStringLiteral("the output device took no sound");
    qCWarning(lcAudioOutput).noquote() << "sound goes to no device:" << reason;
    emit outputLost(reason);
    emit deviceLost();
}

// The output the worker keeps for the whole run.
void OutputWorker::use(SoundOutput* chosen)
{
    output = chosen;
    connect(chosen, &SoundOutput::playing, this, &OutputWorker::arrive);
    connect(chosen, &SoundOutput::stopped, this, &OutputWorker::lose);
    connect(chosen, &SoundOutput::failed, this, &OutputWorker::failed);
}

void OutputWorker::stop()
{
    if (reconnect)
        reconnect->stop();
    if (SoundOutput* current = output.load())
        current->close();
    stopClock();
    onDevice = false;
}

void OutputWorker::tryDevice(const QAudioDevice& candidate)
{
    SoundOutput* current = output.load();
    if (onDevice || native || !current || candidate.isNull())
        return;
    if (current->open(candidate))
        qCInfo(lcAudioOutput).noquote() << "sound goes to" << current->destination();
}

qint64 OutputWorker::queueMicroseconds() const
{
    const SoundOutput* current = output.load();
    return current ? current->delayMicroseconds() : 0;
}

int OutputWorker::underruns() const
{
    const SoundOutput* current = output.load();
    return current ? current->underruns() : 0;
}

void OutputWorker::openNative()
{
    if (output.load()->open(device))
        reconnect->stop();
}

// The output closed: the clock runs the sounds until it is open again, by
// the native output's own retries or a device offered to the portable one.
void OutputWorker::failed(const QString& reason)
{
    lose(reason);
    if (reconnect)
        reconnect->start();
    else
        emit deviceLost();
}

// The output plays on a device: the clock hands over.
void OutputWorker::arrive()
{
    if (native && !onDevice)
        qCInfo(lcAudioOutput) << "the PipeWire stream plays on a device";
    onDevice = true;
    stopClock();
    emit deviceRestored();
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
    // An output that plays again renders itself before its news arrives
    // here: the clock only keeps count until it is stopped.
    const SoundOutput* current = output.load();
    if (current && current->isPlaying()) {
        clockFrames = due;
        return;
    }
    while (clockFrames < due) {
        const qint64 frames = qMin(due - clockFrames, step);
        // A device that has just taken over renders now: it has the voices.
        if (!voices.render(unheard.data(), frames, format.sampleFormat()))
            return;
        clockFrames += frames;
    }
}
