#pragma once

#include <QtGlobal>

#include <array>
#include <limits>

// When a looping clip's picture is sent back to its beginning. Going back
// and showing the first picture again takes a while (a seek through the
// pipeline, about 30 to 60 ms, more on a busy machine); rewound only at the
// end, every pass would last that much longer than the clip, and the sound,
// which follows the picture, would fall silent for as long at each restart.
// So the rewind is asked for early by what the last restarts cost, and each
// pass lasts as long as the clip. Pure; times in the steady clock's
// nanoseconds, a pass told by its origin (see PictureOrigin).
class RewindTiming
{
public:
    static constexpr qint64 None = std::numeric_limits<qint64>::min();
    // Until a restart was seen, and the most one may be reckoned to cost.
    static constexpr qint64 FirstCostMs = 50;
    static constexpr qint64 LargestCostMs = 300;
    // Restarts the cost is the median of.
    static constexpr int Window = 5;

    // The picture's origin now: once a new pass shows, what its restart
    // cost is learned.
    void seen(qint64 origin);
    // When the pass shown from `origin` is to go back, for a clip of
    // `durationMs`; None while unknown or a rewind is under way.
    qint64 rewindAt(qint64 origin, qint64 durationMs) const;
    // The pass shown from `origin` was sent back at `askedNs`.
    void rewound(qint64 askedNs, qint64 origin);
    // Another clip, or a seek: nothing is under way.
    void reset() { m_pending = false; }
    // When the next pass may be counted on to show, after a rewind asked at
    // `askedNs`: by one of the dearest of the last restarts, since sound that
    // comes a little late is less noticed than sound that comes early.
    qint64 nextPassAt(qint64 askedNs) const { return askedNs + m_dearestNs; }

private:
    bool m_pending = false;
    qint64 m_askedNs = 0;
    qint64 m_fromOrigin = None;
    std::array<qint64, Window> m_costs{};
    int m_count = 0;
    int m_next = 0;
    qint64 m_costNs = FirstCostMs * 1'000'000;
    qint64 m_dearestNs = FirstCostMs * 1'000'000;
};
