#include "pcmbuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

qint64 blocksFor(qint64 frames)
{
    return qMax<qint64>(1, (frames + PcmBuffer::BlockFrames - 1) / PcmBuffer::BlockFrames);
}

} // namespace

PcmBuffer::PcmBuffer(int channels, const Limits& limits)
    : channelCount(qMax(1, channels))
    , limits(limits)
    , blocks(size_t(qMax(blocksFor(limits.wholeFrames), blocksFor(limits.streamFrames))), nullptr)
{
}

PcmBuffer::~PcmBuffer()
{
    for (qint16* block : blocks)
        delete[] block;
}

void PcmBuffer::expectFrames(qint64 frames)
{
    if (written.load(std::memory_order_relaxed) == 0)
        expected = frames;
}

qint64 PcmBuffer::roomFrames() const
{
    const qint64 end = (readFloor.load(std::memory_order_acquire) / BlockFrames + slotCount) * BlockFrames;
    return end - written.load(std::memory_order_relaxed);
}

qint64 PcmBuffer::append(const qint16* samples, qint64 frames)
{
    if (frames <= 0 || state() != State::Decoding)
        return 0;
    qint64 done = written.load(std::memory_order_relaxed);
    if (done == 0 && slotCount == 0) {
        // Decided once, before any voice reads: a known long sound streams
        // in a few blocks from the start.
        const bool longSound = expected > limits.wholeFrames;
        slotCount = longSound ? blocksFor(limits.streamFrames) : blocksFor(limits.wholeFrames);
        if (longSound)
            streamed.store(true, std::memory_order_release);
    }
    if (frames > slotCount * BlockFrames) {
        fail(QStringLiteral("Not enough memory to decode the sound"));
        return 0;
    }
    qint64 taken = 0;
    while (taken < frames) {
        const qint64 block = done / BlockFrames;
        if (block >= slotCount)
            streamed.store(true, std::memory_order_release);  // longer than it may be kept whole
        if (roomFrames() <= 0)
            break;
        qint16*& slot = blocks[size_t(block % slotCount)];
        if (!slot) {
            slot = new (std::nothrow) qint16[size_t(BlockFrames * channelCount)];
            if (!slot) {
                fail(QStringLiteral("Not enough memory to decode the sound"));
                return taken;
            }
            allocated.fetch_add(1, std::memory_order_relaxed);
        }
        const qint64 offset = done % BlockFrames;
        const qint64 count = qMin(frames - taken, BlockFrames - offset);
        std::memcpy(slot + offset * channelCount, samples + taken * channelCount,
                    size_t(count * channelCount) * sizeof(qint16));
        done += count;
        taken += count;
        written.store(done, std::memory_order_release);
    }
    return taken;
}

void PcmBuffer::finish()
{
    State decoding = State::Decoding;
    currentState.compare_exchange_strong(decoding, State::Complete, std::memory_order_acq_rel);
}

void PcmBuffer::fail(const QString& errorText)
{
    if (state() != State::Decoding)
        return;
    error = errorText;  // before the state: readers see it once they see Failed
    currentState.store(State::Failed, std::memory_order_release);
}

qint64 PcmBuffer::byteSize() const
{
    return allocated.load(std::memory_order_relaxed) * BlockFrames * channelCount * qint64(sizeof(qint16));
}

const qint16* PcmBuffer::readable(qint64 position, qint64 maxFrames, qint64& length) const
{
    const qint64 end = written.load(std::memory_order_acquire);
    if (position < 0 || position >= end || maxFrames <= 0) {
        length = 0;
        return nullptr;
    }
    const qint64 offset = position % BlockFrames;
    length = std::min({maxFrames, BlockFrames - offset, end - position});
    return blocks[size_t((position / BlockFrames) % slotCount)] + offset * channelCount;
}

void PcmBuffer::noteReader(qint64 position, quint64 render)
{
    if (noteRender != render) {
        noteRender = render;
        noteFloor = position;
    } else {
        noteFloor = qMin(noteFloor, position);
    }
}

void PcmBuffer::publishReaders()
{
    readFloor.store(noteFloor, std::memory_order_release);
}
