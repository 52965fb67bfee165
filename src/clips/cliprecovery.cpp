#include "cliprecovery.h"

#include <algorithm>

namespace {
constexpr qint64 Ms = 1'000'000;
// One frame at 25 a second: a picture may be made that much ahead of time.
constexpr qint64 FrameSlackUs = 40'000;
// A position this far into the clip, and no further than the time since the
// asking allows, is the new pass moving.
constexpr qint64 MovedUs = 200'000;
} // namespace

void ClipRecovery::asked(qint64 nowNs)
{
    m_askedNs = nowNs;
    m_plays = false;
    m_askedAgain = false;
}

void ClipRecovery::reloaded(qint64 nowNs)
{
    asked(nowNs);
    m_reloads = std::min(m_reloads + 1, MostReloads);
}

void ClipRecovery::clear()
{
    m_askedNs = None;
    m_plays = true;
    m_askedAgain = false;
    m_reloads = 0;
    m_lastMadeUs = -1;
}

bool ClipRecovery::ofThePass(qint64 clipUs, qint64 atNs) const
{
    return m_askedNs != None && atNs >= m_askedNs
        && clipUs <= (atNs - m_askedNs) / 1000 + std::max(m_frameStepUs, FrameSlackUs);
}

void ClipRecovery::made(qint64 frameUs, qint64 madeNs)
{
    if (frameUs < 0 || frameUs == m_lastMadeUs)
        return;
    // Learned from a pass that plays: across a rewind the step means nothing.
    if (m_plays && m_lastMadeUs >= 0 && frameUs > m_lastMadeUs)
        m_frameStepUs = frameUs - m_lastMadeUs;
    m_lastMadeUs = frameUs;
    // Past the clip's first picture (a player may stand on that one), and
    // no further in than the new pass can be: a late picture of the pass
    // before is further.
    if (!m_plays && frameUs > 0 && ofThePass(frameUs, madeNs)) {
        m_plays = true;
        m_reloads = 0;
    }
}

void ClipRecovery::positionAt(qint64 positionMs, qint64 nowNs)
{
    // Its pictures may all come too late to be made on a starved machine,
    // while the player plays on: it is not stuck.
    if (!m_plays && positionMs * 1000 >= MovedUs && ofThePass(positionMs * 1000, nowNs)) {
        m_plays = true;
        m_reloads = 0;
    }
}

bool ClipRecovery::askAgain()
{
    return !std::exchange(m_askedAgain, true);
}

qint64 ClipRecovery::reloadAtNs() const
{
    if (m_plays || m_askedNs == None)
        return None;
    const qint64 wait = std::max(std::min(StuckMs << m_reloads, MostStuckMs) * Ms, 3 * m_frameStepUs * 1000);
    return m_askedNs + wait;
}

ClipRecovery::Act ClipRecovery::due(qint64 nowNs, bool failing) const
{
    if (failing && m_reloads == 0)
        return Act::Reload;
    const qint64 at = reloadAtNs();
    if (at == None || nowNs < at)
        return Act::Nothing;
    return failing && m_reloads >= MostReloads ? Act::Rest : Act::Reload;
}
