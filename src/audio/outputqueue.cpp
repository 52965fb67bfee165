/*
 * Underruns raise the step once per recovery; calm play lowers it when the lowest level seen had
 * room for the smaller target.
 */
#include "outputqueue.h"

#include <limits>

void OutputQueue::startCalm()
{
    calm = 0;
    lowest = std::numeric_limits<qint64>::max();
}

void OutputQueue::sinkRanDry()
{
    startCalm();
    if (recovering)
        return;
    recovering = true;
    ++dryCount;
    current = qMin(current + 1, StepCount - 1);
}

void OutputQueue::playedOn(qint64 microseconds)
{
    if (recovering || microseconds <= 0)
        return;
    calm += microseconds;
    if (calm < CalmMicroseconds)
        return;
    // Example: at step 2, the lowest level must be at least 15000 - 13500 + 1000 = 2500 µs.
    const bool spare = current > 0
        && lowest >= StepMicroseconds[current] - StepMicroseconds[current - 1] + SpareMicroseconds;
    if (spare)
        --current;
    startCalm();
}
