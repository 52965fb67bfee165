#include "outputqueue.h"

void OutputQueue::sinkRanDry()
{
    if (recovering)
        return;
    recovering = true;
    ++dryCount;
    current = qMin(current + 1, StepCount - 1);
}
