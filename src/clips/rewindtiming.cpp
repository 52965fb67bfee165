#include "rewindtiming.h"

#include <algorithm>

void RewindTiming::seen(qint64 origin)
{
    // The new pass shows once the origin has moved on by more than the
    // restart could; before, the picture still shows the pass before.
    if (!m_pending || origin == None || m_fromOrigin == None || origin - m_fromOrigin <= 0)
        return;
    if (origin < m_askedNs - LargestCostMs * 1'000'000)
        return;
    m_pending = false;
    m_costs[size_t(m_next)] = std::clamp<qint64>(origin - m_askedNs, 0, LargestCostMs * 1'000'000);
    m_next = (m_next + 1) % Window;
    m_count = std::min(m_count + 1, Window);
    std::array<qint64, Window> sorted = m_costs;
    std::sort(sorted.begin(), sorted.begin() + m_count);
    m_costNs = sorted[size_t(m_count / 2)];
    m_dearestNs = sorted[size_t(m_count - 1 - m_count / 4)];  // one outlier passed over
}

qint64 RewindTiming::rewindAt(qint64 origin, qint64 durationMs) const
{
    if (m_pending || origin == None || durationMs <= 0)
        return None;
    return origin + durationMs * 1'000'000 - m_costNs;
}

void RewindTiming::rewound(qint64 askedNs, qint64 origin)
{
    m_pending = true;
    m_askedNs = askedNs;
    m_fromOrigin = origin;
}
