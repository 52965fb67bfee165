/*
 * Each frame gives one origin (shown time minus its place in the clip); the last Window are kept
 * in a ring, and their median is returned.
 */
#include "pictureorigin.h"

#include <algorithm>

qint64 PictureOrigin::shown(qint64 frameUs, qint64 shownNs)
{
    if (frameUs < m_lastFrameUs)
        reset();
    m_lastFrameUs = frameUs;
    // A frame 40 ms in, shown at 1 s, gives 960 ms.
    m_samples[size_t(m_next)] = shownNs - frameUs * 1000;
    m_next = (m_next + 1) % Window;
    m_count = std::min(m_count + 1, Window);
    // A frame earlier in the clip than the one before empties the ring first.
    std::array<qint64, Window> sorted = m_samples;
    std::sort(sorted.begin(), sorted.begin() + m_count);
    return sorted[size_t(m_count / 2)];
}

void PictureOrigin::reset()
{
    m_count = 0;
    m_next = 0;
    m_lastFrameUs = -1;
}
