#pragma once

#include <QtGlobal>

#include "passorigin.h"
#include "pictureorigin.h"

// A clip's clock: where its sound is to be, as one origin with a pass
// number (see PassOrigin), and where a looping clip's next seam is. Its
// inputs are events; pure, times on the steady clock.
//
// - The picture leads the first pass of each start: its shown frames give
//   the origin (PictureOrigin, the median of the last few). Where no picture
//   reaches the screen (a minimised or covered stage), the sound starts from
//   the pictures the player makes, whole, a moment after the first; the
//   first picture shown later corrects it.
// - A looping clip's sound then keeps its own time: it loops sample for
//   sample, one sound length (the period) a pass, whatever the picture
//   does. Each next pass is planned on its seam, one period after the one
//   before, and the picture is brought to it (see SeamCue); its pictures
//   never move a planned pass.
//
// Thread: one owner (the clip's worker), which alone publishes what it says.
class ClipClock
{
public:
    static constexpr qint64 None = PassOrigin::None;
    // How long after the player's first picture the sound waits for one on
    // the screen before it starts from the pictures made.
    static constexpr qint64 UnseenMs = 250;
    // The clip's sound track shorter than the picture by more than this
    // does not loop by itself: it plays once a pass, and the picture's
    // length sets the passes (a picture cut to a much shorter track would
    // lose its end).
    static constexpr qint64 SoundShortMs = 200;

    void setDurationMs(qint64 durationMs) { m_durationMs = durationMs; }
    // The clip's sound track's length (0: no sound, or not known yet).
    void setSoundLengthNs(qint64 lengthNs) { m_soundNs = lengthNs; }
    // How far a sound that loops by itself plays ahead of the published
    // origin (behind: negative), as its renderer tells for this pass: its
    // seams are that much sooner.
    void setSoundLeadNs(qint64 leadNs) { m_soundLeadNs = leadNs; }
    void setLoops(bool loops) { m_loops = loops; }
    bool loops() const { return m_loops; }
    // Whether a looping clip's sound loops by itself, and how long its pass
    // is: the sound's length where it does, else the picture's (0: not
    // known).
    bool soundLoops() const;
    qint64 periodNs() const;

    // The clip plays from `nowNs` on: its next picture shown begins a pass.
    void run(qint64 nowNs);
    // Paused, stopped, emptied, another clip or another place: no origin.
    void hold();
    // A picture `frameUs` into the clip reached the screen at `shownNs`;
    // true when it is the first of a pass on the screen.
    bool shown(qint64 frameUs, qint64 shownNs);
    // The player made a picture `frameUs` into the clip at `madeNs`, shown
    // or not.
    void made(qint64 frameUs, qint64 madeNs);
    // No picture reached the screen in time: the sound starts at `nowNs`.
    void unseen(qint64 nowNs);
    // When a sound still waiting for a picture on the screen starts without
    // one (None: not to be).
    qint64 unseenAtNs() const;

    // The seam a looping clip's picture is to be brought to, seen from
    // `nowNs`: the first pass start after the one playing that is not more
    // than half a pass gone by (a picture that late goes at once, one later
    // waits for the seam after), where the sound that loops by itself
    // really plays it; None while there is none.
    qint64 nextSeamNs(qint64 nowNs) const;
    // The pass beginning on `seamNs` is planned: published as a new pass.
    void planPass(qint64 seamNs);

    PassOrigin::Reading published() const { return {m_originNs, m_pass}; }

private:
    void publish(qint64 originNs, bool newPass);

    qint64 m_durationMs = 0;
    qint64 m_soundNs = 0;
    qint64 m_soundLeadNs = 0;
    bool m_loops = false;
    bool m_running = false;
    qint64 m_runNs = None;

    qint64 m_originNs = None;
    quint16 m_pass = 0;
    // The pass playing was planned from the sound: its pictures follow it.
    bool m_planned = false;
    // The origin came from pictures made, none shown yet.
    bool m_unseen = false;

    PictureOrigin m_picture;
    qint64 m_lastShownUs = -1;
    qint64 m_firstMadeNs = None;
};
