#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>

#include "elapsedframes.h"

class SoundOutput;
class QTimer;
class VoiceTable;

// Lives on the engine's output thread and keeps the voices sounding through
// one output for the whole run:
// - native: a PipeWire stream mixed in the server's own real-time cycle
//   (Linux, where the client library was built in and a PipeWire server
//   answers at start); it reconnects by itself when the server comes back;
// - portable: Qt's audio sink on a device, fed from this thread;
// - the clock: without a device the voices advance in real time, unheard,
//   so that sounds still end after their length.
// A device offered later (tryDevice, portable only) takes over from the
// clock, so a device that failed mid-show can come back.
//
// A device that goes away, or a server that does, is a loss, told once per
// loss; a device that only stops taking sound for a while (a busy server)
// is not: the sound goes on when the server does.
class OutputWorker : public QObject {
    Q_OBJECT
public:
    enum class Route {
        Native,    // the native output where it can be had, else the portable one
        Portable,  // Qt's sink only
        Clock,     // no output at all: the voices run unheard, by design
    };

    OutputWorker(VoiceTable& voices, const QAudioDevice& device, const QAudioFormat& format,
                 Route route = Route::Portable);
    ~OutputWorker() override;

    // Run on the output thread.
    void start();
    // Ends the output; the voices stay where they are.
    void stop();
    // Moves the portable output from the clock onto the device when it
    // opens there.
    void tryDevice(const QAudioDevice& device);

    // Any thread.
    bool isOnDevice() const { return onDevice.load(); }
    bool isNative() const { return native.load(); }
    // The output's own delay now (the portable sink's queue target, or the
    // native stream's graph period), and how often it ran dry (the portable
    // sink's underruns, or native cycles that came late).
    qint64 queueMicroseconds() const;
    int underruns() const;

signals:
    // The output runs on the clock and wants a device offered (portable).
    void deviceLost();
    void deviceRestored();
    // The device that played the sound, or its server, went away (once per
    // loss), or there was none to start with (once).
    void outputLost(const QString& reason);

private:
    void use(SoundOutput* chosen);
    void openNative();
    void failed(const QString& reason);
    void lose(const QString& reason);
    void arrive();
    void startClock();
    void stopClock();
    void advanceClock();

    VoiceTable& voices;
    const QAudioDevice device;
    const QAudioFormat format;
    const Route route;
    std::atomic<SoundOutput*> output{nullptr};  // set once, at start
    QTimer* reconnect = nullptr;   // opens the native output again while the server is gone
    QTimer* clock = nullptr;
    QElapsedTimer clockTime;
    qint64 clockFrames = 0;
    QByteArray unheard;
    std::atomic<bool> onDevice{false};
    std::atomic<bool> native{false};
};
