#pragma once

#include <QTest>

#include "backendprobe.h"
#include "testtime.h"

// Waits until the audio engine is on its device or, without one, has said
// so on the status line (once, at start): a test that reads the status line
// after waiting on events is not overtaken by that report.
inline bool waitForAudioStart(SamplerBackend& backend)
{
    const AudioEngine& engine = playbackOf(backend).engine();
    return QTest::qWaitFor([&] {
        return engine.isOnDevice() || statusOf(backend).startsWith(QLatin1String("Audio error: "));
    }, TestTime::ceiling());
}
