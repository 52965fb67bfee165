#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"
#include "clipclock.h"
#include "passorigin.h"

class PictureLoop;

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
// looping clip's picture is brought to each seam of its sound, and its
// player seen to when stuck (PictureLoop).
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
    // Something of the player changed: its pictures, its end, a failure.
    void playerMoved();
    void actIfDue();
    bool loopsNow() const;
    // The clock's times count: a looping clip is to play, or a sound waits
    // for its picture to reach the screen.
    bool watching() const;
    void followClock();
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_player = nullptr;
    ClipClock m_clock;
    std::unique_ptr<PictureLoop> m_loop;
    std::shared_ptr<PassOrigin> m_origin;
    // Set for the next thing due: a cue, a release, a stuck player's check,
    // a sound that starts without a picture shown.
    QTimer m_due;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
    // The last report told as the player made it (not while its picture is
    // aside).
    ClipReport m_last;
};
