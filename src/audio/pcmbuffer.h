#pragma once

#include <QMutex>
#include <QString>
#include <atomic>
#include <vector>

// The decoded PCM of one file (interleaved 16-bit at the output's rate and
// channel count). Its decoder appends while voices already read it, so a
// sound starts as soon as its first frames exist.
class PcmBuffer {
public:
    enum class State { Decoding, Complete, Failed };

    explicit PcmBuffer(int channels);
    PcmBuffer(const PcmBuffer&) = delete;
    PcmBuffer& operator=(const PcmBuffer&) = delete;

    // Decoder side; each call locks for itself. A reservation that cannot be
    // had is skipped; an append that cannot be had fails the buffer.
    void reserveFrames(qint64 frames);
    void append(const qint16* samples, qint64 frames);
    void finish();
    void fail(const QString& errorText);

    // Reader side: hold mutex() while using these.
    QMutex& mutex() const { return lock; }
    const qint16* pcm() const { return data.data(); }
    qint64 frames() const { return qint64(data.size()) / channelCount; }
    State state() const { return currentState; }
    QString errorText() const { return error; }

    // Without the lock, for the cache's budget.
    qint64 byteSize() const { return bytes.load(std::memory_order_relaxed); }
    bool isDecoding() const;

private:
    bool reallocate(size_t capacity);
    void updateByteSize();

    const int channelCount;
    mutable QMutex lock;
    std::vector<qint16> data;
    State currentState = State::Decoding;
    QString error;
    std::atomic<qint64> bytes{0};
};
