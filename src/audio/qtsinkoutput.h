#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>

#include "mixring.h"
#include "outputqueue.h"
#include "soundoutput.h"

class QIODevice;
class QTimer;
class VoiceTable;

// The portable output: one Qt audio sink in push mode on a device, fed from
// the voice table on the thread it lives on. Every few milliseconds it mixes
// what the sink's queue lacks of its target (OutputQueue) and writes it at
// once, so a new sound waits behind that small queue only; a small ring
// keeps what was mixed and not yet taken.
//
// A sink ends one way only (endSink): stopped, cut off and kept, never
// deleted. Qt 6.4's sink runs the event loop from its destructor, which
// crashes at the end of a thread and re-enters this object during the run;
// a stopped sink holds no stream, so keeping it costs little.
class QtSinkOutput : public SoundOutput {
    Q_OBJECT
public:
    QtSinkOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent = nullptr);
    ~QtSinkOutput() override;

    // Opens a stream on the device and starts feeding it; false when the
    // device takes none now. It fails (failed) when its device or its
    // server goes away, and is closed then.
    bool open(const QAudioDevice& device) override;
    void close() override;
    bool isOpen() const override { return sink != nullptr; }
    QString destination() const override;

    bool isPlaying() const override { return sounding.load(); }
    // The queue target now, and how often the sink ran dry.
    qint64 delayMicroseconds() const override { return queueTarget.load(); }
    int underruns() const override { return underrunCount.load(); }

private:
    void fail(const QString& reason);
    bool openSink();
    void endSink();
    void restartSink();
    void feed();
    qint64 writeFromRing(qint64 bytes);
    void mixIntoRing(qint64 bytes);
    void sinkRanDry();

    VoiceTable& voices;
    const QAudioFormat format;
    QAudioDevice device;
    QPointer<QAudioSink> sink;
    QPointer<QIODevice> input;  // the sink's own, push mode
    QList<QAudioSink*> ended;   // see the class comment
    qint64 granted = 0;         // the sink's buffer, as the server granted it
    qint64 freeAfterWrite = 0;
    bool waitingToStart = true;  // the stream plays only once it is filled
    bool playedOnce = false;     // this sink took sound after the first write
    qint64 writtenBytes = 0;     // to this sink
    qint64 playedAtRequest = 0;  // by the server's count at its last request
    qint64 requestTime = 0;      // on streamClock, ns
    qint64 lastFeed = 0;         // on streamClock, ns
    QElapsedTimer streamClock;
    QElapsedTimer lastProgress;  // the sink last took sound
    int stallRestarts = 0;       // new streams since the sink last took sound
    MixRing ring;
    OutputQueue queue;
    QTimer* feedTimer = nullptr;
    std::atomic<bool> sounding{false};
    std::atomic<qint64> queueTarget{0};
    std::atomic<int> underrunCount{0};
};
