#include "clipclock.h"

#include <algorithm>

namespace {
constexpr qint64 Ms = 1'000'000;
// One frame at 25 a second: a picture may be made that much ahead of time.
constexpr qint64 FrameSlackUs = 40'000;
}

void ClipClock::run()
{
    hold();
    m_running = true;
    m_lastMadeUs = -1;
}

void ClipClock::hold()
{
    m_running = false;
    m_planned = false;
    m_awaitingShown = false;
    m_picture.reset();
    m_lastShownUs = -1;
    m_askedNs = None;
    m_passMade = true;
    m_unplayed = 0;
    publish(None, false);
}

void ClipClock::shown(qint64 frameUs, qint64 shownNs)
{
    if (!m_running || frameUs < 0)
        return;
    const bool back = frameUs < m_lastShownUs;
    if (m_awaitingShown && !back && m_lastShownUs >= 0)
        return;  // the pass before, still reaching the screen
    const bool firstOfPass = back || m_lastShownUs < 0;
    m_lastShownUs = frameUs;
    if (firstOfPass)
        m_picture.reset();
    const qint64 picture = m_picture.shown(frameUs, shownNs);
    if (m_awaitingShown && firstOfPass && m_askedNs != None) {
        const qint64 cost = picture - m_askedNs;
        if (cost > -RestartCost::LargestMs * Ms && cost < 2 * RestartCost::LargestMs * Ms)
            m_cost.learn(cost);
    }
    m_awaitingShown = false;

    if (m_originNs == None || !m_planned) {
        // The picture leads: a start, or a pass it began itself.
        publish(picture, m_originNs == None || firstOfPass);
        return;
    }
    // A planned pass: corrected before its sound begins, by a picture ahead
    // of the sound, or by one so late that the picture has stalled; a little
    // late, the sound runs on.
    if (shownNs < m_originNs || picture < m_originNs || picture > m_originNs + RunOnMs * Ms)
        publish(picture, false);
}

void ClipClock::made(qint64 frameUs, qint64 madeNs)
{
    if (!m_running || frameUs < 0 || frameUs == m_lastMadeUs)
        return;
    if (m_lastMadeUs >= 0 && frameUs > m_lastMadeUs)
        m_frameStepUs = frameUs - m_lastMadeUs;
    m_lastMadeUs = frameUs;
    // The new pass plays: a picture made since the rewind, past the clip's
    // first, and no further into the clip than the time since the rewind
    // (and a frame) lets the new pass be. A late picture of the pass before
    // is further; where the pass before stood makes no difference, so one
    // that stood on its first picture is told from the new pass too.
    if (!m_passMade && m_askedNs != None && madeNs >= m_askedNs && frameUs > 0
        && frameUs <= (madeNs - m_askedNs) / 1000 + std::max(m_frameStepUs, FrameSlackUs))
        m_passMade = true;
}

void ClipClock::rewound(qint64 askedNs)
{
    if (!m_running)
        return;
    // Asked again before the pass it planned has begun to sound (the player
    // stopped at the end instead of taking the rewind): the same pass, its
    // plan moved, so the sound of the pass before plays on until then.
    const bool again = !m_passMade && m_planned && m_originNs != None && askedNs < m_originNs;
    m_unplayed = m_passMade ? 0 : std::min(m_unplayed + 1, LongestBackOff);
    m_askedNs = askedNs;
    m_passMade = false;
    m_awaitingShown = m_lastShownUs >= 0;
    m_planned = true;
    publish(askedNs + m_cost.dearestNs(), !again);
}

qint64 ClipClock::rewindAtNs() const
{
    if (!m_running || !m_loops || m_originNs == None || m_durationMs <= 0)
        return None;
    return m_originNs + m_durationMs * Ms - m_cost.medianNs();
}

qint64 ClipClock::retryAtNs() const
{
    if (!m_running || !m_loops || m_passMade || m_askedNs == None)
        return None;
    // Twice as long after each rewind in a row that did not play, so that a
    // player slow to take one is not cut short again and again.
    return m_askedNs + (std::max(StillMs * Ms, 3 * m_frameStepUs * 1000) << m_unplayed);
}

// The next pass is not asked for while the pass asked last has yet to play:
// a player that did not take one rewind is not sent another, but asked again
// its own way (see retryAtNs).
qint64 ClipClock::dueRewindNs() const
{
    return m_passMade ? rewindAtNs() : None;
}

ClipClock::Due ClipClock::due(qint64 nowNs) const
{
    const qint64 rewind = dueRewindNs();
    if (rewind != None && nowNs >= rewind)
        return Due::Rewind;
    const qint64 retry = retryAtNs();
    if (retry != None && nowNs >= retry)
        return Due::Retry;
    return Due::Nothing;
}

qint64 ClipClock::nextDueNs() const
{
    const qint64 rewind = dueRewindNs();
    const qint64 retry = retryAtNs();
    if (rewind == None)
        return retry;
    return retry == None ? rewind : std::min(rewind, retry);
}

void ClipClock::publish(qint64 originNs, bool newPass)
{
    if (newPass && originNs != None)
        ++m_pass;
    m_originNs = originNs;
}
