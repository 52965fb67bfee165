#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "mixring.h"
#include "outputqueue.h"
#include "voicetable.h"

class QAudioSink;
class QIODevice;
class QTimer;

// The frames due after `nanoseconds` at `sampleRate`, rounded down; exact
// for any run time (the plain product overflows after two days at 48 kHz).
qint64 framesForElapsed(qint64 nanoseconds, int sampleRate);

// Lives on the engine's output thread: one audio sink for the whole run, fed
// from the voice table. Every few milliseconds it mixes what the sink's queue
// lacks of its target (OutputQueue) and writes it at once, so a new sound
// waits behind that small queue only; a small ring keeps what was mixed and
// not yet taken. Without a usable output device a clock advances the
// voices in real time instead, unheard, so that sounds still end after their
// length; a device offered later (tryDevice) takes over from the clock, so a
// device that failed mid-show can come back.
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
    // The sink's queue target now, and how often the sink ran dry.
    qint64 queueMicroseconds() const { return queueTarget.load(); }
    int underruns() const { return underrunCount.load(); }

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
    void restartSink();
    void abandon(QAudioSink* failed);
    void feed();
    qint64 writeFromRing(qint64 bytes);
    void mixIntoRing(qint64 bytes);
    void sinkRanDry();
    bool render(char* data, qint64 bytes);
    void startClock();
    void stopClock();
    void advanceClock();

    VoiceTable& voices;
    const QAudioDevice device;
    const QAudioFormat format;
    QPointer<QAudioSink> sink;
    QPointer<QIODevice> input;  // the sink's own, push mode
    qint64 granted = 0;         // the sink's buffer, as the server granted it
    qint64 freeAfterWrite = 0;
    bool waitingToStart = true;  // the stream plays only once it is filled
    bool playedOnce = false;     // this sink took sound after the first write
    QAudioDevice sinkDevice;
    qint64 writtenBytes = 0;     // to this sink
    qint64 playedAtRequest = 0;  // by the server's count at its last request
    qint64 requestTime = 0;      // on streamClock, ns
    QElapsedTimer streamClock;
    MixRing ring;
    OutputQueue queue;
    QPointer<QTimer> feedTimer;
    QPointer<QTimer> clock;
    QPointer<QTimer> stallCheck;
    QElapsedTimer lastProgress;  // the sink last took sound
    QElapsedTimer clockTime;
    qint64 clockFrames = 0;
    QByteArray unheard;
    std::atomic<bool> onDevice{false};
    std::atomic<qint64> queueTarget{0};
    std::atomic<int> underrunCount{0};
    std::function<void(quint64)> startObserver;
    QList<VoiceTable::Ended> ended;
    QList<quint64> started;
};
