#include "cliploop.h"

bool ClipLoop::atEnd(const Report& report)
{
    if (report.status == QMediaPlayer::EndOfMedia)
        return true;
    return report.state == QMediaPlayer::PlayingState && report.duration > 0 && report.position >= report.duration;
}

void ClipLoop::rewindNow()
{
    m_rewound = true;
}

bool ClipLoop::rewindAt(const Report& report)
{
    const bool end = atEnd(report);
    if (m_rewound) {
        // The new pass shows itself by a report that is no end: from then
        // on its own end counts.
        if (end)
            return false;
        m_rewound = false;
    }
    if (!m_loops || !end)
        return false;
    m_rewound = true;
    return true;
}
