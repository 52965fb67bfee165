#include "clipclock.h"

namespace {
constexpr qint64 Ms = 1'000'000;
// A sound started without a picture on the screen begins this far ahead,
// so that the output's delay does not cut its first moment.
constexpr qint64 UnseenStartMs = 50;
}

void ClipClock::run(qint64 nowNs)
{
    hold();
    m_running = true;
    m_runNs = nowNs;
}

void ClipClock::hold()
{
    m_running = false;
    m_planned = false;
    m_unseen = false;
    m_picture.reset();
    m_lastShownUs = -1;
    m_firstMadeNs = None;
    publish(None, false);
}

bool ClipClock::shown(qint64 frameUs, qint64 shownNs)
{
    if (!m_running || frameUs < 0)
        return false;
    const bool firstOfPass = frameUs < m_lastShownUs || m_lastShownUs < 0;
    m_lastShownUs = frameUs;
    if (firstOfPass)
        m_picture.reset();
    const qint64 picture = m_picture.shown(frameUs, shownNs);
    // A pass planned from the sound: the picture follows it, never the
    // other way round.
    if (m_planned)
        return firstOfPass;
    // The picture leads: a start (a sound begun without it is corrected, as
    // the same pass), or a pass it began itself.
    const bool newPass = m_originNs == None || (firstOfPass && !m_unseen);
    m_unseen = false;
    publish(picture, newPass);
    return firstOfPass;
}

void ClipClock::made(qint64 frameUs, qint64 madeNs)
{
    // Pictures made before the clip was run (a cued clip's first) do not
    // count.
    if (m_running && frameUs >= 0 && madeNs >= m_runNs && m_firstMadeNs == None)
        m_firstMadeNs = madeNs;
}

void ClipClock::unseen(qint64 nowNs)
{
    if (!m_running || m_originNs != None)
        return;
    m_unseen = true;
    publish(nowNs + UnseenStartMs * Ms, true);
}

qint64 ClipClock::unseenAtNs() const
{
    if (!m_running || m_originNs != None || m_firstMadeNs == None)
        return None;
    return m_firstMadeNs + UnseenMs * Ms;
}

bool ClipClock::soundLoops() const
{
    return m_loops && m_soundNs > 0 && m_soundNs >= (m_durationMs - SoundShortMs) * Ms;
}

qint64 ClipClock::periodNs() const
{
    return soundLoops() ? m_soundNs : m_durationMs * Ms;
}

qint64 ClipClock::nextSeamNs(qint64 nowNs) const
{
    const qint64 period = periodNs();
    if (!m_running || !m_loops || m_originNs == None || period <= 0)
        return None;
    qint64 seam = m_originNs + period - (soundLoops() ? m_soundLeadNs : 0);
    if (nowNs > seam + period / 2)
        seam += (nowNs - seam - period / 2 + period - 1) / period * period;
    return seam;
}

void ClipClock::planPass(qint64 seamNs)
{
    if (!m_running || seamNs == None)
        return;
    m_planned = true;
    m_unseen = false;
    publish(seamNs, true);
}

void ClipClock::publish(qint64 originNs, bool newPass)
{
    if (newPass && originNs != None)
        ++m_pass;
    m_originNs = originNs;
}
