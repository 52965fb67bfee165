#include "seamcue.h"

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 Ms = 1'000'000;
// A cue until one was seen: a paused player sends back its first picture
// in 5 to 50 ms here, several times that where the machine is busy (or the
// screen drawn in software); the first seams are met with room to spare.
constexpr qint64 FirstCueMs = 140;
// Room beside what a cue has lately cost at its dearest.
constexpr qint64 SpareMs = 60;
// A picture reaches the screen with the window's next frame.
constexpr qint64 FirstToScreenMs = 16;
// Longer than that is a window that stopped drawing for a while: nothing to
// learn from it.
constexpr qint64 MostToScreenMs = 250;
} // namespace

SeamCue::SeamCue()
    : m_cueCost(FirstCueMs * Ms, MostLeadMs * Ms)
    , m_toScreen(FirstToScreenMs * Ms, MostToScreenMs * Ms)
{
}

void SeamCue::cued(qint64 nowNs)
{
    m_cuedNs = nowNs;
    m_holding = true;
}

qint64 SeamCue::pictureMade(qint64 clipUs, qint64 madeNs)
{
    if (m_cuedNs < 0 || clipUs != 0 || madeNs < m_cuedNs)
        return -1;
    const qint64 cost = madeNs - std::exchange(m_cuedNs, -1);
    m_cueCost.learn(cost);
    return cost;
}

void SeamCue::released()
{
    m_holding = false;
}

void SeamCue::pictureShown(qint64 readyNs, qint64 shownNs)
{
    const qint64 took = shownNs - readyNs;
    if (took >= 0 && took <= MostToScreenMs * Ms)
        m_toScreen.learn(took);
}

void SeamCue::reset()
{
    m_cuedNs = -1;
    m_holding = false;
}

qint64 SeamCue::cueAtNs(qint64 seamNs) const
{
    // What a cue has lately cost at its dearest, and some, before the
    // release: a cue not ready then makes the picture late.
    return releaseAtNs(seamNs)
        - std::clamp<qint64>(m_cueCost.dearestNs() + SpareMs * Ms, LeastLeadMs * Ms, MostLeadMs * Ms);
}

qint64 SeamCue::releaseAtNs(qint64 seamNs) const
{
    return seamNs - m_toScreen.medianNs();
}
