#pragma once

#include <QAudioFormat>
#include <QMutex>
#include <QString>
#include <atomic>

#include "pipewireclient.h"
#include "pipewiretargets.h"
#include "soundoutput.h"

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
// sounds are left to the owner's clock. The client library reports changes
// on its own thread; they reach the owner's thread as this object's signals,
// those of a stream closed since dropped.
class PipeWireOutput : public SoundOutput {
    Q_OBJECT
public:
    PipeWireOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent = nullptr);
    ~PipeWireOutput() override;

    // Connects to the server and asks for the stream; false, at once, when
    // no PipeWire server answers. The device is the session manager's
    // choice; while the server has none, the stream waits for one.
    bool open() override;
    void close() override;
    bool isOpen() const override { return client.isOpen(); }
    bool serverListens() const override { return PipeWireClient::serverListens(); }
    // The device the stream is linked to, by the server's name for it.
    QString destination() const override;

    bool isPlaying() const override { return streaming.load(); }
    // The graph's period as the stream last saw it, and the cycles that came
    // later than one and a half periods after the one before.
    qint64 delayMicroseconds() const override { return period.load(); }
    int underruns() const override { return late.load(); }

private:
    enum class Event { Playing, Stopped, Failed };
    // Client library's thread: the event, on the owner's thread.
    void notify(Event event, const QString& reason);

    static void onProcess(void* self);
    qint64 heardAtNs(qint64 frames) const;
    static void onStateChanged(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    static void onCoreError(void* self, uint32_t id, int seq, int res, const char* message);
    static void onGlobal(void* self, uint32_t id, uint32_t permissions, const char* type, uint32_t version,
                         const spa_dict* props);
    static void onGlobalRemoved(void* self, uint32_t id);
    bool connectStream();
    // Client library's thread: what the stream feeds now.
    void findTarget();

    VoiceTable& voices;
    const QAudioFormat format;
    PipeWireClient client;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    pw_registry* registry = nullptr;
    spa_hook registryListener{};
    PipeWireTargets targets;  // client library's thread only
    mutable QMutex targetLock;
    QString target;  // the device's name, empty while unknown

    std::atomic<bool> streaming{false};
    bool played = false;  // client library's thread: since the stream was made
    std::atomic<quint64> generation{0};  // events of a stream closed since are stale
    std::atomic<qint64> period{0};
    std::atomic<int> late{0};
    // Real-time thread only.
    qint64 lastCycle = 0;
    bool priorityChecked = false;
};
