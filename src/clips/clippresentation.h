#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <functional>
#include <memory>

class QQuickWindow;

// Tells when a clip's pictures reach the screen: a frame handed to the
// screen's sink counts as shown when the window that draws it swaps the
// frame it was synchronised into; with no window (or before it has one)
// when it is handed over. Each shown picture goes to `shown`, with where in
// the clip it is, when it showed, and when it was ready to be handed over
// (the steady clock's nanoseconds).
//
// Thread: made and called on the interface's thread; the window's render
// thread calls its hooks, which share only the state behind one mutex, and
// call `shown` under it (so never after close()).
class ClipPresentation
{
public:
    using Shown = std::function<void(qint64 frameUs, qint64 shownNs, qint64 readyNs)>;

    explicit ClipPresentation(Shown shown);
    ~ClipPresentation();
    ClipPresentation(const ClipPresentation&) = delete;
    ClipPresentation& operator=(const ClipPresentation&) = delete;

    void setWindow(QQuickWindow* window);
    // A frame `frameUs` into the clip, ready since `readyNs`, was handed to
    // the screen's sink.
    void handedOver(qint64 frameUs, qint64 readyNs);
    // The picture stands still or is about to show another place: frames
    // on their way to the screen count no more.
    void reset();
    // `then` is called (on the render thread) once the window has shown a
    // frame synchronised from now on: whatever changed in the scene is on
    // the screen. Replaces one still waiting.
    void whenNextFrameShown(std::function<void()> then);
    // Nothing is told from now on.
    void close();

private:
    struct Frame
    {
        qint64 frameUs = -1;  // -1: none
        qint64 readyNs = 0;
    };
    struct Shared
    {
        QMutex mutex;
        Frame handed;  // handed over, not yet synchronised
        Frame synced;  // synchronised, not yet swapped
        bool alive = true;      // `shown` may still be called
        Shown shown;
        std::function<void()> nextFrame;  // waits for a frame synchronised
        bool nextFrameSynced = false;
    };
    static void tell(Shared& shared, const Frame& frame);
    void disconnectWindow();

    std::shared_ptr<Shared> m_shared;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_synchronized;
    QMetaObject::Connection m_swapped;
};
