#pragma once

#include <QtGlobal>

#include <limits>

#include "recentdelay.h"

// Whether a looping clip's player is stuck, and what is done about it. Each
// time the player is asked to play a new pass (released on a seam, sent
// back), the pass is expected to play: a picture of it made past the clip's
// first, or its position moving on from the beginning. Until it does:
// - a player that says it cannot play (an error, invalid media) is loaded
//   anew at once the first time, as an operator would open the clip again;
// - one that shows no sign of the pass is loaded anew after StuckMs, each
//   load in a row after twice as long as the one before, at most MostStuckMs:
//   a busy machine's slow player is waited for, and tried again and again;
//   reloads lately count as in a row (each within LatelyMs of the one
//   before, the passes between them played or not): a machine starved for
//   minutes makes its player stall again and again, and a reload there
//   costs more than the stall;
//   the wait counts from the player's last sign of life (a new picture of
//   the pass, its first too, or its position changing), and lasts at least
//   twice what passes have lately taken to play, so a slow player that is
//   getting there is not taken for a stuck one;
// - only a player that still says it cannot play after MostReloads loads in
//   a row rests (its file is broken), until the clip is asked for again.
// A pass that plays ends the count.
//
// Pure; times on the steady clock in nanoseconds, places in the clip in
// microseconds. Owned by the clip's worker.
class ClipRecovery
{
public:
    static constexpr qint64 None = std::numeric_limits<qint64>::min();
    static constexpr qint64 StuckMs = 2000;
    static constexpr qint64 MostStuckMs = 8000;
    static constexpr int MostReloads = 2;
    static constexpr qint64 LatelyMs = 30'000;

    enum class Act { Nothing, Reload, Rest };

    ClipRecovery();

    // Asked to play a new pass at `nowNs`; or loaded anew and played.
    void asked(qint64 nowNs);
    void reloaded(qint64 nowNs);
    // Nothing is asked of the player (paused, another clip, played once).
    void clear();

    // The player made a picture `frameUs` into the clip at `madeNs`.
    void made(qint64 frameUs, qint64 madeNs);
    // The player says it is `positionMs` into the clip at `nowNs`.
    void positionAt(qint64 positionMs, qint64 nowNs);

    // The pass asked last plays (or none was asked): an end the player
    // reports from now on is the new pass's.
    bool passPlays() const { return m_plays; }
    int reloads() const { return m_reloads; }
    qint64 askedNs() const { return m_askedNs; }
    // The asking, or the player's last sign of life since.
    qint64 newsNs() const { return m_newsNs; }
    // A player that stopped at its end instead of taking what was asked is
    // asked once more at once, never again and again (a clip cut short
    // would spin): true the first time for each asking.
    bool askAgain();

    // What is to be done at `nowNs`, the player `failing` or not, and when
    // the stuck player is next to be seen to (None: not before another
    // event).
    Act due(qint64 nowNs, bool failing) const;
    qint64 reloadAtNs() const;

private:
    // Could the pass asked at m_askedNs be `clipUs` in at `atNs`?
    bool ofThePass(qint64 clipUs, qint64 atNs) const;
    // The player did something for the pass at `atNs`: not stuck then.
    void news(qint64 atNs);
    void played(qint64 atNs);

    qint64 m_askedNs = None;
    // The asking, or the player's last sign of life since: the stuck wait
    // counts from here.
    qint64 m_newsNs = None;
    // The position last read since the asking (None: none yet).
    qint64 m_lastPositionMs = None;
    // From a release to its pass playing, lately.
    RecentDelay m_toPlay;
    bool m_plays = true;
    bool m_askedAgain = false;
    int m_reloads = 0;
    // Loads lately, each within LatelyMs of the one before, and the last.
    int m_lately = 0;
    qint64 m_lastReloadNs = None;
    qint64 m_lastMadeUs = -1;
    qint64 m_lastMadeNs = None;
    qint64 m_frameStepUs = 0;  // between the last two pictures made
};
