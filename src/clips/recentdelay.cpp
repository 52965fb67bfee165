/*
 * Each delay is clamped and stored in a ring of Window slots, and the median and near-dearest are
 * worked out again over the slots filled.
 */
#include "recentdelay.h"

#include <algorithm>

RecentDelay::RecentDelay(qint64 firstNs, qint64 mostNs)
    : m_mostNs(mostNs)
    , m_medianNs(firstNs)
    , m_dearestNs(firstNs)
{
}

void RecentDelay::learn(qint64 delayNs)
{
    m_delays[size_t(m_next)] = std::clamp<qint64>(delayNs, 0, m_mostNs);
    m_next = (m_next + 1) % Window;
    m_count = std::min(m_count + 1, Window);
    std::array<qint64, Window> sorted = m_delays;
    std::sort(sorted.begin(), sorted.begin() + m_count);
    m_medianNs = sorted[size_t(m_count / 2)];
    // With four or five filled this skips the largest; with one to three it takes the largest.
    m_dearestNs = sorted[size_t(m_count - 1 - m_count / 4)];
}
