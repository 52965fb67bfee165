#pragma once

#include <QAudioFormat>
#include <QList>
#include <QObject>
#include <QHash>
#include <memory>

#include "pcmbuffer.h"

class PcmCache;
class QAudioDecoder;

// Decodes files into their PCM buffers, on the thread it lives on: a few at
// a time for preloading, and a file that a voice waits for at once.
class DecodeQueue : public QObject {
    Q_OBJECT
public:
    // Decodes to 16-bit PCM at the rate and channel count of outputFormat.
    DecodeQueue(const QAudioFormat& outputFormat, PcmCache& cache);

    // Runs on the queue's thread; callers elsewhere invoke it queued. A
    // buffer already waiting or being decoded is not decoded twice; an urgent
    // one that waits starts at once.
    void enqueue(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent);

private:
    struct Job {
        QString path;
        std::shared_ptr<PcmBuffer> buffer;
    };
    void start(const Job& job);
    void end(QAudioDecoder* decoder);
    bool drain(QAudioDecoder* decoder, PcmBuffer& buffer);

    const QAudioFormat format;  // of the decoded PCM
    PcmCache& cache;
    QList<Job> waiting;
    QHash<QAudioDecoder*, std::shared_ptr<PcmBuffer>> running;
};
