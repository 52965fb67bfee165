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
// still end after their length.
class OutputWorker : public QObject {
    Q_OBJECT
public:
    OutputWorker(VoiceTable& voices, const QAudioDevice& device, const QAudioFormat& format);
    ~OutputWorker() override;

    // Runs on the output thread.
    void start();
    void setStartObserver(const std::function<void(quint64)>& observer);

    // Any thread.
    bool isOnDevice() const { return onDevice.load(); }

    // Hands `bytes` bytes of mixed sound to whoever pulls them.
    qint64 render(char* data, qint64 bytes);

signals:
    void voiceEnded(quint64 voice, bool failed, const QString& errorText);

private:
    void startClock();
    void advanceClock();

    VoiceTable& voices;
    const QAudioDevice device;
    const QAudioFormat format;
    QPointer<QAudioSink> sink;
    QPointer<QIODevice> source;
    QPointer<QTimer> clock;
    QElapsedTimer clockTime;
    qint64 clockFrames = 0;
    QByteArray unheard;
    std::atomic<bool> onDevice{false};
    std::function<void(quint64)> startObserver;
    QList<VoiceTable::Ended> ended;
    QList<quint64> started;
};
