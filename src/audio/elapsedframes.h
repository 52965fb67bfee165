#pragma once

#include <QtGlobal>

// The frames due after `nanoseconds` at `sampleRate`, rounded down; exact
// for any run time (the plain product overflows after two days at 48 kHz).
inline qint64 framesForElapsed(qint64 nanoseconds, int sampleRate)
{
    constexpr qint64 NanosecondsPerSecond = 1'000'000'000;
    return nanoseconds / NanosecondsPerSecond * sampleRate
        + nanoseconds % NanosecondsPerSecond * sampleRate / NanosecondsPerSecond;
}
