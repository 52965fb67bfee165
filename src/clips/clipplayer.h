#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QThread>
#include <QUrl>
#include <QVideoSink>

#include <memory>

#include "clipchannel.h"
#include "clippresentation.h"
#include "clipsound.h"

class ClipWorker;

// The interface's stand-in for a media player whose every slow step runs off
// the interface's thread. Loading, emptying or stopping a player can hold its
// thread for a second (while the clip is loading, playing or has just
// ended); here they hold the player's own thread, and this object only
// records what is asked and passes it on.
//
// Its state follows the requests at once (a pause reads as paused, a seek as
// the new position) and the player's reports once the player has taken every
// request. Pictures arrive on a thread of their own and reach `videoSink`
// (a VideoOutput's) on this thread, only those of the clip last asked for.
//
// The media player plays the picture only. The clip's sound track is a voice
// of `sound` (none: silent), heard while the clip plays and the player is
// not muted. Paused, muted or emptied as the stage steps away from it, its
// voice ends as its picture leaves the screen, with the next frame `window`
// shows; it stops at once when the clip ends or another replaces it. The
// voice begins with the first picture on the screen (see ClipPresentation),
// also mid-clip, or from the pictures made where none reaches the screen; a
// looping clip's voice then loops by itself, and its picture is steered to
// it (see ClipClock).
//
// Lives on the interface's thread; owns the two threads.
class ClipPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool loops READ loops WRITE setLoops NOTIFY loopsChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(ClipSound* sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)
    Q_PROPERTY(QMediaPlayer::PlaybackState playbackState READ playbackState NOTIFY playbackStateChanged)
    Q_PROPERTY(QMediaPlayer::MediaStatus mediaStatus READ mediaStatus NOTIFY mediaStatusChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY hasAudioChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)

public:
    explicit ClipPlayer(QObject* parent = nullptr);
    ~ClipPlayer() override;

    QVideoSink* videoSink() const { return m_videoSink.data(); }
    void setVideoSink(QVideoSink* sink);
    bool loops() const { return m_loops; }
    void setLoops(bool loops);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    ClipSound* sound() const { return m_sound.data(); }
    void setSound(ClipSound* sound);
    QQuickWindow* window() const { return m_window.data(); }
    void setWindow(QQuickWindow* window);
    // The clip asked for; empty for none.
    QUrl source() const { return m_source; }
    // The player has not yet taken the clip asked for.
    bool switching() const { return m_switching; }
    QMediaPlayer::PlaybackState playbackState() const { return m_shown.state; }
    QMediaPlayer::MediaStatus mediaStatus() const { return m_shown.status; }
    qint64 position() const { return m_shown.position; }
    qint64 duration() const { return m_shown.duration; }
    bool hasAudio() const { return m_shown.hasAudio; }
    QString errorString() const { return m_shown.error; }

    // Plays the clip from its beginning (also the clip it holds).
    Q_INVOKABLE void play(const QUrl& url);
    // Loads the clip and leaves it paused on its first picture. A clip
    // started and paused again before it has begun to play may never move
    // again on resume (Qt 6.4 with GStreamer), so one that is to wait is
    // never started first.
    Q_INVOKABLE void cue(const QUrl& url);
    // Leaves the player empty. Its sound ends as its picture leaves the
    // screen: with the window's next frame (at most 250 ms later, should it
    // not draw), at once where no window shows it.
    Q_INVOKABLE void release();
    // Pauses a playing clip.
    Q_INVOKABLE void pause();
    // Plays on from where the clip is (from its beginning once it has ended).
    Q_INVOKABLE void resume();
    // Plays from the beginning.
    Q_INVOKABLE void restart();

signals:
    void videoSinkChanged();
    void loopsChanged();
    void mutedChanged();
    void soundChanged();
    void windowChanged();
    void sourceChanged();
    void switchingChanged();
    void playbackStateChanged();
    void mediaStatusChanged();
    void positionChanged();
    void durationChanged();
    void hasAudioChanged();
    void errorStringChanged();

private:
    template <typename Change>
    void ask(Change&& change);
    void load(const QUrl& url, bool playing);
    void onReport(const ClipReport& report);
    void deliverPicture();
    template <typename T>
    void change(T& field, const T& value, void (ClipPlayer::*changed)());
    void setSwitching(bool switching);
    void setState(QMediaPlayer::PlaybackState state);
    void setStatus(QMediaPlayer::MediaStatus status);
    void setPosition(qint64 position);
    void setDuration(qint64 duration);
    void setHasAudio(bool hasAudio);
    void setError(const QString& error);
    void leaveWithNextFrame();
    void stayOnScreen();
    void leftTheScreen();
    void followSound();
    void stopVoice();
    void pictureShown(const ShownPicture& shown);

    std::shared_ptr<ClipChannel> m_channel;
    // The player's thread, and the thread its pictures arrive on: the player
    // waits for that one at each picture, so it must never be the player's.
    QThread m_playerThread;
    QThread m_pictureThread;
    ClipWorker* m_worker = nullptr;

    QPointer<QVideoSink> m_videoSink;
    // The request as this side knows it (the channel holds the same).
    ClipRequest m_request;
    bool m_loops = false;
    bool m_muted = false;
    QUrl m_source;
    bool m_switching = false;
    // The player's state as this side shows it (its serials unused).
    ClipReport m_shown;

    QPointer<ClipSound> m_sound;
    QPointer<QQuickWindow> m_window;
    // Where the clip's sound is to be, for the voice to follow: the
    // player's thread writes the origin (its clip clock), the sound engine
    // reads it and tells it the sound's length.
    std::shared_ptr<ClipSound::Origin> m_origin;
    // Tells the worker when pictures reach the screen.
    ClipPresentation m_presentation;
    // The voice of the clip's sound (0: none).
    quint64 m_voice = 0;
    // Stepped away from (muted or paused) while its picture is on the
    // screen: the voice that plays on until the window shows the next frame
    // (0: none), and which leaving that is.
    quint64 m_leavingVoice = 0;
    int m_leaving = 0;
    // Where in the clip the picture last handed to the sink is (-1: none).
    qint64 m_lastHandedUs = -1;
    // The clip whose sound was prepared.
    QUrl m_prepared;
};
