#pragma once

#include <QList>
#include <QtGlobal>

// One sound as the mixer sees it: interleaved 16-bit PCM at the output's
// rate and channel count, of which `frames` are decoded so far.
struct MixVoice {
    const qint16* pcm = nullptr;
    qint64 frames = 0;    // frames of pcm ready to play
    qint64 position = 0;  // next frame to play
    float gain = 1.0f;    // 0 to 1
    bool paused = false;
};

// Sums the voices that are not paused, each scaled by its gain, into `out`
// (frames × channels samples), clipped to the output's range, silence where
// nothing plays. Each voice moves on by the frames it gave; a paused voice,
// or one whose next frames are not decoded yet, keeps its place.
void mixVoices(QList<MixVoice>& voices, qint16* out, qint64 frames, int channels);
void mixVoices(QList<MixVoice>& voices, float* out, qint64 frames, int channels);
