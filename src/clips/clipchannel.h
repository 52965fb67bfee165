#pragma once

#include <QMediaPlayer>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVideoFrame>

#include <atomic>
#include <utility>

// What the interface asks of a clip player. Each field group carries a serial
// raised at every request, so the player's thread acts once on each request
// and only on the newest one.
struct ClipRequest
{
    int version = 0;       // raised by every change
    int sourceSerial = 0;  // a new clip (also the same clip again) or emptying
    QUrl source;
    int playSerial = 0;    // a play or a pause
    bool playing = false;
    int seekSerial = 0;
    qint64 seekTo = 0;
    bool loops = false;
};

// What the player's thread reports back: its state, and which request and
// clip that state belongs to.
struct ClipReport
{
    int version = 0;
    int sourceSerial = 0;
    QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
    qint64 position = 0;
    qint64 duration = 0;
    bool hasAudio = false;
    QString error;
};
Q_DECLARE_METATYPE(ClipReport)

// The meeting point of the interface's thread, the player's thread and the
// thread its pictures arrive on. The interface writes the request and the
// player's thread takes it; the picture thread leaves the newest picture,
// tagged with the clip it belongs to, for the interface to pick up. Every
// member is guarded by the one mutex but the clip the pictures belong to
// (`m_pictureSource`), an atomic: the player's thread sets it and the picture
// thread reads it, neither waiting for the interface.
class ClipChannel
{
public:
    // Replaces the request; true when the player's thread must be woken (it
    // has taken every earlier one).
    bool ask(const ClipRequest& request)
    {
        QMutexLocker lock(&m_mutex);
        m_request = request;
        const bool wake = !m_takePending;
        m_takePending = true;
        return wake;
    }
    ClipRequest take()
    {
        QMutexLocker lock(&m_mutex);
        m_takePending = false;
        return m_request;
    }
    // Whether a newer clip has been asked for than `sourceSerial`.
    bool overtaken(int sourceSerial) const
    {
        QMutexLocker lock(&m_mutex);
        return m_request.sourceSerial != sourceSerial;
    }

    // The clip whose pictures arrive from now on (set by the player's thread
    // once the previous clip is gone).
    void setPictureSource(int sourceSerial) { m_pictureSource.store(sourceSerial); }
    // Leaves a picture; true when the interface must be told (it has picked
    // up every earlier one).
    bool putPicture(const QVideoFrame& frame)
    {
        QMutexLocker lock(&m_mutex);
        m_picture = frame;
        m_pictureSerial = m_pictureSource.load();
        const bool tell = !m_picturePending;
        m_picturePending = true;
        return tell;
    }
    QVideoFrame takePicture(int* sourceSerial)
    {
        QMutexLocker lock(&m_mutex);
        m_picturePending = false;
        *sourceSerial = m_pictureSerial;
        return std::exchange(m_picture, QVideoFrame());
    }

private:
    mutable QMutex m_mutex;
    ClipRequest m_request;
    bool m_takePending = false;
    std::atomic<int> m_pictureSource{0};
    QVideoFrame m_picture;
    int m_pictureSerial = 0;
    bool m_picturePending = false;
};
