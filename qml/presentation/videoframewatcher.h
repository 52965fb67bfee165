#pragma once

#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

// Watches the sink of a VideoOutput and tells valid pictures from the empty
// frames that stop, seek, a new source and looping push to it (QML cannot
// read a QVideoFrame on this Qt). It can also keep the last valid picture
// on screen, and clear the output to draw nothing.
//
// Lives on the GUI thread; a frame signalled from another thread is handed
// over to it first, so the members need no lock.
class VideoFrameWatcher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
    Q_PROPERTY(bool holdLastFrame READ holdLastFrame WRITE setHoldLastFrame NOTIFY holdLastFrameChanged)

public:
    explicit VideoFrameWatcher(QObject* parent = nullptr);

    QVideoSink* videoSink() const;
    void setVideoSink(QVideoSink* sink);

    // A picture has reached the sink since the last clear() or new sink;
    // an empty frame afterwards does not reset it.
    bool hasFrame() const { return m_hasFrame; }

    bool holdLastFrame() const { return m_holdLastFrame; }
    void setHoldLastFrame(bool hold);

    // Drops the held picture and leaves the output empty.
    Q_INVOKABLE void clear();

    static bool isPicture(const QVideoFrame& frame);

signals:
    void videoSinkChanged();
    void hasFrameChanged();
    void holdLastFrameChanged();
    // A frame with a picture reached the sink (never for empty frames).
    void validFrame();

private:
    void onFrame(const QVideoFrame& frame);
    void setHasFrame(bool has);

    QPointer<QVideoSink> m_sink;
    QVideoFrame m_lastFrame;
    bool m_hasFrame = false;
    bool m_holdLastFrame = false;
    // Set while this object writes to the sink, so its own frame is ignored.
    bool m_writing = false;
};
