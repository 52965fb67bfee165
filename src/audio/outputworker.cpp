#include "outputworker.h"

#include <QTimer>

#include "audiolog.h"
#include "soundoutput.h"
#include "threadpriority.h"
#include "voicetable.h"
#include "steadyclock.h"

namespace {

// The clock renders in these steps when there is no device.
constexpr int ClockIntervalMs = 10;

// How often an output is opened again while none is open. A server that
// comes back is heard within this, plus its own start, of its first cycle.
constexpr int RetryMs = 200;

} // namespace

OutputWorker::OutputWorker(VoiceTable& voices, const QAudioFormat& format, Route route)
    : voices(voices)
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
    // Until a device takes sound, the clock runs the sounds.
    startClock();
    if (route == Route::Clock)
        return;
    if (route == Route::Native)
        nativeOutput = makeNativeOutput(voices, format, this);
    portableOutput = makePortableOutput(voices, format, this);
    for (SoundOutput* candidate : {nativeOutput, portableOutput}) {
        if (!candidate)
            continue;
        // Only the output open emits: one closed since says nothing more.
        connect(candidate, &SoundOutput::playing, this, &OutputWorker::arrive);
        connect(candidate, &SoundOutput::stopped, this, &OutputWorker::lose);
        connect(candidate, &SoundOutput::failed, this, &OutputWorker::failed);
    }
    retry = new QTimer(this);
    retry->setInterval(RetryMs);
    connect(retry, &QTimer::timeout, this, &OutputWorker::retryOutput);
    if (openOutput())
        return;
    // The portable output opens on a thread of its own and plays from a
    // later try: no device is told once its first opening got none.
    startingUp = true;
    retry->start();
}

void OutputWorker::tellNoDevice()
{
    const QString reason = QStringLiteral("no sound output device was found");
    qCWarning(lcAudioOutput).noquote() << "sound goes to no device:" << reason;
    lossTold = true;
    emit outputLost(reason);
}

// The first output that opens, native first; false, with the retries left
// running, when none does.
bool OutputWorker::openOutput()
{
    for (SoundOutput* candidate : {nativeOutput, portableOutput}) {
        if (!candidate)
            continue;
        if (candidate == portableOutput && !portableMayOpen()) {
            candidate->close();  // an opening still under way is given up
            continue;
        }
        // Set first: the portable output may say it plays from inside open().
        output = candidate;
        native = candidate == nativeOutput;
        if (candidate->open()) {
            retry->stop();
            // The portable output may still be opening a device of its own.
            for (SoundOutput* other : {nativeOutput, portableOutput}) {
                if (other && other != candidate)
                    other->close();
            }
            qCInfo(lcAudioOutput).noquote() << "sound goes to" << candidate->destination();
            return true;
        }
    }
    return false;
}

// SDL's audio through the native server's stand-in (pipewire-pulse) asks
// for a stream that, while the server restarts, stays pending inside it; and
// with no server at all SDL may settle on another driver. Where the native
// output can be had, it alone waits for its server.
bool OutputWorker::portableMayOpen() const
{
    return !nativeOutput || (!nativePlayed && !nativeOutput->serverListens());
}

void OutputWorker::retryOutput()
{
    const SoundOutput* current = output.load();
    if (current && current->isOpen()) {
        retry->stop();
    } else if (!openOutput() && startingUp) {
        if (portableOutput && portableOutput->isOpening())
            return;
        tellNoDevice();
    }
    startingUp = false;
}

void OutputWorker::stop()
{
    if (retry)
        retry->stop();
    for (SoundOutput* candidate : {nativeOutput, portableOutput}) {
        if (candidate)
            candidate->close();
    }
    stopClock();
    onDevice = false;
}

qint64 OutputWorker::delayMicroseconds() const
{
    const SoundOutput* current = output.load();
    return current ? current->delayMicroseconds() : 0;
}

int OutputWorker::underruns() const
{
    const SoundOutput* current = output.load();
    return current ? current->underruns() : 0;
}

// The output closed: the clock runs the sounds until one is open again.
void OutputWorker::failed(const QString& reason)
{
    // An output that never played (the portable one tried while its server
    // is away) fails often: a note for the debug log only.
    if (onDevice)
        qCInfo(lcAudioOutput).noquote() << "the output closed:" << reason;
    else
        qCDebug(lcAudioOutput).noquote() << "the output closed:" << reason;
    lose(reason);
    if (retry)
        retry->start();
}

// The output plays on a device: the clock hands over, and a loss told
// before is followed by the news of the return.
void OutputWorker::arrive()
{
    const SoundOutput* current = output.load();
    stopClock();
    if (native)
        nativePlayed = true;
    if (!onDevice.exchange(true) && current) {
        const QString destination = current->destination();
        if (lossTold) {
            lossTold = false;
            qCInfo(lcAudioOutput).noquote() << "sound is back on" << destination;
            emit outputRestored(destination);
        } else if (native) {
            qCInfo(lcAudioOutput).noquote() << "sound plays on" << destination;
        }
    }
}

// The device or its server went away: the clock ends the sounds from here
// on. Told once per loss; an output that never played loses nothing.
void OutputWorker::lose(const QString& reason)
{
    startClock();
    if (!onDevice.exchange(false))
        return;
    lossTold = true;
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
    clockStartNs = steadyNowNs();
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
        // Unheard: each frame counts as heard when it is due.
        const qint64 dueAtNs = clockStartNs + clockFrames * 1'000'000'000LL / format.sampleRate();
        if (!voices.render(unheard.data(), frames, format.sampleFormat(), dueAtNs))
            return;
        clockFrames += frames;
    }
}
