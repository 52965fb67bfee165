#pragma once

#include <QtGlobal>

#include <atomic>
#include <limits>

// Where a clip's picture is, for its sound to follow: the time on the steady
// clock (steadyclock.h, in nanoseconds) at which the picture showed, or is
// planned to show, the clip's beginning, tagged with the number of the pass
// it belongs to (a looping clip's passes, and each new start, count up), as
// media players tag their clocks with a serial. A new pass number tells the
// sound to begin that pass anew; the same number with another time is a
// correction of the pass it plays.
//
// Here at the root, as both the clip engine (which writes it) and the sound
// engine (which reads it) see it. One thread writes, any thread reads: both
// halves live in one lock-free word (the time to the microsecond), so a
// reader never sees the time of one pass with the number of another.
class PassOrigin
{
public:
    static constexpr qint64 None = std::numeric_limits<qint64>::min();

    struct Reading
    {
        qint64 originNs = None;
        quint16 pass = 0;
    };

    PassOrigin() = default;
    PassOrigin(qint64 originNs, quint16 pass) { publish(originNs, pass); }
    PassOrigin(const PassOrigin&) = delete;
    PassOrigin& operator=(const PassOrigin&) = delete;

    // `originNs` None: no picture to follow (paused, stopped, a new clip on
    // its way).
    void publish(qint64 originNs, quint16 pass)
    {
        m_word.store(originNs == None ? None : (originNs / 1000) * PassRange + pass, std::memory_order_release);
    }

    Reading load() const
    {
        const qint64 word = m_word.load(std::memory_order_acquire);
        if (word == None)
            return {};
        // Floor division: a time before the clock's zero stays whole.
        qint64 us = word / PassRange;
        qint64 pass = word % PassRange;
        if (pass < 0) {
            pass += PassRange;
            --us;
        }
        return {us * 1000, quint16(pass)};
    }

    // A looping clip's length, as its clock keeps it (0: not looping): the
    // sound runs from its end into its beginning by itself only where this
    // is its own length. Written by the clip's side, as the origin.
    void setLoopNs(qint64 loopNs) { m_loopNs.store(loopNs, std::memory_order_relaxed); }
    qint64 loopNs() const { return m_loopNs.load(std::memory_order_relaxed); }

    // The one thing told the other way: how long the sound that follows this
    // origin is (0: not known, or no sound), once decoded whole, so that a
    // looping clip's passes can be one sound apart. Written by the sound's
    // renderer, and forgotten by the clip's side when it loads another clip.
    void tellSoundLength(qint64 lengthNs) const { m_soundNs.store(lengthNs, std::memory_order_relaxed); }
    qint64 soundLengthNs() const { return m_soundNs.load(std::memory_order_relaxed); }

private:
    static constexpr qint64 PassRange = 1 << 16;
    static_assert(std::atomic<qint64>::is_always_lock_free);
    std::atomic<qint64> m_word{None};
    std::atomic<qint64> m_loopNs{0};
    mutable std::atomic<qint64> m_soundNs{0};
};
