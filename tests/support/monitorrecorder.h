#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <vector>

#include "audio/pipewireclient.h"

// Records what leaves the default PipeWire output, through its monitor, with
// the time of each graph cycle (CLOCK_MONOTONIC), so that every recorded
// frame has the time it was played. Only the left channel is kept, in a
// buffer sized up front: the recording runs on PipeWire's real-time thread.
class MonitorRecorder {
public:
    static constexpr int SampleRate = 48000;

    explicit MonitorRecorder(int seconds);
    ~MonitorRecorder();

    // `nodeLatency` is what the recorder asks of the graph, e.g. "2048/48000":
    // larger than the players' own, so that they set the graph's period.
    bool start(const QString& nodeLatency);
    void stop();

    // After stop(): the samples, and the monotonic time of any frame.
    const std::vector<float>& samples() const { return left; }
    qint64 frameTimeNs(qint64 frame) const;
    qint64 frames() const { return recorded.load(); }
    // The graph's period in frames at the end of the recording (the
    // recorder's own larger one rules only until a player joins).
    int lastPeriod() const { return period.load(); }

private:
    static void process(void* self);

    struct Cycle {
        qint64 firstFrame = 0;
        qint64 timeNs = 0;
    };

    PipeWireClient client;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    std::vector<float> left;
    std::vector<Cycle> cycles;
    std::atomic<qint64> recorded{0};
    std::atomic<qint64> cycleCount{0};
    std::atomic<int> period{0};
};
