#include "decodequeue.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QUrl>

#include "pcmcache.h"

namespace {

// Preloading takes turns so that start-up does not run a pipeline per file.
constexpr int MaxPreloadDecoders = 2;

// A duration read from a broken header must not reserve absurd memory.
constexpr qint64 MaxReservedSeconds = 20 * 60;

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
{
}

void DecodeQueue::enqueue(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent)
{
    for (const std::shared_ptr<PcmBuffer>& decoding : std::as_const(running)) {
        if (decoding == buffer)
            return;
    }
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (waiting[i].buffer == buffer) {
            if (urgent)
                start(waiting.takeAt(i));
            return;
        }
    }
    const Job job{filePath, buffer};
    if (urgent || running.size() < MaxPreloadDecoders)
        start(job);
    else
        waiting.append(job);
}

void DecodeQueue::start(const Job& job)
{
    auto* decoder = new QAudioDecoder(this);
    running.insert(decoder, job.buffer);
    decoder->setAudioFormat(format);
    decoder->setSource(QUrl::fromLocalFile(job.path));

    const std::shared_ptr<PcmBuffer> buffer = job.buffer;
    connect(decoder, &QAudioDecoder::bufferReady, this, [this, decoder, buffer] {
        if (!drain(decoder, *buffer))
            end(decoder);
    });
    connect(decoder, &QAudioDecoder::durationChanged, this, [this, buffer](qint64 ms) {
        if (ms > 0)
            buffer->reserveFrames(format.framesForDuration(qMin(ms, MaxReservedSeconds * 1000) * 1000));
    });
    connect(decoder, &QAudioDecoder::finished, this, [this, decoder, buffer] {
        if (drain(decoder, *buffer))
            buffer->finish();
        end(decoder);
    });
    connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this, decoder, buffer] {
        buffer->fail(decoder->errorString());
        end(decoder);
    });
    decoder->start();
}

// False when the buffer failed: the decoder handed a format other than the
// one asked for, or the memory for the sound could not be had.
bool DecodeQueue::drain(QAudioDecoder* decoder, PcmBuffer& buffer)
{
    while (decoder->bufferAvailable()) {
        const QAudioBuffer chunk = decoder->read();
        if (!chunk.isValid())
            continue;
        if (chunk.format() != format) {
            buffer.fail(QStringLiteral("Unexpected decoded format"));
            return false;
        }
        buffer.append(chunk.constData<qint16>(), chunk.frameCount());
        if (!buffer.isDecoding())
            return false;  // failed: out of memory
    }
    return true;
}

// Runs once per decoder, whether it finished or failed.
void DecodeQueue::end(QAudioDecoder* decoder)
{
    if (!running.remove(decoder))
        return;
    decoder->disconnect(this);
    decoder->deleteLater();
    cache.trim();
    while (!waiting.isEmpty() && running.size() < MaxPreloadDecoders) {
        const Job job = waiting.takeFirst();
        // A file that left the cache meanwhile and that no voice plays is
        // not worth decoding.
        if (job.buffer.use_count() > 1)
            start(job);
    }
}
