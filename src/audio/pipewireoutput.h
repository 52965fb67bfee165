#pragma once

#include <QAudioFormat>
#include <QString>
#include <atomic>
#include <functional>

#include "pipewireclient.h"

class VoiceTable;

// The native output on Linux: one playback stream on the PipeWire server,
// mixed from the voice table inside the stream's real-time callback. The
// sound crosses no ordinary thread on its way to the server: the callback
// runs on the client library's real-time thread each graph cycle and hands
// the mix straight to the graph, so a busy machine cannot starve it, and a
// new sound is heard in the next cycle.
//
// The stream is linked to the default output by the session manager and
// follows it; while there is no output device it stays unlinked and its
// sounds are left to the owner's clock. Changes are told to the listener on
// the client library's own (ordinary) thread.
class PipeWireOutput {
public:
    enum class Event {
        Playing,  // the stream is linked to a device and takes sound
        Stopped,  // it played, and its device went away; it plays again when one comes
        Failed,   // the stream or the server failed: close and open anew
    };
    using Listener = std::function<void(Event event, const QString& reason)>;

    PipeWireOutput(VoiceTable& voices, const QAudioFormat& format, Listener listener);
    ~PipeWireOutput();
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;

    // Connects to the server and asks for the stream; false, at once, when
    // no PipeWire server answers. Playing follows once a device takes it.
    bool open();
    void close();
    bool isOpen() const { return client.isOpen(); }

    // Any thread.
    bool isPlaying() const { return playing.load(); }
    // The graph's period as the stream last saw it, and the cycles that came
    // later than one and a half periods after the one before.
    qint64 periodMicroseconds() const { return period.load(); }
    int lateCycles() const { return late.load(); }

private:
    static void onProcess(void* self);
    static void onStateChanged(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    static void onCoreError(void* self, uint32_t id, int seq, int res, const char* message);

    VoiceTable& voices;
    const QAudioFormat format;
    const Listener listener;
    PipeWireClient client;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};

    std::atomic<bool> playing{false};
    std::atomic<qint64> period{0};
    std::atomic<int> late{0};
    // Real-time thread only.
    qint64 lastCycle = 0;
    bool priorityChecked = false;
};
