#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"
#include "clipclock.h"
#include "passorigin.h"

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
// looping clip's picture goes back to its beginning once per pass (see
// ClipLoop), ahead of the sound's seam, at the time the clock sets; a player
// that is stuck is loaded anew, and one that never plays again rests and
// says why.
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

private:
    void load(const QUrl& source, int sourceSerial, bool leaving);
    void setPlaying(bool playing);
    void loopIfAtEnd();
    void actIfDue();
    void rewind();
    void reload(const QString& reason);
    void rest();
    // The player says it cannot play, and why.
    bool failing() const;
    QString failure() const;
    void followClock();
    // The clock's times count: a looping clip is to play, or a sound waits
    // for its picture to reach the screen.
    bool watching() const;
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_player = nullptr;
    ClipClock m_clock;
    std::shared_ptr<PassOrigin> m_origin;
    // Set for the clock's next rewind or check, while a looping clip plays.
    QTimer m_due;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
    // Sent back again at once after stopping at its end instead of taking
    // the rewind; not again before the pass plays or the clip is loaded anew.
    bool m_askedAgain = false;
    // Given up on until asked again, and why.
    bool m_resting = false;
    QString m_restReason;
    // The last report told as the player made it (not during a rewind).
    ClipReport m_last;
};
