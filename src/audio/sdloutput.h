#pragma once

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "soundoutput.h"

class QTimer;
class SdlOpening;
class VoiceTable;
struct SdlOpenedDevice;
struct SdlStreamRequest;

// The portable output: the default device of SDL's audio (PulseAudio, ALSA or
// PipeWire on Linux, WASAPI on Windows), mixed from the voice table inside
// SDL's callback on its own audio thread, the way the native output mixes in
// the server's cycle. No queue of ours lies between a trigger and the device:
// a new sound waits behind the device's small buffer only, and a busy output
// thread holds nothing up.
//
// Each open starts SDL's audio afresh, so that an output opened after its
// server went away and came back reaches the new one (SDL, like Qt, keeps a
// dead connection otherwise). That start and the device's open run on a
// thread of their own (SdlOpening), which SDL may hold for half a minute: an
// open starts one and takes the device it got at a later open. SDL reports a
// device that went away only as its state, which the output reads on its own
// thread every few milliseconds; it then fails and is closed.
class SdlOutput : public SoundOutput {
    Q_OBJECT
public:
    SdlOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent = nullptr);
    ~SdlOutput() override;

    // Starts the default device that an earlier open's opening got;
    // otherwise false, at once, with an opening under way for a later open
    // to take, however long SDL holds it.
    bool open() override;
    void close() override;
    bool isOpen() const override { return deviceId != 0; }
    bool isOpening() const override;
    QString destination() const override;

    bool isPlaying() const override { return rendering.load(); }
    // The device's buffer as SDL granted it, and the callbacks that came
    // later than it lasts.
    qint64 delayMicroseconds() const override { return bufferMicroseconds.load(); }
    int underruns() const override { return late.load(); }

private:
    // SDL's audio thread.
    static void onCallback(void* self, quint8* stream, int length);
    void countLateness(qint64 frames);

    SdlStreamRequest request();
    void start(const SdlOpenedDevice& opened);
    void closeDevice();
    void watch();
    void tellOnceNamed();

    VoiceTable& voices;
    const QAudioFormat format;
    quint32 deviceId = 0;  // SDL's, 0 while closed
    QString deviceName;
    QTimer* watchTimer = nullptr;
    std::shared_ptr<SdlOpening> opening;  // under way, or ended and not taken yet
    QElapsedTimer namingTime;  // since the device started
    bool told = false;  // its playing was told
    bool gotNone = false;  // an opening got no device since the last one played
    std::atomic<bool> rendering{false};
    std::atomic<qint64> bufferMicroseconds{0};
    std::atomic<int> late{0};

    // SDL's audio thread only (set before it starts).
    bool priorityRaised = false;
    qint64 bufferFrames = 0;  // as SDL granted it
    qint64 bufferNs = 0;
    qint64 firstCallbackNs = 0;
    qint64 framesHanded = 0;
    qint64 worstLag = 0;
};
