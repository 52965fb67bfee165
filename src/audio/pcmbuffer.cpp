#include "pcmbuffer.h"

PcmBuffer::PcmBuffer(int channels)
    : channelCount(qMax(1, channels))
{
}

// Only the decoder's thread writes, so it may copy the samples without the
// lock; readers wait only for the swap, never for the copy of a long file.
// False, with the samples unchanged, when the memory cannot be had.
bool PcmBuffer::reallocate(size_t capacity)
{
    std::vector<qint16> moved;
    try {
        moved.reserve(qMax(capacity, data.size()));
    } catch (const std::exception&) {  // bad_alloc, or length_error beyond max_size
        return false;
    }
    moved.assign(data.begin(), data.end());
    {
        QMutexLocker locker(&lock);
        data.swap(moved);
    }
    updateByteSize();
    return true;
}

void PcmBuffer::updateByteSize()
{
    bytes.store(qint64(data.size() * sizeof(qint16)), std::memory_order_relaxed);
}

void PcmBuffer::reserveFrames(qint64 frames)
{
    const size_t wanted = size_t(qMax<qint64>(0, frames)) * size_t(channelCount);
    if (wanted > data.capacity())
        reallocate(wanted);
}

void PcmBuffer::append(const qint16* samples, qint64 frames)
{
    // Only this thread changes the state: read without the lock.
    if (frames <= 0 || currentState != State::Decoding)
        return;
    const size_t count = size_t(frames) * size_t(channelCount);
    if (data.size() + count > data.capacity() && !reallocate(qMax(data.capacity() * 2, data.size() + count))) {
        fail(QStringLiteral("Not enough memory to decode the sound"));
        return;
    }
    {
        QMutexLocker locker(&lock);
        data.insert(data.end(), samples, samples + count);
    }
    updateByteSize();
}

void PcmBuffer::finish()
{
    // A duration estimate or the doubling may have left much unused room.
    if (data.capacity() - data.size() > data.size() / 4)
        reallocate(data.size());
    QMutexLocker locker(&lock);
    if (currentState == State::Decoding)
        currentState = State::Complete;
}

void PcmBuffer::fail(const QString& errorText)
{
    std::vector<qint16> dropped;  // freed after the lock is released
    {
        QMutexLocker locker(&lock);
        if (currentState != State::Decoding)
            return;
        currentState = State::Failed;
        error = errorText;
        data.swap(dropped);
    }
    updateByteSize();
}

bool PcmBuffer::isDecoding() const
{
    QMutexLocker locker(&lock);
    return currentState == State::Decoding;
}
