#pragma once

#include <QTest>

#include "backendprobe.h"
#include "testtime.h"

// Waits until the audio engine is on its device or, without one, has said
// so on the status line (once, at start; after the notice that nothing can be
// saved, where that stands first): a test that reads the status line after
// waiting on events is not overtaken by that report.
inline bool waitForAudioStart(SamplerBackend& backend)
{
    const AudioEngine& engine = playbackOf(backend).engine();
    return QTest::qWaitFor([&] {
        return engine.isOnDevice() || statusOf(backend).contains(QLatin1String("Audio error: "));
    }, TestTime::ceiling());
}
