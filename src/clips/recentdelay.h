#pragma once

#include <QtGlobal>

#include <array>

// How long something the clip's player does has taken lately (a cue: the
// player sent back to its first picture; a released picture reaching the
// screen), learned from the last few times; pure, in the steady clock's
// nanoseconds.
class RecentDelay
{
public:
    // Times it is learned from.
    static constexpr int Window = 5;

    // `firstNs` until something is learned; each time learned is held
    // within 0 … `mostNs`.
    RecentDelay(qint64 firstNs, qint64 mostNs);

    void learn(qint64 delayNs);
    // The middle one of the last few.
    qint64 medianNs() const { return m_medianNs; }
    // The dearest of the last few, but for one outlier once there are four
    // or more: what to allow for where being late costs more than being
    // early.
    qint64 dearestNs() const { return m_dearestNs; }

private:
    const qint64 m_mostNs;
    std::array<qint64, Window> m_delays{};
    int m_count = 0;
    int m_next = 0;
    qint64 m_medianNs;
    qint64 m_dearestNs;
};
