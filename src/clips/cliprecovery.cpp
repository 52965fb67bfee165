#include "cliprecovery.h"

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 Ms = 1'000'000;
// One frame at 25 a second: a picture may be made that much ahead of time.
constexpr qint64 FrameSlackUs = 40'000;
// A position this far into the clip, and no further than the time since the
// asking allows, is the new pass moving.
constexpr qint64 MovedUs = 200'000;
} // namespace

ClipRecovery::ClipRecovery()
    : m_toPlay(0, MostStuckMs * Ms)
{
}

void ClipRecovery::asked(qint64 nowNs)
{
    m_askedNs = nowNs;
    m_newsNs = nowNs;
    m_lastPositionMs = None;
    m_plays = false;
    m_askedAgain = false;
}

void ClipRecovery::reloaded(qint64 nowNs)
{
    const bool lately = m_lastReloadNs != None && nowNs - m_lastReloadNs < LatelyMs * Ms;
    m_lately = lately ? std::min(m_lately + 1, MostReloads) : 1;
    m_lastReloadNs = nowNs;
    asked(nowNs);
    m_reloads = std::min(m_reloads + 1, MostReloads);
}

void ClipRecovery::clear()
{
    m_askedNs = None;
    m_newsNs = None;
    m_plays = true;
    m_askedAgain = false;
    m_reloads = 0;
    m_lastMadeUs = -1;
    m_lastMadeNs = None;
}

bool ClipRecovery::ofThePass(qint64 clipUs, qint64 atNs) const
{
    return m_askedNs != None && atNs >= m_askedNs
        && clipUs <= (atNs - m_askedNs) / 1000 + std::max(m_frameStepUs, FrameSlackUs);
}

void ClipRecovery::news(qint64 atNs)
{
    m_newsNs = std::max(m_newsNs, atNs);
}

void ClipRecovery::played(qint64 atNs)
{
    // A pass loaded anew also pays for the load: not what a release costs.
    if (m_reloads == 0)
        m_toPlay.learn(atNs - m_askedNs);
    m_plays = true;
    m_reloads = 0;
}

void ClipRecovery::made(qint64 frameUs, qint64 madeNs)
{
    // Taken already (the newest stays until the next is made). The same
    // place made anew is a new picture: the clip's first, cued again.
    if (frameUs < 0 || (frameUs == m_lastMadeUs && madeNs == m_lastMadeNs))
        return;
    // Learned from a pass that plays: across a rewind the step means nothing.
    if (m_plays && m_lastMadeUs >= 0 && frameUs > m_lastMadeUs)
        m_frameStepUs = frameUs - m_lastMadeUs;
    m_lastMadeUs = frameUs;
    m_lastMadeNs = madeNs;
    // No further in than the new pass can be: a late picture of the pass
    // before is further. Its first (a cue's, made late) is a sign of life; a
    // player may stand on that one, so the pass plays only past it.
    if (m_plays || !ofThePass(frameUs, madeNs))
        return;
    news(madeNs);
    if (frameUs > 0)
        played(madeNs);
}

void ClipRecovery::positionAt(qint64 positionMs, qint64 nowNs)
{
    if (m_plays || !ofThePass(positionMs * 1000, nowNs))
        return;
    if (m_lastPositionMs != None && positionMs != m_lastPositionMs)
        news(nowNs);
    m_lastPositionMs = positionMs;
    // Its pictures may all come too late to be made on a starved machine,
    // while the player plays on: it is not stuck.
    if (positionMs * 1000 >= MovedUs)
        played(nowNs);
}

bool ClipRecovery::askAgain()
{
    return !std::exchange(m_askedAgain, true);
}

qint64 ClipRecovery::reloadAtNs() const
{
    if (m_plays || m_askedNs == None)
        return None;
    // Loads in a row are loads lately too: each in a row is within the most
    // wait of the one before.
    const bool lately = m_lastReloadNs != None && m_askedNs - m_lastReloadNs < LatelyMs * Ms;
    const int loads = lately ? m_lately : 0;
    // A player whose passes lately took a while to play is given twice that.
    const qint64 stuckNs = std::min(std::max(StuckMs * Ms << loads, 2 * m_toPlay.dearestNs()), MostStuckMs * Ms);
    return m_newsNs + std::max(stuckNs, 3 * m_frameStepUs * 1000);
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
