#pragma once

#include <QtGlobal>

#include <algorithm>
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
// Here at the root, as both the clip engine and the sound engine see it.
// Each word has one writer: the clip's side writes the origin and the loop,
// the sound's renderer the sound's length and where it plays; any thread
// reads. The origin's two halves live in one lock-free word (the time to the
// microsecond), so a reader never sees the time of one pass with the number
// of another.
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
    // its way). The clip's side only.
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
    // is its own length. The clip's side only.
    void setLoopNs(qint64 loopNs) { m_loopNs.store(loopNs, std::memory_order_relaxed); }
    qint64 loopNs() const { return m_loopNs.load(std::memory_order_relaxed); }

    // The one thing told the other way, by the sound's renderer only: how
    // long the sound following this origin is, once decoded whole, with the
    // clip it is the sound of (the clip player's number for the clip it was
    // started for), so that a length told late, by a clip's sound that is
    // leaving, is never taken for the next clip's. Read for a clip: 0 where
    // nothing was told for it.
    void tellSoundLength(quint16 clip, qint64 lengthNs)
    {
        m_sound.store(std::clamp<qint64>(lengthNs, 0, MostLengthNs) * ClipRange + clip, std::memory_order_relaxed);
    }
    qint64 soundLengthNs(quint16 clip) const
    {
        const qint64 word = m_sound.load(std::memory_order_relaxed);
        return word % ClipRange == clip ? word / ClipRange : 0;
    }

    // Also the renderer's only: how far the looping sound's own time runs
    // ahead of the origin of `pass` (behind: negative). It keeps its place
    // within a few tens of milliseconds of the origin and starts whole a
    // little late, so its seams are where it is, not where the origin says.
    // Read for the clip and pass it was told for; 0 otherwise.
    void tellSoundLead(quint16 clip, quint16 pass, qint64 leadNs)
    {
        const qint64 us = std::clamp<qint64>(leadNs / 1000, std::numeric_limits<qint32>::min(),
                                             std::numeric_limits<qint32>::max());
        m_lead.store((quint64(quint32(qint32(us))) << 32) | (quint64(pass) << 16) | clip,
                     std::memory_order_relaxed);
    }
    qint64 soundLeadNs(quint16 clip, quint16 pass) const
    {
        const quint64 word = m_lead.load(std::memory_order_relaxed);
        if (quint16(word) != clip || quint16(word >> 16) != pass)
            return 0;
        return qint64(qint32(quint32(word >> 32))) * 1000;
    }

private:
    static constexpr qint64 PassRange = 1 << 16;
    static constexpr qint64 ClipRange = 1 << 16;
    // Lengths up to a day and more fit beside the clip's number.
    static constexpr qint64 MostLengthNs = std::numeric_limits<qint64>::max() / ClipRange;
    static_assert(std::atomic<qint64>::is_always_lock_free);
    std::atomic<qint64> m_word{None};
    std::atomic<qint64> m_loopNs{0};
    // Nothing told: a length of 0, which reads 0 for every clip.
    std::atomic<qint64> m_sound{0};
    std::atomic<quint64> m_lead{0};
};
