#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"
#include "cliploop.h"
#include "clipsound.h"
#include "rewindtiming.h"

// The clip player's own side: owns the media player and does everything
// that can hold a thread (loading, emptying, stopping), on a thread of its
// own, never on the interface's. It takes only the newest request: requests
// made while it was busy are passed over.
//
// The media player plays the picture only: it has no audio output, so one
// player serves a looping clip too. The clip's sound, where it is heard, is
// the interface side's (see ClipPlayer). A looping clip goes back to its
// beginning once per pass (see ClipLoop), a little ahead of its end, as
// `origin` (where the picture on the screen is) shows it (see RewindTiming).
//
// Lives on the player's thread; it shares the channel and the clip's origin:
// it reads where the picture is (`shown`, the render thread's) to time the
// rewind, and writes where the next pass is planned to begin (`next`).
class ClipWorker : public QObject
{
    Q_OBJECT

public:
    ClipWorker(std::shared_ptr<ClipChannel> channel, std::shared_ptr<ClipSound::Origin> origin);
    ~ClipWorker() override;

    // Makes the player, its pictures going to `pictures` (a sink living on a
    // thread that never waits for this one).
    void start(QVideoSink* pictures);
    // Acts on the newest request.
    void takeRequest();

signals:
    void reported(const ClipReport& report);

private:
    void load(const QUrl& source, int sourceSerial);
    void setPlaying(bool playing);
    void loopIfAtEnd();
    void rewindIfDue();
    void rewind();
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_player = nullptr;
    ClipLoop m_loop;
    std::shared_ptr<ClipSound::Origin> m_origin;
    RewindTiming m_rewindTiming;
    // Looks often for the time to go back, while a looping clip plays.
    QTimer m_rewindCheck;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
};
