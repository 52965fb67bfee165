#pragma once

#include <QAudioBuffer>
#include <QAudioFormat>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <memory>

#include "pcmbuffer.h"

class PcmCache;
class QAudioDecoder;
class QTimer;

// Decodes files into their PCM buffers, on the thread it lives on: a few at
// a time for preloading, and a file that a voice waits for at once. A
// streamed sound is decoded only as far as its buffer has room: the decoder
// waits meanwhile (it holds only a few pieces of its own), and goes on as
// the voices play. A decoding that nobody waits for any more is dropped.
class DecodeQueue : public QObject {
    Q_OBJECT
public:
    // Decodes to 16-bit PCM at the rate and channel count of outputFormat.
    DecodeQueue(const QAudioFormat& outputFormat, PcmCache& cache);
    ~DecodeQueue() override;

    // Runs on the queue's thread; callers elsewhere invoke it queued. A
    // buffer already waiting or being decoded is not decoded twice; an urgent
    // one that waits starts at once.
    void enqueue(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent);

    // For tests: decodings running or waiting.
    int jobCount() const { return int(running.size() + waiting.size()); }

private:
    struct Job {
        QString path;
        std::shared_ptr<PcmBuffer> buffer;  // held here only, so that use_count tells who else waits
        QAudioBuffer piece;                 // read from the decoder, not all appended yet
        qint64 pieceDone = 0;               // frames of it appended
        bool decoderDone = false;           // the decoder has handed over everything
        bool cacheTold = false;             // the cache knows the file streams
        QElapsedTimer started;              // running since
    };
    void start(const QString& path, const std::shared_ptr<PcmBuffer>& buffer);
    void feed(QAudioDecoder* decoder);
    void end(QAudioDecoder* decoder);
    void resumeWaiting();

    const QAudioFormat format;  // of the decoded PCM
    PcmCache& cache;
    QList<Job> waiting;
    QHash<QAudioDecoder*, Job> running;
    QTimer* resume = nullptr;  // runs while a streamed sound waits for room
};
