#include "qtsinkoutput.h"

#include <QAudioSink>
#include <QIODevice>
#include <QTimer>

#include "audiolog.h"
#include "elapsedframes.h"
#include "voicetable.h"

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

// A stream that ran dry and has not started again after this long is
// replaced: Qt 6.4 drains a push-mode stream when it runs dry, and a drained
// stream on PipeWire may never play again.
constexpr int RestartMs = 100;
// A new stream, filled, that has not started after this long never will: a
// stream of Qt 6.4's that misses its start stays silent, while the server
// starts a filled one within a few graph periods even on a busy machine.
constexpr int FirstStartMs = 250;

// A sink that takes nothing for this long is replaced by a new stream on its
// device: a busy server takes nothing for a while and then goes on, but a
// stream of Qt 6.4's may stay stuck after that. It is not a loss: a server
// that went away fails the sink, which says so, or cannot open a new one.
// Only a device that takes nothing from several new streams in a row (about
// three seconds) is taken as lost. A busy server holds a stream that plays
// for up to a few hundred milliseconds; a stuck one stays silent until it is
// replaced, so the wait before a new stream is the hole it leaves.
constexpr int StallMs = 300;
constexpr int StallRestarts = 10;

} // namespace

QtSinkOutput::QtSinkOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent)
    : SoundOutput(parent)
    , voices(voices)
    , format(format)
    , ring(format.bytesForDuration(RingMicroseconds))
    , feedTimer(new QTimer(this))
{
    queueTarget = queue.targetMicroseconds();
    feedTimer->setTimerType(Qt::PreciseTimer);
    feedTimer->setInterval(FeedIntervalMs);
    connect(feedTimer, &QTimer::timeout, this, &QtSinkOutput::feed);
}

QtSinkOutput::~QtSinkOutput()
{
    close();
}

bool QtSinkOutput::open(const QAudioDevice& target)
{
    close();
    if (target.isNull())
        return false;
    device = target;
    stallRestarts = 0;
    ring.consume(ring.available());  // mixed for an earlier stream: stale now
    if (!openSink())
        return false;
    sounding = true;
    emit playing();
    return true;
}

void QtSinkOutput::close()
{
    sounding = false;
    feedTimer->stop();
    endSink();
}

QString QtSinkOutput::destination() const
{
    return QStringLiteral("Qt's audio sink on \"%1\"").arg(device.description());
}

void QtSinkOutput::fail(const QString& reason)
{
    close();
    emit failed(reason);
}

// Opens a sink on the device and starts feeding it; false when it cannot.
bool QtSinkOutput::openSink()
{
    auto* opened = new QAudioSink(device, format);
    opened->setBufferSize(int(format.bytesForDuration(SinkBufferMicroseconds)));
    sink = opened;
    connect(opened, &QAudioSink::stateChanged, this, [this, opened](QAudio::State state) {
        if (opened != sink)
            return;
        // A device that fails or goes away: the owner runs the sounds on.
        if (state == QAudio::StoppedState && opened->error() != QAudio::NoError) {
            fail(QStringLiteral("the output device failed"));
        } else if (state == QAudio::IdleState && writtenBytes > 0) {
            // In push mode the sink falls idle only when its queue ran out.
            sinkRanDry();
        }
    });
    QIODevice* opening = opened->start();  // push mode: owned by the sink
    if (!opening || opened->error() != QAudio::NoError) {
        endSink();
        return false;
    }
    input = opening;
    granted = opened->bufferSize();
    freeAfterWrite = opened->bytesFree();
    waitingToStart = true;
    playedOnce = false;
    writtenBytes = 0;
    streamClock.start();
    lastFeed = 0;
    lastProgress.start();
    feedTimer->start();
    feed();
    return true;
}

void QtSinkOutput::endSink()
{
    QAudioSink* ending = sink;
    sink = nullptr;
    input = nullptr;
    if (!ending)
        return;
    ending->disconnect(this);
    ending->stop();
    ended.append(ending);
}

// Replaces a stream that stopped for good with a new one on its device.
void QtSinkOutput::restartSink()
{
    endSink();
    if (!openSink()) {
        fail(QStringLiteral("the output device failed"));
    }
}

