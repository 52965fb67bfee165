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
    , slotCount(qint64(blocks.size()))
{
}

PcmBuffer::~PcmBuffer()
{
    for (qint16* block : blocks)
        delete[] block;
}

void PcmBuffer::expectFrames(qint64 frames)
{
    expected = frames;
}

qint64 PcmBuffer::roomFrames() const
{
    const qint64 inUse = slotCount.load(std::memory_order_relaxed);
    const qint64 end = (readFloor.load(std::memory_order_acquire) / BlockFrames + inUse) * BlockFrames;
    return end - written.load(std::memory_order_relaxed);
}

qint64 PcmBuffer::append(const qint16* samples, qint64 frames)
{
    if (frames <= 0 || state() != State::Decoding)
        return 0;
    qint64 done = written.load(std::memory_order_relaxed);
    const qint64 streamSlots = blocksFor(limits.streamFrames);
    if (frames > streamSlots * BlockFrames) {
        fail(QStringLiteral("Not enough memory to decode the sound"));
        return 0;
    }
    qint64 taken = 0;
    while (taken < frames) {
        const qint64 block = done / BlockFrames;
        // Up to here the blocks lie alike whole or streamed; from here a
        // long sound reuses the stream room. The decoder waits here until
        // it has told the length.
        if (block == streamSlots && done % BlockFrames == 0) {
            if (expected < 0)
                break;
            if (expected > limits.wholeFrames && slotCount.load(std::memory_order_relaxed) != streamSlots) {
                slotCount.store(streamSlots, std::memory_order_relaxed);
                streamed.store(true, std::memory_order_release);
            }
        }
        const qint64 inUse = slotCount.load(std::memory_order_relaxed);
        if (block >= inUse)
            streamed.store(true, std::memory_order_release);  // longer than it may be kept whole
        if (roomFrames() <= 0)
            break;
        qint16*& slot = blocks[size_t(block % inUse)];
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
    // A streamed buffer may have reused the blocks before its readers'
    // floor: a voice sent back there (to follow a picture) hears nothing.
    const bool reused = isStreamed() && position < readFloor.load(std::memory_order_acquire);
    if (position < 0 || position >= end || maxFrames <= 0 || reused) {
        length = 0;
        return nullptr;
    }
    const qint64 offset = position % BlockFrames;
    length = std::min({maxFrames, BlockFrames - offset, end - position});
    // The slot count is read after the frames: it changed, if at all, before
    // the frames beyond the stream room were written.
    return blocks[size_t((position / BlockFrames) % slotCount.load(std::memory_order_relaxed))] + offset * channelCount;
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
