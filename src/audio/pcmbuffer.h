#pragma once

#include <QString>
#include <atomic>
#include <vector>

// How much of a sound its buffer keeps: see PcmBuffer.
struct PcmLimits {
    qint64 wholeFrames = 5 * 60 * 48000;  // five minutes at 48 kHz
    qint64 streamFrames = 10 * 48000;
};

// The decoded PCM of one file (interleaved 16-bit at the output's rate and
// channel count), in blocks of memory that never move once written. Its
// decoder appends while voices already read it, so a sound starts as soon as
// its first frames exist; readers take no lock.
//
// A sound up to `wholeFrames` long is kept whole, to be played again from
// memory. A longer one is streamed: the decoder stays at most a few blocks
// ahead of the voices that read it, reusing the blocks they have passed, so
// that its memory stays bounded whatever its length. A sound that the
// decoder has told to be longer streams in the few blocks of `streamFrames`
// (the first of them lie alike either way, so the length may come a little
// after the first frames); one whose length is not known streams within its
// whole size once it passes it.
//
// Threads: one decoder thread writes; any thread reads frames(), state()
// and byteSize(); one output thread at a time reads the PCM (readable,
// noteReader, publishReaders).
class PcmBuffer {
public:
    enum class State { Decoding, Complete, Failed };

    static constexpr qint64 BlockFrames = 8192;

    using Limits = PcmLimits;

    explicit PcmBuffer(int channels, const Limits& limits = Limits());
    ~PcmBuffer();
    PcmBuffer(const PcmBuffer&) = delete;
    PcmBuffer& operator=(const PcmBuffer&) = delete;

    // Decoder side.
    // The sound's length as the decoder tells it, a hint only; 0 when it
    // will not be told. A sound longer than `streamFrames` is decoded past
    // them only once this was called.
    void expectFrames(qint64 frames);
    bool lengthTold() const { return expected >= 0; }
    // Appends what there is room for and returns how many frames that was:
    // fewer than given only while a streamed buffer waits for its voices to
    // move on. A piece larger than the stream room, or memory that cannot
    // be had, fails the buffer.
    qint64 append(const qint16* samples, qint64 frames);
    void finish();
    void fail(const QString& errorText);

    // Any thread.
    State state() const { return currentState.load(std::memory_order_acquire); }
    bool isDecoding() const { return state() == State::Decoding; }
    // Frames decoded so far (a streamed buffer keeps only its latest ones).
    qint64 frames() const { return written.load(std::memory_order_acquire); }
    bool isStreamed() const { return streamed.load(std::memory_order_acquire); }
    qint64 byteSize() const;
    // Once the state is Failed.
    QString errorText() const { return error; }

    // Output thread: the frames from `position` on that lie together in
    // memory, at most `maxFrames`; their count goes to `length`, 0 when they
    // are not decoded yet (or, streamed, no longer kept).
    const qint16* readable(qint64 position, qint64 maxFrames, qint64& length) const;
    // Output thread: each voice reading the buffer tells its position during
    // a render numbered `render`; publishReaders() then lets the decoder
    // reuse what lies before the earliest of them.
    void noteReader(qint64 position, quint64 render);
    void publishReaders();

private:
    // Frames the decoder may write before the voices move on.
    qint64 roomFrames() const;

    const int channelCount;
    const Limits limits;
    std::vector<qint16*> blocks;  // sized once; a block is allocated when first written
    std::atomic<qint64> slotCount;  // blocks in use: all, or the stream room's
    qint64 expected = -1;
    QString error;
    std::atomic<State> currentState{State::Decoding};
    std::atomic<qint64> written{0};
    std::atomic<qint64> readFloor{0};  // no voice reads before this frame
    std::atomic<bool> streamed{false};
    std::atomic<qint64> allocated{0};  // blocks

    // Output thread only.
    quint64 noteRender = 0;
    qint64 noteFloor = 0;
};
