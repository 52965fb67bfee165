#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <atomic>
#include <memory>

#include "clipsound.h"
#include "pictureorigin.h"

class QQuickWindow;

// Tells a clip's sound where its picture is: the time, on the steady clock,
// at which the picture on the screen showed the clip's beginning (see
// PictureOrigin), published in `origin` for the sound engine to follow. A
// pass that begins anew on the screen ends the plan for it (Origin::next).
// A frame counts as shown when the window that draws it swaps the frame it
// was synchronised into; with no window (or before it has one) when it is
// handed over.
//
// Thread: made and called on the interface's thread; the window's render
// thread calls its hooks, which share only the state behind one mutex.
class ClipPresentation
{
public:
    explicit ClipPresentation(std::shared_ptr<ClipSound::Origin> origin);
    ~ClipPresentation();
    ClipPresentation(const ClipPresentation&) = delete;
    ClipPresentation& operator=(const ClipPresentation&) = delete;

    void setWindow(QQuickWindow* window);
    // A frame `frameUs` into the clip was handed to the screen's sink.
    void handedOver(qint64 frameUs);
    // The picture stands still or is about to show another place: no origin
    // until the next frame is shown.
    void reset();

private:
    struct Shared
    {
        QMutex mutex;
        PictureOrigin origin;
        qint64 handedUs = -1;   // handed over, not yet synchronised
        qint64 syncedUs = -1;   // synchronised, not yet swapped
        bool alive = true;      // the hooks' presentation still exists
        std::shared_ptr<ClipSound::Origin> published;
    };
    static void shown(Shared& shared, qint64 frameUs);
    void disconnectWindow();

    std::shared_ptr<Shared> m_shared;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_synchronized;
    QMetaObject::Connection m_swapped;
};
