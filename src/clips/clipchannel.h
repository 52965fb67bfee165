#pragma once

#include <QMediaPlayer>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVideoFrame>

#include <array>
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
    // Paused as the stage steps away from it: the clock runs on, for its
    // sound, until the picture has left the screen.
    bool leaving = false;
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

// A picture as the player made it: where in the clip it is, counted from
// the clip's first picture (the pipeline may stamp that one later than zero,
// by the encoder's reordering delay, where the clip's sound track begins),
// and when it was made.
struct MadePicture
{
    qint64 clipUs = -1;
    qint64 madeNs = 0;
};

// A picture that reached the screen, and when it was ready for it (made, or
// released after it was held back).
struct ShownPicture
{
    qint64 clipUs = -1;
    qint64 shownNs = 0;
    qint64 readyNs = 0;
};

// The meeting point of the interface's thread, the player's thread, the
// thread its pictures arrive on and the window's render thread. The
// interface writes the request and the player's thread takes it; the picture
// thread leaves the newest picture, tagged with the clip it belongs to, for
// the interface to pick up; the screen tells which pictures it showed, for
// the player's thread (which keeps the clip's clock) to take; the player's
// thread may hold the pictures back for a while. All members are guarded by
// the one mutex, held only to put or take; a picture is never let go under
// it.
//
// Of the pictures' type: QVideoFrame (ClipChannel), or in tests a picture
// whose letting go can be watched.
template <typename Picture>
class ClipChannelOf
{
public:
    // Shown pictures kept for the player's thread: more than a busy spell
    // of that thread brings.
    static constexpr int ShownRoom = 16;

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
    void setPictureSource(int sourceSerial)
    {
        Picture held;  // let go after the lock (see putPicture)
        QMutexLocker lock(&m_mutex);
        m_pictureSource = sourceSerial;
        m_firstStampUs = -1;
        m_made = MadePicture();
        m_holding = false;
        std::swap(m_held, held);
    }
    // Leaves a picture made at `madeNs`; true when the interface must be
    // told (it has picked up every earlier one).
    bool putPicture(const Picture& frame, qint64 madeNs)
    {
        // A picture not taken is let go after the lock: releasing a frame
        // may take a while (its buffer goes back to the pipeline), and the
        // interface waits for this lock.
        Picture untaken = frame;
        QMutexLocker lock(&m_mutex);
        qint64 clipUs = -1;
        if (frame.isValid() && frame.startTime() >= 0) {
            if (m_firstStampUs < 0)
                m_firstStampUs = frame.startTime();
            clipUs = qMax<qint64>(0, frame.startTime() - m_firstStampUs);
            m_made = {clipUs, madeNs};
        }
        // Held back: the newest waits for its release, an empty one (the
        // player sent back) is of no use.
        if (m_holding) {
            if (clipUs >= 0) {
                std::swap(m_held, untaken);
                m_heldClipUs = clipUs;
            }
            return false;
        }
        std::swap(m_picture, untaken);
        m_pictureSerial = m_pictureSource;
        m_pictureClipUs = clipUs;
        m_pictureReadyNs = madeNs;
        const bool tell = !m_picturePending;
        m_picturePending = true;
        return tell;
    }

    // A looping clip's next pass waits on its first picture for its seam:
    // the pictures made from now on are held back (the screen keeps the
    // last one handed over) until released. Set by the player's thread.
    void holdPictures()
    {
        QMutexLocker lock(&m_mutex);
        m_holding = true;
    }
    // The newest picture held back goes to the interface at `nowNs`, and
    // the pictures made from now on as well; true when the interface must
    // be told (one was held, and it has picked up every earlier one).
    bool releasePictures(qint64 nowNs)
    {
        Picture replaced;  // let go after the lock (see putPicture)
        QMutexLocker lock(&m_mutex);
        m_holding = false;
        if (!m_held.isValid())
            return false;
        replaced = std::exchange(m_picture, std::exchange(m_held, Picture()));
        m_pictureSerial = m_pictureSource;
        m_pictureClipUs = m_heldClipUs;
        m_pictureReadyNs = nowNs;
        const bool tell = !m_picturePending;
        m_picturePending = true;
        return tell;
    }
    // The newest picture, the clip it belongs to, where in the clip it is
    // (-1: no place, an empty picture) and since when it was ready.
    Picture takePicture(int* sourceSerial, qint64* clipUs, qint64* readyNs)
    {
        QMutexLocker lock(&m_mutex);
        m_picturePending = false;
        *sourceSerial = m_pictureSerial;
        *clipUs = m_pictureClipUs;
        *readyNs = m_pictureReadyNs;
        return std::exchange(m_picture, Picture());
    }
    // The newest picture the player made of the present clip.
    MadePicture lastMade() const
    {
        QMutexLocker lock(&m_mutex);
        return m_made;
    }

    // A picture reached the screen; true when the player's thread must be
    // woken (it has taken every earlier one). With no room left, it takes
    // the place of the one before.
    bool putShown(const ShownPicture& shown)
    {
        QMutexLocker lock(&m_mutex);
        if (m_shownCount == ShownRoom)
            --m_shownCount;  // the newest wins its place
        m_shown[size_t(m_shownCount++)] = shown;
        return !std::exchange(m_shownPending, true);
    }
    // The pictures shown since the last call, oldest first.
    int takeShown(std::array<ShownPicture, ShownRoom>* shown)
    {
        QMutexLocker lock(&m_mutex);
        m_shownPending = false;
        *shown = m_shown;
        return std::exchange(m_shownCount, 0);
    }

private:
    mutable QMutex m_mutex;
    ClipRequest m_request;
    bool m_takePending = false;
    int m_pictureSource = 0;
    qint64 m_firstStampUs = -1;
    Picture m_picture;
    int m_pictureSerial = 0;
    qint64 m_pictureClipUs = -1;
    qint64 m_pictureReadyNs = 0;
    bool m_picturePending = false;
    bool m_holding = false;
    Picture m_held;
    qint64 m_heldClipUs = -1;
    MadePicture m_made;
    std::array<ShownPicture, ShownRoom> m_shown{};
    int m_shownCount = 0;
    bool m_shownPending = false;
};

using ClipChannel = ClipChannelOf<QVideoFrame>;
