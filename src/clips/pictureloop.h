#pragma once

#include <QMediaPlayer>
#include <QString>

#include <functional>
#include <memory>

#include "clipchannel.h"
#include "clipclock.h"
#include "cliprecovery.h"
#include "seamcue.h"

// A looping clip's picture, brought to each seam of its sound and seen to
// when its player is stuck. The sound keeps its own time (ClipClock); the
// picture is cued ahead of each seam and released on it (SeamCue), the pass
// planned on the seam as it is cued. A player that does not play the pass
// asked is loaded anew, and one that still says it cannot play after its
// loads rests, silent, and says why (ClipRecovery).
//
// Part of the clip's worker, on the player's thread: the worker hands it
// the player's news and wakes it when something is due.
class PictureLoop
{
public:
    // `released`: a picture held back in the channel was released, for the
    // interface to take.
    PictureLoop(QMediaPlayer& player, ClipChannel& channel, ClipClock& clock, std::function<void()> released);

    // Whatever was under way (a cue, a stuck player's count, a rest) is
    // over: the operator asked for something else.
    void forget();
    // No longer looping: a picture cued for its seam plays that pass once.
    void stopLooping(qint64 nowNs);
    // A picture ready since `readyNs` reached the screen at `shownNs`.
    void pictureShown(qint64 readyNs, qint64 shownNs);
    // The player made a picture, moved, ended or failed (what is due then
    // is the worker's to ask).
    void playerMoved(qint64 nowNs);
    // What is due at `nowNs`: a stuck player's load or rest, a cue, a
    // release; and when something next is (ClipClock::None: not before
    // another event).
    void act(qint64 nowNs);
    qint64 nextDueNs(qint64 nowNs) const;

    // The picture is away from the pass the sound plays (cued, sent back,
    // loaded anew): the clip plays on as far as the interface knows.
    bool pictureAside() const;
    bool resting() const { return m_resting; }
    QString restReason() const { return m_restReason; }
    bool failing() const;

private:
    QString failure() const;
    void takeMade();
    void playWithoutPictureIfDue(qint64 nowNs);
    void steer(qint64 nowNs);
    void cue(qint64 nowNs, qint64 seamNs);
    void release(qint64 nowNs);
    void reload(qint64 nowNs, const QString& reason);
    void rest();
    void releaseHeld();

    QMediaPlayer& m_player;
    ClipChannel& m_channel;
    ClipClock& m_clock;
    std::function<void()> m_released;
    SeamCue m_cue;
    ClipRecovery m_recovery;
    // The seam the cued picture waits for.
    qint64 m_seamNs = ClipClock::None;
    // Released before its cued picture was made: the player plays once it
    // is, or at this time without it (see release); None when not waiting.
    qint64 m_playByNs = ClipClock::None;
    // Given up on until asked again, and why.
    bool m_resting = false;
    QString m_restReason;
};
