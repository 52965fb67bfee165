#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <QString>
#include <atomic>

#include "soundoutput.h"

class QTimer;
class VoiceTable;

// The portable output: one device of SDL's audio (PulseAudio, ALSA or
// PipeWire on Linux, WASAPI on Windows), mixed from the voice table inside
// SDL's callback on its own audio thread, the way the native output mixes in
// the server's cycle. No queue of ours lies between a trigger and the device:
// a new sound waits behind the device's small buffer only, and a busy output
// thread holds nothing up.
//
// Each open starts SDL's audio afresh, so that an output opened after its
// server went away and came back reaches the new one (SDL, like Qt, keeps a
// dead connection otherwise). SDL reports a device that went away only as
// its state, which the output reads on its own thread every few
// milliseconds; it then fails and is closed.
class SdlOutput : public SoundOutput {
    Q_OBJECT
public:
    SdlOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent = nullptr);
    ~SdlOutput() override;

    // Opens the device (the system's default for a null or default device,
    // or one SDL does not know) and starts it; false, at once, when no
    // server or device takes a stream now.
    bool open(const QAudioDevice& device) override;
    void close() override;
    bool isOpen() const override { return deviceId != 0; }
    QString destination() const override;

    bool isPlaying() const override { return rendering.load(); }
    // The device's buffer, and the callbacks that came later than it lasts.
    qint64 delayMicroseconds() const override { return bufferMicroseconds.load(); }
    int underruns() const override { return late.load(); }

private:
    // SDL's audio thread.
    static void onCallback(void* self, quint8* stream, int length);
    void countLateness(qint64 frames);

    void watch();

    VoiceTable& voices;
    const QAudioFormat format;
    quint32 deviceId = 0;  // SDL's, 0 while closed
    QString deviceName;
    QString driver;
    QTimer* watchTimer = nullptr;
    std::atomic<bool> rendering{false};
    std::atomic<qint64> bufferMicroseconds{0};
    std::atomic<int> late{0};

    // SDL's audio thread only (set before it starts).
    bool priorityRaised = false;
    qint64 bufferFrames = 0;
    qint64 firstCallbackNs = 0;
    qint64 framesHanded = 0;
    qint64 worstLag = 0;
};
