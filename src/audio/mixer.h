#pragma once

#include <QtGlobal>
#include <vector>

// Sums sounds for one piece of output: interleaved 16-bit PCM at the
// output's rate and channel count, each scaled by its gain, clipped to the
// output's range when written out, silence where nothing plays. Its room is
// sized once, so that the output thread never allocates here.
class MixBus {
public:
    MixBus(int channels, qint64 maxFrames);

    int channels() const { return channelCount; }
    qint64 maxFrames() const { return capacity; }

    // Starts a piece of `frames` frames (at most maxFrames()) of silence.
    void clear(qint64 frames);
    // Adds `frames` frames of `pcm` at `gain` (0 to 1), from frame `at` of
    // the piece on; frames beyond the piece are left out.
    void add(const qint16* pcm, qint64 frames, qint64 at, float gain);
    // Writes the piece out: 16-bit, or float on the scale of -1 to 1.
    void write(qint16* out) const;
    void write(float* out) const;

private:
    const int channelCount;
    const qint64 capacity;
    qint64 length = 0;
    std::vector<float> sum;  // on the 16-bit scale until it is written out
};
