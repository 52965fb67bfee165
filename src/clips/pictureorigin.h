#pragma once

#include <QtGlobal>

#include <array>


// When a clip's picture showed (or would have shown) the clip's beginning,
// learned from the frames as they reach the screen: each frame shown at a
// time `shownNs` that belongs `frameUs` into the clip tells one such time.
// A frame that comes late tells a later one; a frame that comes early
// cannot. The median of the last few keeps one late frame from moving the
// sound, while a picture that falls behind for good moves it within a few
// frames. A frame earlier in the clip than the one before (a looping clip's
// next pass, a seek back) begins anew. Pure; the steady clock's nanoseconds.
class PictureOrigin
{
public:
    // Frames the median is taken over.
    static constexpr int Window = 5;

    // A frame of the clip shown; returns the origin it gives.
    qint64 shown(qint64 frameUs, qint64 shownNs);
    // Begins anew: the picture stands still, or is about to show another
    // place of the clip.
    void reset();

private:
    std::array<qint64, Window> m_samples{};
    int m_count = 0;
    int m_next = 0;
    qint64 m_lastFrameUs = -1;
};
