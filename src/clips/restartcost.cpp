/*
 * Each cost is clamped into a ring, and the median and near-dearest are worked out again.
 */
#include "restartcost.h"

#include <algorithm>

void RestartCost::learn(qint64 costNs)
{
    m_costs[size_t(m_next)] = std::clamp<qint64>(costNs, 0, LargestMs * 1'000'000);
    m_next = (m_next + 1) % Window;
    m_count = std::min(m_count + 1, Window);
    std::array<qint64, Window> sorted = m_costs;
    // Unfilled slots sort past m_count, so both picks read learned costs.
    std::sort(sorted.begin(), sorted.end());
    m_medianNs = sorted[size_t(m_count / 2)];
    m_dearestNs = sorted[size_t(m_count - 1 - m_count / 4)];
}
