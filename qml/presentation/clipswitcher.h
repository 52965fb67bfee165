#pragma once

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "videoframewatcher.h"

// Changes what a media player plays without holding the GUI thread, and
// loops a clip by itself.
//
// Emptying, stopping or re-sourcing a player holds this thread while the
// player is still loading (up to a second: its pipeline waits for this very
// thread to start the video output), while it runs (about 300 ms) and just
// after its end. Pausing is cheap at any time. So a player that must let go
// of its clip is paused at once (silent from then on) and emptied only once
// it has settled, paused on a picture or failed, and at least a moment after
// the pause; then the newest request is loaded. Requests made meanwhile only
// replace the one waiting.
//
// The player's own loop count is not used: with a sound track its loop
// sometimes never gets past the end (it keeps reporting playing, on the last
// frame). A looping clip starts again from its beginning at the end of the
// media or once its position has reached the end, whichever comes first.
//
// Lives on the GUI thread, like the player and watcher it is given.
class ClipSwitcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QMediaPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(VideoFrameWatcher* watcher READ watcher WRITE setWatcher NOTIFY watcherChanged)
    Q_PROPERTY(bool loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)

public:
    // How long a paused player is left before it is emptied (emptying it at
    // the very moment of a cut makes the incoming player fail), and how long
    // one that never settles is waited for.
    static constexpr int SettleMs = 100;
    static constexpr int GiveUpMs = 3000;

    explicit ClipSwitcher(QObject* parent = nullptr);

    QMediaPlayer* player() const { return m_player.data(); }
    void setPlayer(QMediaPlayer* player);
    VideoFrameWatcher* watcher() const { return m_watcher.data(); }
    void setWatcher(VideoFrameWatcher* watcher);
    bool loops() const { return m_loops; }
    void setLoops(bool loops);
    // A request waits for the player to let go of its clip.
    bool switching() const { return m_switching; }

    // Plays the clip from its beginning (also the clip the player holds).
    Q_INVOKABLE void play(const QUrl& url);
    // Leaves the player empty.
    Q_INVOKABLE void release();

    // Whether a player paused `sincePauseMs` ago may be emptied now.
    static bool mayLetGo(bool settled, qint64 sincePauseMs);

signals:
    void playerChanged();
    void watcherChanged();
    void loopsChanged();
    void switchingChanged();

private:
    void request(const QUrl& url);
    void tryLetGo();
    void apply();
    void setSource(const QUrl& url);
    void onMediaStatus(QMediaPlayer::MediaStatus status);
    void onPosition(qint64 position);
    void loopAtEnd();
    void setSwitching(bool switching);

    QPointer<QMediaPlayer> m_player;
    QPointer<VideoFrameWatcher> m_watcher;
    bool m_loops = false;
    bool m_switching = false;
    // The clip asked for while the player lets go; empty for none.
    QUrl m_target;
    // The player's clip has shown a picture, failed or ended.
    bool m_settled = true;
    QElapsedTimer m_sincePause;
    QTimer m_poll;
};
