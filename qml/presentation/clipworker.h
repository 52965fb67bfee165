#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"

// The clip player's own side: owns the media player and its audio output and
// does everything that can hold a thread (loading, emptying, stopping), on
// a thread of its own, never on the interface's. It takes only the newest
// request: requests made while it was busy are passed over.
//
// The player's own loop count is not used: with a sound track its loop
// sometimes never gets past the end (it keeps reporting playing, on the last
// frame). A looping clip starts again from its beginning at the end of the
// media or once its position has reached the end, whichever comes first,
// its sound output attached afresh (see loopIfAtEnd()).
//
// Lives on the player's thread; it shares only the channel.
class ClipWorker : public QObject
{
    Q_OBJECT

public:
    explicit ClipWorker(std::shared_ptr<ClipChannel> channel);
    ~ClipWorker() override;

    // Makes the player, its pictures going to `pictures` (a sink living on
    // a thread that never waits for this one).
    void start(QVideoSink* pictures);
    // Acts on the newest request.
    void takeRequest();

    // A clip that has reached its end, or whose position has, while playing.
    static bool atEnd(QMediaPlayer::PlaybackState state, QMediaPlayer::MediaStatus status, qint64 position,
                      qint64 duration);
    // Resuming a paused clip with sound: its audio clock ran on while it was
    // paused, so it would resume with as much sound lost as it waited.
    // Attaching its output afresh restarts the sound with the picture. Not on
    // a silent clip: its later stop then hangs.
    static bool attachesSoundAfresh(QMediaPlayer::PlaybackState state, bool hasAudio);

signals:
    void reported(const ClipReport& report);

private:
    void load(const QUrl& source, int sourceSerial);
    void setPlaying(bool playing);
    void attachSoundAfresh();
    void loopIfAtEnd();
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
};
