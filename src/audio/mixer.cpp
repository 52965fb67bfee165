#include "mixer.h"

#include <cmath>
#include <vector>

namespace {

// The sum is kept on the 16-bit scale until it is written out.
template <typename Sample>
Sample toOutput(float sum);

template <>
qint16 toOutput<qint16>(float sum)
{
    return qint16(std::lrint(qBound(-32768.0f, sum, 32767.0f)));
}

template <>
float toOutput<float>(float sum)
{
    return qBound(-1.0f, sum / 32768.0f, 1.0f);
}

template <typename Sample>
void mix(QList<MixVoice>& voices, Sample* out, qint64 frames, int channels)
{
    const qint64 samples = frames * channels;
    // The output thread calls this for every chunk: reuse the scratch sum.
    thread_local std::vector<float> sum;
    sum.assign(size_t(samples), 0.0f);

    for (MixVoice& voice : voices) {
        if (voice.paused || !voice.pcm)
            continue;
        const qint64 take = qBound<qint64>(0, voice.frames - voice.position, frames);
        const qint16* source = voice.pcm + voice.position * channels;
        for (qint64 i = 0; i < take * channels; ++i)
            sum[size_t(i)] += float(source[i]) * voice.gain;
        voice.position += take;
    }

    for (qint64 i = 0; i < samples; ++i)
        out[i] = toOutput<Sample>(sum[size_t(i)]);
}

} // namespace

void mixVoices(QList<MixVoice>& voices, qint16* out, qint64 frames, int channels)
{
    mix(voices, out, frames, channels);
}

void mixVoices(QList<MixVoice>& voices, float* out, qint64 frames, int channels)
{
    mix(voices, out, frames, channels);
}
