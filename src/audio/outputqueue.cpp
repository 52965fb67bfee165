#include "outputqueue.h"

void OutputQueue::sinkRanDry()
{
    calm = 0;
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
    calm = 0;
    current = qMax(current - 1, 0);
}
