#include "decodequeue.h"

#include <QAudioDecoder>
#include <QTimer>
#include <QUrl>

#include "pcmcache.h"

namespace {

// Preloading takes turns so that start-up does not run a pipeline per file.
constexpr int MaxPreloadDecoders = 2;

// How often a streamed sound waiting for room is offered it again: a small
// part of the seconds its buffer holds ahead.
constexpr int ResumeMs = 100;

// A decoder that has not told a file's length this long after it started
// will not: the buffer takes the length as unknown.
constexpr int LengthWaitMs = 1000;

// The buffers hold 16-bit samples at the output's rate and channel count,
// whatever sample type the output itself takes: the mixer converts.
QAudioFormat pcmFormatFor(const QAudioFormat& output)
{
    QAudioFormat format = output;
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

DecodeQueue::DecodeQueue(const QAudioFormat& outputFormat, PcmCache& cache)
    : format(pcmFormatFor(outputFormat))
    , cache(cache)
    , resume(new QTimer(this))
{
    resume->setInterval(ResumeMs);
    connect(resume, &QTimer::timeout, this, &DecodeQueue::resumeWaiting);
}

DecodeQueue::~DecodeQueue()
{
    for (auto it = running.begin(); it != running.end(); ++it) {
        it.key()->disconnect(this);
        delete it.key();
    }
}

void DecodeQueue::enqueue(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent)
{
    for (const Job& job : std::as_const(running)) {
        if (job.buffer == buffer)
            return;
    }
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (waiting[i].buffer == buffer) {
            if (urgent) {
                const Job job = waiting.takeAt(i);
                start(job.path, job.buffer);
            }
            return;
        }
    }
    if (urgent || running.size() < MaxPreloadDecoders)
        start(filePath, buffer);
    else
        waiting.append(Job{filePath, buffer, {}, 0, false, false, {}});
}

void DecodeQueue::start(const QString& path, const std::shared_ptr<PcmBuffer>& buffer)
{
    auto* decoder = new QAudioDecoder(this);
    Job job{path, buffer, {}, 0, false, false, {}};
    job.started.start();
    running.insert(decoder, job);
    decoder->setAudioFormat(format);
    decoder->setSource(QUrl::fromLocalFile(path));

    connect(decoder, &QAudioDecoder::bufferReady, this, [this, decoder] { feed(decoder); });
    connect(decoder, &QAudioDecoder::durationChanged, this, [this, decoder](qint64 ms) {
        const auto it = running.find(decoder);
        if (it != running.end() && ms > 0)
            it->buffer->expectFrames(format.framesForDuration(ms * 1000));
    });
    connect(decoder, &QAudioDecoder::finished, this, [this, decoder] {
        const auto it = running.find(decoder);
        if (it == running.end())
            return;
        it->decoderDone = true;
        feed(decoder);
    });
    connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this, decoder] {
        const auto it = running.find(decoder);
        if (it == running.end())
            return;
        it->buffer->fail(decoder->errorString());
        end(decoder);
    });
    decoder->start();
}

// Appends what the decoder has, as far as the buffer has room; the rest
// waits in the decoder (and in the job's piece) until resumeWaiting.
void DecodeQueue::feed(QAudioDecoder* decoder)
{
    const auto it = running.find(decoder);
    if (it == running.end())
        return;
    Job& job = *it;
    if (job.buffer.use_count() == 1) {  // no voice, and not in the cache
        end(decoder);
        return;
    }
    PcmBuffer& buffer = *job.buffer;
    if (!buffer.lengthTold() && (job.decoderDone || job.started.elapsed() > LengthWaitMs))
        buffer.expectFrames(0);
    while (true) {
        if (!job.piece.isValid()) {
            if (!decoder->bufferAvailable())
                break;
            job.piece = decoder->read();
            job.pieceDone = 0;
            if (!job.piece.isValid())
                continue;
            if (job.piece.format() != format) {
                buffer.fail(QStringLiteral("Unexpected decoded format"));
                end(decoder);
                return;
            }
        }
        const qint64 frames = job.piece.frameCount();
        job.pieceDone += buffer.append(job.piece.constData<qint16>() + job.pieceDone * format.channelCount(),
                                       frames - job.pieceDone);
        if (!buffer.isDecoding()) {  // failed: out of memory
            end(decoder);
            return;
        }
        if (buffer.isStreamed() && !job.cacheTold) {
            job.cacheTold = true;
            cache.streamFrom(job.path, job.buffer);
        }
        if (job.pieceDone < frames) {  // no room until the voices move on
            if (!resume->isActive())
                resume->start();
            return;
        }
        job.piece = QAudioBuffer();
    }
    if (job.decoderDone) {
        buffer.finish();
        end(decoder);
    }
}

void DecodeQueue::resumeWaiting()
{
    bool stillWaiting = false;
    for (QAudioDecoder* decoder : running.keys()) {
        feed(decoder);
        const auto it = running.find(decoder);
        stillWaiting |= it != running.end() && it->piece.isValid();
    }
    if (!stillWaiting)
        resume->stop();
}

// Runs once per decoder, whether it finished, failed or was dropped.
void DecodeQueue::end(QAudioDecoder* decoder)
{
    if (!running.remove(decoder))
        return;
    decoder->disconnect(this);
    decoder->stop();
    decoder->deleteLater();
    cache.trim();
    while (!waiting.isEmpty() && running.size() < MaxPreloadDecoders) {
        const Job job = waiting.takeFirst();
        // A file that left the cache meanwhile and that no voice plays is
        // not worth decoding.
        if (job.buffer.use_count() > 1)
            start(job.path, job.buffer);
    }
}