// Keeps the sink's queue at its target: writes what the queue lacks, first
// what the ring holds, then the rest mixed there and then. The server asks
// for more only after each graph period, and late on a busy machine; between
// its requests the output counts it playing on by the clock, so the queue is
// topped up in small pieces as it plays rather than in one late piece per
// period.
void QtSinkOutput::feed()
{
    if (!sink || !input)
        return;
    const qint64 free = sink->bytesFree();
    const qint64 now = streamClock.nsecsElapsed();
    // By the server's count, which lags behind what it played.
    const qint64 serverPlayed = writtenBytes - (granted - free);
    const bool wroteOnce = writtenBytes > 0;
    if (free > freeAfterWrite || !wroteOnce) {
        if (wroteOnce)
            stallRestarts = 0;
        lastProgress.start();
        playedAtRequest = serverPlayed;
        requestTime = now;
        if (wroteOnce) {
            waitingToStart = false;
            playedOnce = true;
        }
    } else if (waitingToStart && lastProgress.elapsed() > (playedOnce ? RestartMs : FirstStartMs)) {
        qCDebug(lcAudioOutput) << (playedOnce ? "the stream ran dry and did not start again: a new stream"
                                              : "a new stream did not start: another one");
        restartSink();
        return;
    } else if (lastProgress.elapsed() > StallMs) {
        if (stallRestarts == StallRestarts) {
            fail(QStringLiteral("the output device stopped taking sound"));
            return;
        }
        ++stallRestarts;
        qCInfo(lcAudioOutput) << "the output has taken no sound for" << StallMs << "ms: a new stream";
        restartSink();
        return;
    }
    // The server reads on past what it was given when the queue runs out, so
    // it then asks for more than its whole buffer.
    if (wroteOnce && free > granted)
        sinkRanDry();
    else if (!waitingToStart)
        queue.playedOn((now - lastFeed) / 1000);
    lastFeed = now;
    queueTarget = queue.targetMicroseconds();

    // Never past what it was given: a server that fell behind is not sent more
    // than the target ahead of it.
    const qint64 played = qBound(serverPlayed,
        playedAtRequest + format.bytesForFrames(framesForElapsed(now - requestTime, format.sampleRate())),
        writtenBytes);
    const qint64 target = format.bytesForDuration(queue.targetMicroseconds());
    qint64 queued = writtenBytes - played;
    if (!waitingToStart)
        queue.sawLevel(format.durationForBytes(qint32(queued)));
    // A stream that has not started, or stopped after running dry, starts
    // only once its buffer is about two thirds full: fill it, the queue comes
    // down to its target as the server plays.
    const qint64 room = format.bytesForFrames(
        format.framesForBytes(qMax<qint64>(0, waitingToStart ? free : qMin(free, target - queued))));
    qint64 written = writeFromRing(room);
    // What the ring lacks is mixed now and written at once, so that after a
    // late wake-up the queue is whole again now rather than a tick later.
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
    // What the queue still lacks beyond the ring (the sink had no room for
    // it): mixed ahead for the next feed. Usually nothing.
    mixIntoRing((waitingToStart ? free - written : target - queued) - ring.available());
}

qint64 QtSinkOutput::writeFromRing(qint64 bytes)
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

void QtSinkOutput::mixIntoRing(qint64 bytes)
{
    bytes = format.bytesForFrames(format.framesForBytes(qBound<qint64>(0, bytes, ring.space())));
    while (bytes > 0) {
        qint64 length = 0;
        char* data = ring.writeRegion(length);
        length = qMin(length, bytes);
        // Another output renders just now (a hand-over): the queue covers
        // until the next feed.
        if (length <= 0 || !voices.render(data, format.framesForBytes(length), format.sampleFormat()))
            return;
        ring.commit(length);
        bytes -= length;
    }
}

// The stream must be filled again to start, and the queue grows one step
// (OutputQueue counts the same underrun seen twice once).
void QtSinkOutput::sinkRanDry()
{
    waitingToStart = true;
    queue.sinkRanDry();
    underrunCount = queue.underruns();
    queueTarget = queue.targetMicroseconds();
}
