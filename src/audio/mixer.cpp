/*
 * Mixes into a float sum sized at construction: clear() zeroes the piece's frames, each add()
 * scales and accumulates interleaved 16-bit samples, and write() rounds, or rescales, the sum and
 * clips it into the caller's buffer.
 */
#include "mixer.h"

#include <cmath>

MixBus::MixBus(int channels, qint64 maxFrames)
    : channelCount(qMax(1, channels))
    , capacity(qMax<qint64>(1, maxFrames))
    , sum(size_t(capacity) * size_t(channelCount), 0.0f)
{
}

void MixBus::clear(qint64 frames)
{
    length = qBound<qint64>(0, frames, capacity);
    std::fill(sum.begin(), sum.begin() + length * channelCount, 0.0f);
}

void MixBus::add(const qint16* pcm, qint64 frames, qint64 at, float gain)
{
    if (!pcm || at < 0 || at >= length)
        return;
    // Example: 2 channels, length 100, at 90, frames 50: only 10 frames, 20 samples, are added.
    const qint64 samples = qMin(frames, length - at) * channelCount;
    float* target = sum.data() + at * channelCount;
    for (qint64 i = 0; i < samples; ++i)
        target[i] += float(pcm[i]) * gain;
}

void MixBus::write(qint16* out) const
{
    for (qint64 i = 0; i < length * channelCount; ++i)
        out[i] = qint16(std::lrint(qBound(-32768.0f, sum[size_t(i)], 32767.0f)));
}

void MixBus::write(float* out) const
{
    for (qint64 i = 0; i < length * channelCount; ++i)
        out[i] = qBound(-1.0f, sum[size_t(i)] / 32768.0f, 1.0f);
}
