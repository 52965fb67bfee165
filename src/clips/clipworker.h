#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"

// The clip player's own side: owns the media players and their audio
// outputs and does everything that can hold a thread (loading, emptying,
// stopping), on a thread of its own, never on the interface's. It takes only
// the newest request: requests made while it was busy are passed over.
//
// The player's own loop count is not used: with a sound track its loop
// sometimes never gets past the end (it keeps reporting playing, on the last
// frame), and after its seek back the sound does not come back. A looping
// clip with sound is played by two players in turn: the one waiting on its
// first picture starts shortly before the other's end, as long before as its
// sound takes to reach the output, and its pictures are shown from its first
// one on; the one that ended then goes back to its first picture and waits.
// A clip without sound, or one whose second player is not ready yet, starts
// again from its beginning at the end of the media or once its position has
// reached the end, whichever comes first.
//
// Lives on the player's thread; it shares only the channel.
class ClipWorker : public QObject
{
    Q_OBJECT

public:
    explicit ClipWorker(std::shared_ptr<ClipChannel> channel);
    ~ClipWorker() override;

    // Makes the two players, their pictures going to `pictures` and
    // `standbyPictures` (sinks living on a thread that never waits for this
    // one).
    void start(QVideoSink* pictures, QVideoSink* standbyPictures);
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
    // How long, in ms, until the waiting player of a looping clip is to
    // start, at `position` of `duration`; -1 while that is still further off
    // than the next report of the position.
    static qint64 handOverDelay(qint64 position, qint64 duration);

signals:
    void reported(const ClipReport& report);

private:
    QMediaPlayer* player() const { return m_players[m_current]; }
    QMediaPlayer* standby() const { return m_players[1 - m_current]; }
    void load(const QUrl& source, int sourceSerial);
    void setPlaying(bool playing);
    void attachSoundAfresh(int player);
    void prepareStandby();
    void releaseStandby();
    bool standbyReady() const;
    void scheduleHandOver();
    void handOver();
    void finishHandOver();
    // Back to the first picture, waiting.
    void rewind(QMediaPlayer* waiting);
    void loopIfAtEnd();
    void reportSoon();
    void report();

    std::shared_ptr<ClipChannel> m_channel;
    QMediaPlayer* m_players[2] = {nullptr, nullptr};
    QAudioOutput* m_outputs[2] = {nullptr, nullptr};
    // The player on screen; the other waits for the next pass of a looping
    // clip with sound, or is empty.
    int m_current = 0;
    // The waiting player has started; the one on screen plays its end.
    bool m_handingOver = false;
    QTimer* m_handOverTimer = nullptr;
    // The request as last acted on.
    ClipRequest m_applied;
    bool m_reportPending = false;
};
