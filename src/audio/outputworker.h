#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <atomic>

#include "elapsedframes.h"

class SoundOutput;
class QTimer;
class VoiceTable;

// Lives on the engine's output thread and keeps the voices sounding for the
// whole run, through the first output that opens, in this order:
// - native: a PipeWire stream mixed in the server's own real-time cycle
//   (Linux, where the client library was built in);
// - portable: SDL's audio on the default device, mixed in SDL's callback;
// - the clock: without an output the voices advance in real time, unheard,
//   so that sounds still end after their length.
// Whenever no output is open (none at start, or a server or device that went
// away) they are tried again five times a second, native first, so that a
// sound server that starts late or is restarted is taken by itself, by the
// native output wherever it answers. Where the native server is the
// system's (it listens, or the native output played in this run), the
// portable output is not tried at all: its opening would only wait inside
// that server while it restarts.
//
// A device that goes away, or a server that does, is a loss, told once per
// loss; the sound back on a device afterwards is told once too. A device that
// only stops taking sound for a while (a busy server) is no loss: the sound
// goes on when the server does.
class OutputWorker : public QObject {
    Q_OBJECT
public:
    enum class Route {
        Native,    // the native output where it can be had, else the portable one
        Portable,  // the portable output only
        Clock,     // no output at all: the voices run unheard, by design
    };

    OutputWorker(VoiceTable& voices, const QAudioFormat& format, Route route = Route::Portable);
    ~OutputWorker() override;

    // Run on the output thread.
    void start();
    // Ends the output; the voices stay where they are.
    void stop();

    // Any thread.
    bool isOnDevice() const { return onDevice.load(); }
    // The output's own delay now (the portable device's buffer, or the
    // native stream's graph period), and how often it ran dry (late callbacks
    // of either).
    qint64 delayMicroseconds() const;
    int underruns() const;

signals:
    // The device that played the sound, or its server, went away (once per
    // loss), or there was none to start with (once).
    void outputLost(const QString& reason);
    // A device plays the sound again after a loss was told: where it goes.
    void outputRestored(const QString& destination);

private:
    bool openOutput();
    bool portableMayOpen() const;
    void retryOutput();
    void tellNoDevice();
    void failed(const QString& reason);
    void lose(const QString& reason);
    void arrive();
    void startClock();
    void stopClock();
    void advanceClock();

    VoiceTable& voices;
    const QAudioFormat format;
    const Route route;
    SoundOutput* nativeOutput = nullptr;
    SoundOutput* portableOutput = nullptr;
    std::atomic<SoundOutput*> output{nullptr};  // the one open, or the last one that was
    QTimer* retry = nullptr;  // opens an output again while none is open
    QTimer* clock = nullptr;
    QElapsedTimer clockTime;
    qint64 clockStartNs = 0;  // clockTime's start on the steady clock
    qint64 clockFrames = 0;
    QByteArray unheard;
    bool lossTold = false;  // the return is told only after a loss was
    bool startingUp = false;  // no output opened at the first try yet
    std::atomic<bool> onDevice{false};
    std::atomic<bool> native{false};
    bool nativePlayed = false;  // in this run: the native server is the system's
};
