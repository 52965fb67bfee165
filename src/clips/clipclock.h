#pragma once

#include <QtGlobal>

#include "passorigin.h"
#include "pictureorigin.h"
#include "restartcost.h"

// A clip's clock: where its sound is to be, as one origin with a pass
// number (see PassOrigin), and when a looping clip's picture is to go back
// to its beginning. Its inputs are events; pure, times on the steady clock.
//
// - The picture leads the first pass of each start: its shown frames give
//   the origin (PictureOrigin, the median of the last few). Where no picture
//   reaches the screen (a minimised or covered stage), the sound starts from
//   the pictures the player makes, whole, a moment after the first; the
//   first picture shown later corrects it.
// - A looping clip's sound then keeps its own time: it loops sample for
//   sample, one sound length (the period) a pass, whatever the picture does.
//   The picture is what is steered: sent back to its beginning ahead of each
//   seam by what restarts cost (RestartCost), so that its first frame lands
//   with the sound's. Its pictures never move the sound; a picture that came
//   late is brought back in step at the next seam.
// - A rewind whose pass the player never plays is not followed by another:
//   only a player that is really stuck (it says so, or makes no picture for
//   seconds while the clock runs) is loaded anew, each time after twice as
//   long; a slow picture on a busy machine is waited for.
//
// Thread: one owner (the clip's worker), which alone publishes what it says.
class ClipClock
{
public:
    static constexpr qint64 None = PassOrigin::None;
    // How long a rewind's pass may make no picture before the clip is
    // loaded anew, the first time.
    static constexpr qint64 StuckMs = 2000;
    // Loads in a row whose pass did not play, after which the clip rests.
    static constexpr int MostReloads = 2;
    // How long after the player's first picture the sound waits for one on
    // the screen before it starts from the pictures made.
    static constexpr qint64 UnseenMs = 250;

    enum class Due { Nothing, Rewind, Reload, Unseen };

    void setDurationMs(qint64 durationMs) { m_durationMs = durationMs; }
    // The clip's sound track's length (0: no sound, or not known yet): a
    // looping clip's passes are that far apart, unless the sound is shorter
    // than the picture by more than SoundShortMs (it then plays once a pass,
    // and the picture's length sets the passes).
    void setSoundLengthNs(qint64 lengthNs) { m_soundNs = lengthNs; }
    static constexpr qint64 SoundShortMs = 200;
    // How long a looping clip's pass is: its sound's length where the sound
    // loops by itself, else its picture's (0: not known).
    qint64 periodNs() const;
    bool soundLoops() const;
    void setLoops(bool loops) { m_loops = loops; }
    bool loops() const { return m_loops; }

    // The clip plays from `nowNs` on: its next picture shown begins a pass.
    void run(qint64 nowNs);
    // Paused, stopped, emptied, another clip or another place: no origin.
    void hold();
    // A picture `frameUs` into the clip reached the screen at `shownNs`.
    void shown(qint64 frameUs, qint64 shownNs);
    // The player made a picture `frameUs` into the clip at `madeNs`, shown
    // or not.
    void made(qint64 frameUs, qint64 madeNs);
    // The player was sent back to the clip's beginning at `askedNs`, for the
    // seam that comes next.
    void rewound(qint64 askedNs);
    // The clip was loaded anew at `askedNs` and plays from its beginning:
    // the same pass, its sound going on.
    void reloaded(qint64 askedNs);
    // No picture reached the screen in time: the sound starts at `nowNs`.
    void unseen(qint64 nowNs);

    PassOrigin::Reading published() const { return {m_originNs, m_pass}; }
    // Since the last rewind or load, the player has made a picture of the
    // new pass past the clip's first: an end it reports from then on is the
    // new pass's, not a late word of the pass before's.
    bool passMade() const { return m_passMade; }
    // Loads in a row whose pass has not played, and when the player was
    // last sent back or loaded.
    int reloads() const { return m_reloads; }
    qint64 askedNs() const { return m_askedNs; }
    // What is to be done at `nowNs`, and when next something is (None: not
    // before another event).
    Due due(qint64 nowNs) const;
    qint64 nextDueNs() const;
    // When a looping clip's picture is to go back for its next seam, when a
    // rewind that has not moved its picture is followed by a load, and when
    // a sound still waiting for a picture on the screen starts without one
    // (None: not to be).
    qint64 rewindAtNs() const;
    qint64 reloadAtNs() const;
    qint64 unseenAtNs() const;

private:
    qint64 dueRewindNs() const;
    void publish(qint64 originNs, bool newPass);

    qint64 m_durationMs = 0;
    qint64 m_soundNs = 0;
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
    // Rewound, and no picture of the new pass shown yet: what shows is the
    // pass before's.
    bool m_awaitingShown = false;
    qint64 m_askedNs = None;
    // The last asking was a rewind (not a load), whose cost is learned.
    bool m_learn = false;
    RestartCost m_cost;

    qint64 m_firstMadeNs = None;
    qint64 m_lastMadeUs = -1;
    bool m_passMade = true;
    int m_reloads = 0;
    qint64 m_frameStepUs = 0;  // between the last two pictures made
};
