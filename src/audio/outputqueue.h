#pragma once

#include <QtGlobal>

// How much mixed sound the portable output keeps queued at the sink ahead
// of what is heard. A new sound waits behind the whole queue, so the queue
// starts small; each time the sink runs dry it grows one step, so a machine
// too slow for the small queue loses a piece of sound once instead of again
// and again. Once the output has played a while without running dry, and
// the queue never came so close to empty that one step less would have run
// dry, it comes down a step: a burst of load does not slow every later
// sound, and a load that keeps coming does not make it run dry again. Pure:
// the output feeds it what it sees.
class OutputQueue {
public:
    // The targets, smallest first; at a 512-frame graph period a sound is
    // heard about 19 ms after its target. Small steps first: one late wake-up
    // of the output thread costs little, while a machine that keeps running
    // dry still reaches a safe queue within a few underruns. The last one
    // puts a sound about where a plain pull-mode sink puts it: a longer queue
    // (up to the sink's whole buffer) delayed every sound by 75 ms on a busy
    // machine and still did not keep a stream that stalls from running dry.
    static constexpr qint64 StepMicroseconds[] = {12000, 13500, 15000, 16500, 18000, 21000, 24000, 27000};
    static constexpr int StepCount = int(sizeof(StepMicroseconds) / sizeof(StepMicroseconds[0]));
    // Played without running dry for this long, the queue may come down a
    // step: short, so that a burst of load delays the sounds for seconds only.
    static constexpr qint64 CalmMicroseconds = 3'000'000;
    // ... when it kept at least this much more than the step down takes.
    static constexpr qint64 SpareMicroseconds = 1000;

    qint64 targetMicroseconds() const { return StepMicroseconds[current]; }
    int step() const { return current; }
    int underruns() const { return dryCount; }

    // The sink ran dry. Grows one step, unless the queue has not been filled
    // up since the last time: that is the same underrun seen again.
    void sinkRanDry();
    // The queue reached its target.
    void filled() { recovering = false; }
    // The sink had `microseconds` of sound left before it would run dry.
    void sawLevel(qint64 microseconds) { lowest = qMin(lowest, microseconds); }
    // The output played on for `microseconds` more.
    void playedOn(qint64 microseconds);

private:
    void startCalm();

    int current = 0;
    int dryCount = 0;
    bool recovering = false;
    qint64 calm = 0;    // played since the last underrun or step
    qint64 lowest = 0;  // the lowest level seen meanwhile
};
