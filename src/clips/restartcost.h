#pragma once

#include <QtGlobal>

#include <array>
#include <limits>

// What sending a looping clip back to its beginning costs: from the rewind
// asked to the new pass's first picture on the screen (a seek through the
// pipeline, about 30 to 60 ms, more on a busy machine). Learned from the
// last few restarts; pure, in the steady clock's nanoseconds.
class RestartCost
{
public:
    // Until a restart was seen, and the most one may be reckoned to cost.
    static constexpr qint64 FirstMs = 50;
    static constexpr qint64 LargestMs = 300;
    // Restarts it is learned from.
    static constexpr int Window = 5;

    // Slots not filled yet sort last.
    RestartCost() { m_costs.fill(Unfilled); }

    // A restart that cost `costNs` (clamped to 0 … LargestMs).
    void learn(qint64 costNs);
    // The median of the last restarts: where a rewind's first picture is
    // reckoned to land.
    qint64 medianNs() const { return m_medianNs; }
    // One of the dearest (one outlier passed over): the rewind is asked that
    // much ahead of the seam, since a picture a little ahead of its sound is
    // less noticed than one behind it.
    qint64 dearestNs() const { return m_dearestNs; }

private:
    static constexpr qint64 Unfilled = std::numeric_limits<qint64>::max();
    std::array<qint64, Window> m_costs;
    int m_count = 0;
    int m_next = 0;
    qint64 m_medianNs = FirstMs * 1'000'000;
    qint64 m_dearestNs = FirstMs * 1'000'000;
};
