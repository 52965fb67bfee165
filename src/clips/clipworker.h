#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"
#include "clipclock.h"
#include "cliprecovery.h"
#include "passorigin.h"
#include "seamcue.h"

// The clip player's own side: owns the media player and does everything
// that can hold a thread (loading, emptying, stopping), on a thread of its
// own, never on the interface's. It takes only the newest request: requests
// made while it was busy are passed over.
//
// The media player plays the picture only: it has no audio output, so one
// player serves a looping clip too. The clip's sound, where it is heard, is
// the interface side's (see ClipPlayer). The clip's clock (ClipClock) is
// kept here: this thread alone publishes it in `origin`, from the requests,
// the pictures shown (taken from the channel) and the player's own
// pictures; the sound engine reads it, and tells it the sound's length. A
// looping clip's picture is brought to each seam of its sound (SeamCue): cued
// ahead of it, held, released on it. A stuck player is loaded anew, and one
// that says it cannot play after its loads rests and says why
// (ClipRecovery).
//
// Lives on the player's thread; it shares the channel and the origin it
// writes.
class ClipWorker : public QObject
{
    Q_OBJECT

public:
    ClipWorker(std::shared_ptr<ClipChannel> channel, std::shared_ptr<PassOrigin> origin);
    ~ClipWorker() override;

    // Makes the player, its pictures going to `pictures` (a sink living on a
    // thread that never waits for this one).
    void start(QVideoSink* pictures);
    // Acts on the newest request.
    void takeRequest();
    // Takes the pictures shown since the last call into the clock.
    void takeShown();

signals:
    void reported(const ClipReport& report);
    // A picture held back in the channel was released: the interface takes
    // it.
    void pictureReleased();

private:
    void load(const QUrl& source, int sourceSerial, bool leaving);
    void setPlaying(bool playing);
    void forgetLoop();
    // Something of the player changed: a looping clip's end, failure or
    // progress.
    void playerMoved();
    void takeMade();
    void actIfDue();
    void steer(qint64 nowNs);
    void cue(qint64 nowNs, qint64 seamNs);
    void release(qint64 nowNs);
    void reload(const QString& reason);
    void rest();
    // The player says it cannot play, and why.
    bool failing() const;
    QString failure() const;
    bool loopsNow() const;
    // The clock's times count: a looping clip is to play, or a sound waits
    // for its picture to reach the screen.
    bool watching() const;
    qint64 nextDueNs() const;
    void followClock();
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_player = nullptr;
    ClipClock m_clock;
    SeamCue m_cue;
    ClipRecovery m_recovery;
    std::shared_ptr<PassOrigin> m_origin;
    // Set for the next thing due: a cue, a release, a stuck player's check,
    // a sound that starts without a picture shown.
    QTimer m_due;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
    // The seam the cued picture waits for.
    qint64 m_seamNs = ClipClock::None;
    // Given up on until asked again, and why.
    bool m_resting = false;
    QString m_restReason;
    // The last report told as the player made it (not during a rewind).
    ClipReport m_last;
};
