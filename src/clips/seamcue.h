#pragma once

#include <QtGlobal>

#include "recentdelay.h"

// When a looping clip's picture goes back for its sound's next seam. The
// sound keeps its own time; the picture waits for it, or is cut. Ahead of
// the seam the picture is cued: the player is sent back to the clip's
// beginning and paused there, its first picture made but held back while
// the pass before's last picture stays on the screen (also where the
// picture ended before its seam: a sound longer than the picture). On the
// seam the held picture is released to the screen and the player plays.
// Where the picture lands rests on no guess of what a restart through the
// player costs: only on how long a picture takes from ready to the screen,
// a frame or so, which every picture shown tells.
//
// Pure; the steady clock's nanoseconds. The clip's worker asks it when to
// cue and when to release, and tells it what happened.
class SeamCue
{
public:
    // How far ahead of its release the picture is cued at least and at
    // most: what a cue has lately cost at its dearest (the player's first
    // picture made), and 60 ms more. The picture's last moments before the
    // seam stand still that long, and the release's lead, at most.
    static constexpr qint64 LeastLeadMs = 80;
    static constexpr qint64 MostLeadMs = 400;

    SeamCue();

    // The picture is cued at `nowNs` (sent back and paused).
    void cued(qint64 nowNs);
    // The player made a picture `clipUs` into the clip at `madeNs`: the
    // first since the cue that is the clip's first tells what the cue cost
    // (also where it came only after the release); returns that cost, or -1.
    qint64 pictureMade(qint64 clipUs, qint64 madeNs);
    // The player plays again on the seam, the picture held back released
    // to the screen.
    void released();
    // A picture ready since `readyNs` (made, or released) showed at
    // `shownNs`: every picture tells how long a released one takes.
    void pictureShown(qint64 readyNs, qint64 shownNs);
    // Neither cued nor waiting for a released picture (a new start).
    void reset();

    bool isCued() const { return m_holding; }
    // The picture cued last is made (or none is awaited): the player has
    // it, paused.
    bool cuedPictureMade() const { return m_cuedNs < 0; }
    // When to cue for the seam at `seamNs`, and when to release for it: as
    // far ahead as the pictures have lately taken from ready to the screen
    // (the median of the last few; up to 250 ms on a busy machine).
    qint64 cueAtNs(qint64 seamNs) const;
    qint64 releaseAtNs(qint64 seamNs) const;

private:
    RecentDelay m_cueCost;
    RecentDelay m_toScreen;
    bool m_holding = false;  // cued, not released yet
    qint64 m_cuedNs = -1;    // cued, the cued picture not made yet: when
};
