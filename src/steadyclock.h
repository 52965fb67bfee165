#pragma once

#include <QtGlobal>

#include <chrono>

// The one clock that sound and picture are timed on (here at the root, as
// both the sound engine and the clip engine read it): the system's steady
// clock (CLOCK_MONOTONIC on Linux, the one PipeWire reports its times on).
// Whoever publishes a time for the engine to follow (a clip's picture, see
// VoiceTable::addAnchored) reads the same clock.
inline qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
