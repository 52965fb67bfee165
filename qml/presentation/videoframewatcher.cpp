/*
 * Judges each frame the sink reports, on the GUI thread. A picture is kept as the last frame and
 * announced; an empty frame can be replaced by the kept picture. Writes of its own to the sink
 * come straight back to onFrame through the direct connection, and m_writing marks them so they
 * are ignored.
 */
#include "videoframewatcher.h"

#include <QThread>
#include <QVideoSink>

VideoFrameWatcher::VideoFrameWatcher(QObject* parent)
    : QObject(parent)
{
}

QVideoSink* VideoFrameWatcher::videoSink() const
{
    return m_sink.data();
}

void VideoFrameWatcher::setVideoSink(QVideoSink* sink)
{
    if (m_sink == sink)
        return;
    if (m_sink)
        disconnect(m_sink, nullptr, this, nullptr);
    m_sink = sink;
    // A new sink starts with no picture, so a frame of the old sink is never held over onto it.
    m_lastFrame = QVideoFrame();
    setHasFrame(false);
    if (m_sink) {
        // Direct: the frame is judged before anything else sees the sink's
        // state, and a held frame goes back before the next paint.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoFrameWatcher::onFrame,
                Qt::DirectConnection);
    }
    emit videoSinkChanged();
}

void VideoFrameWatcher::setHoldLastFrame(bool hold)
{
    if (m_holdLastFrame == hold)
        return;
    m_holdLastFrame = hold;
    emit holdLastFrameChanged();
}

void VideoFrameWatcher::clear()
{
    m_lastFrame = QVideoFrame();
    if (m_sink) {
        m_writing = true;
        m_sink->setVideoFrame(QVideoFrame());
        m_writing = false;
    }
    setHasFrame(false);
}

bool VideoFrameWatcher::isPicture(const QVideoFrame& frame)
{
    return frame.isValid() && !frame.size().isEmpty();
}

void VideoFrameWatcher::onFrame(const QVideoFrame& frame)
{
    if (thread() != QThread::currentThread()) {
        // A sink fed from a decoder thread: judge the frame where QML lives.
        QMetaObject::invokeMethod(this, [this, frame] { onFrame(frame); }, Qt::QueuedConnection);
        return;
    }
    // Its own write re-enters here; ignoring it keeps clear()'s empty frame from being replaced by
    // the held picture, and the held frame from being judged again.
    if (m_writing)
        return;
    if (isPicture(frame)) {
        m_lastFrame = frame;
        setHasFrame(true);
        emit validFrame();
        return;
    }
    if (m_holdLastFrame && m_lastFrame.isValid() && m_sink) {
        m_writing = true;
        m_sink->setVideoFrame(m_lastFrame);
        m_writing = false;
    }
}

void VideoFrameWatcher::setHasFrame(bool has)
{
    if (m_hasFrame == has)
        return;
    m_hasFrame = has;
    emit hasFrameChanged();
}
