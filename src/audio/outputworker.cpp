#include "outputworker.h"

#include <QAudioSink>
#include <QIODevice>
#include <QTimer>

#include "threadpriority.h"

namespace {

// Asked of the server for the sink's buffer; it grants about three quarters
// (56.25 ms). The output keeps only its queue target of it filled, but the
// request also sets the graph's period (512 frames at 48 kHz), and a larger
// one makes the server ask for sound in larger, later pieces.
constexpr qint64 SinkBufferMicroseconds = 75000;

// How often the sink is topped up. The server takes one graph period at a
// time; a short interval writes soon after it did.
constexpr int FeedIntervalMs = 2;

// Room for sound mixed and not yet taken by the sink: at most what the
// largest queue target (the sink's whole buffer) lacks at once.
constexpr qint64 RingMicroseconds = 80000;

// The clock renders in these steps when there is no device.
constexpr int ClockIntervalMs = 10;

// A stream that ran dry and has not started again after this long is
// replaced: Qt 6.4 drains a push-mode stream when it runs dry, and a drained
// stream on PipeWire may never play again.
constexpr int RestartMs = 100;

// A sink that has taken nothing for this long is taken as lost: a server
// that went away does not always say so.
constexpr int StallMs = 1000;
constexpr int StallCheckMs = 250;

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
    , ring(format.bytesForDuration(RingMicroseconds))
{
    queueTarget = queue.targetMicroseconds();
    // Sized once here, so that rendering never allocates on the output thread.
    ended.reserve(64);
    started.reserve(64);
    unheard.reserve(format.bytesForDuration(ClockIntervalMs * 1000));
}

OutputWorker::~OutputWorker()
{
    if (sink)
        sink->stop();
}

void OutputWorker::start()
{
    raiseCurrentThreadForAudio();
    if (device.isNull() || !openSink(device)) {
        startClock();
        emit deviceLost();
    }
}

void OutputWorker::tryDevice(const QAudioDevice& candidate)
{
    if (onDevice || candidate.isNull())
        return;
    ring.consume(ring.available());  // mixed before the device went: stale now
    if (!openSink(candidate))
        return;
    stopClock();
    emit deviceRestored();
}

// Opens a sink on the device and starts feeding it; false when it cannot.
bool OutputWorker::openSink(const QAudioDevice& target)
{
    auto* opened = new QAudioSink(target, format, this);
    opened->setBufferSize(int(format.bytesForDuration(SinkBufferMicroseconds)));
    connect(opened, &QAudioSink::stateChanged, this, [this, opened](QAudio::State state) {
        if (opened != sink)
            return;
        // A device that fails or goes away leaves the clock to end the sounds.
        if (state == QAudio::StoppedState && opened->error() != QAudio::NoError)
            dropSink(QStringLiteral("the output device failed"));
        // In push mode the sink falls idle only when its queue ran out.
        else if (state == QAudio::IdleState && writtenBytes > 0)
            sinkRanDry();
    });
    QIODevice* opening = opened->start();  // push mode: owned by the sink
    if (!opening || opened->error() != QAudio::NoError) {
        // Never started: nothing of it runs on, so it can go.
        opened->disconnect(this);
        delete opened;
        return false;
    }
    sink = opened;
    sinkDevice = target;
    input = opening;
    granted = opened->bufferSize();
    freeAfterWrite = opened->bytesFree();
    waitingToStart = true;
    playedOnce = false;
    writtenBytes = 0;
    streamClock.start();
    onDevice = true;
    lastProgress.start();
    if (!feedTimer) {
        feedTimer = new QTimer(this);
        feedTimer->setTimerType(Qt::PreciseTimer);
        feedTimer->setInterval(FeedIntervalMs);
        connect(feedTimer, &QTimer::timeout, this, &OutputWorker::feed);
    }
    feedTimer->start();
    if (!stallCheck) {
        stallCheck = new QTimer(this);
        stallCheck->setInterval(StallCheckMs);
        connect(stallCheck, &QTimer::timeout, this, [this] {
            if (onDevice && lastProgress.elapsed() > StallMs)
                dropSink(QStringLiteral("the output device stopped taking sound"));
        });
    }
    stallCheck->start();
    feed();
    return true;
}

// The device failed or stalled: the clock ends the sounds from here on.
void OutputWorker::dropSink(const QString& reason)
{
    onDevice = false;
    if (feedTimer)
        feedTimer->stop();
    if (stallCheck)
        stallCheck->stop();
    if (sink) {
        abandon(sink);
        sink = nullptr;
    }
    input = nullptr;
    startClock();
    emit deviceLost();
    emit outputLost(reason);
}

// Replaces a stream that stopped for good with a new one on its device; the
// server is there (it said the stream ran dry), so the old one can go.
void OutputWorker::restartSink()
{
    QAudioSink* stuck = sink;
    stuck->disconnect(this);
    stuck->stop();
    stuck->deleteLater();
    sink = nullptr;
    input = nullptr;
    if (!openSink(sinkDevice))
        dropSink(QStringLiteral("the output device failed"));
}

// Qt 6.4's PulseAudio sink crashes when it is deleted after its server went
// away, so a sink that failed is stopped and left alone, never deleted: a
// small leak once per device failure instead of a crash during the show.
void OutputWorker::abandon(QAudioSink* failed)
{
    failed->disconnect(this);
    failed->stop();
    failed->setParent(nullptr);
}

// Keeps the sink's queue at its target: writes what the queue lacks, first
// what the ring holds, then the rest mixed there and then. The server asks
// for more only after each graph period, and late on a busy machine; between
// its requests the output counts it playing on by the clock, so the queue is
// topped up in small pieces as it plays rather than in one late piece per
// period.
void OutputWorker::feed()
{
    if (!sink || !input)
        return;
    const qint64 free = sink->bytesFree();
    const qint64 now = streamClock.nsecsElapsed();
    // By the server's count, which lags behind what it played.
    const qint64 serverPlayed = writtenBytes - (granted - free);
    const bool wroteOnce = writtenBytes > 0;
    if (free > freeAfterWrite || !wroteOnce) {
        lastProgress.start();
        playedAtRequest = serverPlayed;
        requestTime = now;
        if (wroteOnce) {
            waitingToStart = false;
            playedOnce = true;
        }
    } else if (waitingToStart && playedOnce && lastProgress.elapsed() > RestartMs) {
        restartSink();
        return;
    }
    // The server reads on past what it was given when the queue runs out, so
    // it then asks for more than its whole buffer.
    if (wroteOnce && free > granted)
        sinkRanDry();

    // Never past what it was given: a server that fell behind is not sent more
    // than the target ahead of it.
    const qint64 played = qBound(serverPlayed,
        playedAtRequest + format.bytesForFrames(framesForElapsed(now - requestTime, format.sampleRate())),
        writtenBytes);
    const qint64 target = format.bytesForDuration(queue.targetMicroseconds());
    qint64 queued = writtenBytes - played;
    // A stream that has not started, or stopped after running dry, starts
    // only once its buffer is about two thirds full: fill it, the queue comes
    // down to its target as the server plays.
    const qint64 room = format.bytesForFrames(
        format.framesForBytes(qMax<qint64>(0, waitingToStart ? free : qMin(free, target - queued))));
    qint64 written = writeFromRing(room);
    // What the ring lacks is mixed now and written at once, so that after a
    // late wake-up the queue is whole again now rather than a tick later.
    // Mixing never waits: a busy voice table leaves the rest to the next tick.
    if (written < room) {
        mixIntoRing(room - written - ring.available());
        written += writeFromRing(room - written);
    }
    writtenBytes += written;
    queued += written;
    freeAfterWrite = free - written;
    // Filled and playing again: a later underrun is a new one (the sink's
    // own report of this one may still be on its way).
    if (!waitingToStart && queued >= target)
        queue.filled();
    // What the queue still lacks beyond the ring (the sink had no room for it,
    // or the voice table was busy): mixed ahead for the next feed. Usually
    // nothing: all it lacked was written above.
    mixIntoRing((waitingToStart ? free - written : target - queued) - ring.available());
}

qint64 OutputWorker::writeFromRing(qint64 bytes)
{
    qint64 written = 0;
    while (written < bytes) {
        qint64 length = 0;
        const char* data = ring.readRegion(length);
        length = qMin(length, bytes - written);
        if (length <= 0)
            break;
        const qint64 taken = input->write(data, length);
        if (taken <= 0)
            break;
        ring.consume(taken);
        written += taken;
        if (taken < length)
            break;
    }
    return written;
}

void OutputWorker::mixIntoRing(qint64 bytes)
{
    bytes = format.bytesForFrames(format.framesForBytes(qBound<qint64>(0, bytes, ring.space())));
    while (bytes > 0) {
        qint64 length = 0;
        char* data = ring.writeRegion(length);
        length = qMin(length, bytes);
        // A lock busy just now: the queue covers until the next feed.
        if (length <= 0 || !render(data, length))
            return;
        ring.commit(length);
        bytes -= length;
    }
}

// The stream must be filled again to start, and the queue grows one step for
// the rest of the run (OutputQueue counts the same underrun seen twice once).
void OutputWorker::sinkRanDry()
{
    waitingToStart = true;
    queue.sinkRanDry();
    underrunCount = queue.underruns();
    queueTarget = queue.targetMicroseconds();
}

void OutputWorker::setStartObserver(const std::function<void(quint64)>& observer)
{
    startObserver = observer;
}

// Mixes `bytes` bytes of sound into `data`; false, with nothing mixed, when
// the voice table is busy just now.
bool OutputWorker::render(char* data, qint64 bytes)
{
    const qint64 frames = format.framesForBytes(bytes);
    ended.clear();
    started.clear();
    if (!voices.render(data, frames, format, ended, started))
        return false;
    if (startObserver) {
        for (quint64 voice : std::as_const(started))
            startObserver(voice);
    }
    for (const VoiceTable::Ended& end : std::as_const(ended))
        emit voiceEnded(end.voice, end.failed, end.errorText);
    return true;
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
        if (!render(unheard.data(), unheard.size()))
            return;  // the table is busy: catch up on the next tick
        clockFrames += frames;
    }
}
