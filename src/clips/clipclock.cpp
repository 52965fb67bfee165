#include "clipclock.h"

#include <algorithm>

namespace {
constexpr qint64 Ms = 1'000'000;
// One frame at 25 a second: a picture may be made that much ahead of time.
constexpr qint64 FrameSlackUs = 40'000;
// A sound started without a picture on the screen begins this far ahead,
// so that the output's delay does not cut its first moment.
constexpr qint64 UnseenStartMs = 50;
}

void ClipClock::run(qint64 nowNs)
{
    hold();
    m_running = true;
    m_runNs = nowNs;
    m_lastMadeUs = -1;
}

void ClipClock::hold()
{
    m_running = false;
    m_planned = false;
    m_unseen = false;
    m_awaitingShown = false;
    m_picture.reset();
    m_lastShownUs = -1;
    m_askedNs = None;
    m_learn = false;
    m_firstMadeNs = None;
    m_passMade = true;
    m_reloads = 0;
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
    if (m_awaitingShown && firstOfPass && m_learn) {
        const qint64 cost = picture - m_askedNs;
        if (cost > -RestartCost::LargestMs * Ms && cost < 2 * RestartCost::LargestMs * Ms)
            m_cost.learn(cost);
    }
    m_awaitingShown = false;
    // A pass planned from the sound: the picture follows it, never the
    // other way round.
    if (m_planned)
        return;
    // The picture leads: a start (a sound begun without it is corrected, as
    // the same pass), or a pass it began itself.
    const bool newPass = m_originNs == None || (firstOfPass && !m_unseen);
    m_unseen = false;
    publish(picture, newPass);
}

void ClipClock::made(qint64 frameUs, qint64 madeNs)
{
    if (!m_running || frameUs < 0 || frameUs == m_lastMadeUs || madeNs < m_runNs)
        return;
    if (m_firstMadeNs == None)
        m_firstMadeNs = madeNs;
    if (m_lastMadeUs >= 0 && frameUs > m_lastMadeUs)
        m_frameStepUs = frameUs - m_lastMadeUs;
    m_lastMadeUs = frameUs;
    // The new pass plays: a picture made since the rewind, past the clip's
    // first, and no further into the clip than the time since the rewind
    // (and a frame) lets the new pass be. A late picture of the pass before
    // is further; where the pass before stood makes no difference, so one
    // that stood on its first picture is told from the new pass too.
    if (!m_passMade && m_askedNs != None && madeNs >= m_askedNs && frameUs > 0
        && frameUs <= (madeNs - m_askedNs) / 1000 + std::max(m_frameStepUs, FrameSlackUs)) {
        m_passMade = true;
        m_reloads = 0;
    }
}

void ClipClock::rewound(qint64 askedNs)
{
    if (!m_running)
        return;
    // Asked again before the pass it planned has played (the player stopped
    // at the end instead of taking the rewind): the same pass.
    const bool again = !m_passMade && m_planned;
    m_askedNs = askedNs;
    m_learn = true;
    m_passMade = false;
    m_awaitingShown = m_lastShownUs >= 0;
    const qint64 period = periodNs();
    if (again || m_originNs == None || period <= 0)
        return;
    // The seam the picture can still reach: where its first frame lands,
    // rounded to the sound's nearest pass start.
    const qint64 lands = askedNs + m_cost.medianNs() - m_originNs;
    const qint64 seams = std::max<qint64>(1, (lands + period / 2) / period);
    m_planned = true;
    publish(m_originNs + seams * period, true);
}

void ClipClock::reloaded(qint64 askedNs)
{
    if (!m_running)
        return;
    m_askedNs = askedNs;
    m_learn = false;
    m_passMade = false;
    m_awaitingShown = m_lastShownUs >= 0;
    m_reloads = std::min(m_reloads + 1, MostReloads);
}

void ClipClock::unseen(qint64 nowNs)
{
    if (!m_running || m_originNs != None)
        return;
    m_unseen = true;
    publish(nowNs + UnseenStartMs * Ms, true);
}

bool ClipClock::soundLoops() const
{
    return m_loops && m_soundNs > 0 && m_soundNs >= (m_durationMs - SoundShortMs) * Ms;
}

qint64 ClipClock::periodNs() const
{
    return soundLoops() ? m_soundNs : m_durationMs * Ms;
}

qint64 ClipClock::rewindAtNs() const
{
    if (!m_running || !m_loops || m_originNs == None || periodNs() <= 0)
        return None;
    return m_originNs + periodNs() - m_cost.dearestNs();
}

qint64 ClipClock::reloadAtNs() const
{
    if (!m_running || !m_loops || m_passMade || m_askedNs == None)
        return None;
    // Twice as long after each load in a row that did not play, so that a
    // player slow to take one is not cut short again and again.
    return m_askedNs + (std::max(StuckMs * Ms, 3 * m_frameStepUs * 1000) << m_reloads);
}

qint64 ClipClock::unseenAtNs() const
{
    if (!m_running || m_originNs != None || m_firstMadeNs == None)
        return None;
    return m_firstMadeNs + UnseenMs * Ms;
}

// The next seam is not asked for while the pass asked last has yet to play:
// a player that did not take one rewind is not sent another, but loaded
// anew once it is known to be stuck (see reloadAtNs).
qint64 ClipClock::dueRewindNs() const
{
    return m_passMade ? rewindAtNs() : None;
}

ClipClock::Due ClipClock::due(qint64 nowNs) const
{
    const auto reached = [nowNs](qint64 at) { return at != None && nowNs >= at; };
    if (reached(dueRewindNs()))
        return Due::Rewind;
    if (reached(reloadAtNs()))
        return Due::Reload;
    if (reached(unseenAtNs()))
        return Due::Unseen;
    return Due::Nothing;
}

qint64 ClipClock::nextDueNs() const
{
    qint64 next = None;
    for (const qint64 at : {dueRewindNs(), reloadAtNs(), unseenAtNs()}) {
        if (at != None && (next == None || at < next))
            next = at;
    }
    return next;
}

void ClipClock::publish(qint64 originNs, bool newPass)
{
    if (newPass && originNs != None)
        ++m_pass;
    m_originNs = originNs;
}
