#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "voicetable.h"

class QAudioSink;
class QIODevice;
class QTimer;

// The frames due after `nanoseconds` at `sampleRate`, rounded down; exact
// for any run time (the plain product overflows after two days at 48 kHz).
qint64 framesForElapsed(qint64 nanoseconds, int sampleRate);

// Lives on the engine's output thread: one audio sink for the whole run,
// pulling its sound from the voice table. Without a usable output device a
// clock advances the voices in real time instead, unheard, so that sounds
// still end after their length; a device offered later (tryDevice) takes
// over from the clock, so a device that failed mid-show can come back.
class OutputWorker : public QObject {
    Q_OBJECT
public:
    OutputWorker(VoiceTable& voices, const QAudioDevice& device, const QAudioFormat& format);
    ~OutputWorker() override;

    // Runs on the output thread.
    void start();
    // Moves the output from the clock onto the device when it opens there.
    void tryDevice(const QAudioDevice& device);
    void setStartObserver(const std::function<void(quint64)>& observer);

    // Any thread.
    bool isOnDevice() const { return onDevice.load(); }

    // Hands `bytes` bytes of mixed sound to whoever pulls them.
    qint64 render(char* data, qint64 bytes);

signals:
    void voiceEnded(quint64 voice, bool failed, const QString& errorText);
    // The output runs on the clock: no device, or the device failed.
    void deviceLost();
    void deviceRestored();
    // The device that played the sound failed or stalled (once per loss).
    void outputLost(const QString& reason);

private:
    bool openSink(const QAudioDevice& device);
    void dropSink(const QString& reason);
    void abandon(QAudioSink* failed);
    void startClock();
    void stopClock();
    void advanceClock();

    VoiceTable& voices;
    const QAudioDevice device;
    const QAudioFormat format;
    QPointer<QAudioSink> sink;
    QPointer<QIODevice> source;
    QPointer<QTimer> clock;
    QPointer<QTimer> stallCheck;
    QElapsedTimer lastPull;  // the sink's last pull
    QElapsedTimer clockTime;
    qint64 clockFrames = 0;
    QByteArray unheard;
    std::atomic<bool> onDevice{false};
    std::function<void(quint64)> startObserver;
    QList<VoiceTable::Ended> ended;
    QList<quint64> started;
};
