#pragma once

#include <QtGlobal>

#include "passorigin.h"
#include "pictureorigin.h"
#include "restartcost.h"

// A clip's clock: where its sound is to be, as one origin with a pass
// number (see PassOrigin), and when a looping clip is to go back to its
// beginning. Its inputs are events; pure, times on the steady clock.
//
// - The picture leads the first pass of each start: its shown frames give
//   the origin (PictureOrigin, the median of the last few).
// - A looping clip goes back ahead of its pass's end by what restarts cost
//   (RestartCost), and its next pass is planned from that rewind: the sound
//   takes the planned pass up when its time comes, whether the picture shows
//   or not (a hidden window, a starved pipeline), so it never falls silent.
// - A planned pass's pictures correct it when they come before its sound has
//   begun, or ahead of the sound, or further behind it than sound may lead
//   unnoticed. A picture only a little late does not put the sound back: the
//   sound runs on, and the next rewind, timed from the sound, brings the
//   picture back in step.
// - A rewind whose pass the player never plays (no picture of it made, or
//   only its first) is asked again, and no next pass is asked for before:
//   the worker then loads the clip anew. Each such asking in a row waits
//   twice as long. A picture that stands still otherwise is not asked
//   again: on a starved machine the pipeline stalls now and then, and a
//   rewind then would only cut the pass.
//
// Thread: one owner (the clip's worker), which alone publishes what it says.
class ClipClock
{
public:
    static constexpr qint64 None = PassOrigin::None;
    // How late a planned pass's picture may be while its sound runs on: as
    // far as sound may lead a picture unnoticed.
    static constexpr qint64 RunOnMs = 45;
    // How long a rewind's pass may take to move (or three frames, if
    // longer) before the rewind is asked again, the first time.
    static constexpr qint64 StillMs = 600;

    enum class Due { Nothing, Rewind, Retry };

    void setDurationMs(qint64 durationMs) { m_durationMs = durationMs; }
    void setLoops(bool loops) { m_loops = loops; }
    bool loops() const { return m_loops; }

    // The clip plays from now on: its next picture shown begins a pass.
    void run();
    // Paused, stopped, emptied, another clip or another place: no origin.
    void hold();
    // A picture `frameUs` into the clip reached the screen at `shownNs`.
    void shown(qint64 frameUs, qint64 shownNs);
    // The player made a picture `frameUs` into the clip at `madeNs`, shown
    // or not.
    void made(qint64 frameUs, qint64 madeNs);
    // The player was sent back to the clip's beginning at `askedNs`: the
    // next pass is planned.
    void rewound(qint64 askedNs);

    PassOrigin::Reading published() const { return {m_originNs, m_pass}; }
    // Since the last rewind, the player has made a picture of the new pass
    // past the clip's first: an end it reports from then on is the new
    // pass's, not a late word of the pass before's.
    bool passMade() const { return m_passMade; }
    // What is to be done at `nowNs`, and when next something is (None: not
    // before another event).
    Due due(qint64 nowNs) const;
    qint64 nextDueNs() const;
    // When a looping clip is to go back for its next pass, and when a rewind
    // that has not moved its picture is to be asked again (None: not looping,
    // or unknown).
    qint64 rewindAtNs() const;
    qint64 retryAtNs() const;

private:
    qint64 dueRewindNs() const;
    void publish(qint64 originNs, bool newPass);

    qint64 m_durationMs = 0;
    bool m_loops = false;
    bool m_running = false;

    qint64 m_originNs = None;
    quint16 m_pass = 0;
    // The pass playing was planned: the sound leads it.
    bool m_planned = false;

    PictureOrigin m_picture;
    qint64 m_lastShownUs = -1;
    // Rewound, and no picture of the new pass shown yet: what shows is the
    // pass before's.
    bool m_awaitingShown = false;
    qint64 m_askedNs = None;
    RestartCost m_cost;

    qint64 m_lastMadeUs = -1;
    bool m_passMade = true;
    // Rewinds in a row whose pass did not play, up to LongestBackOff.
    int m_unplayed = 0;
    static constexpr int LongestBackOff = 3;
    qint64 m_frameStepUs = 0;  // between the last two pictures made
};
