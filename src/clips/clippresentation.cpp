/*
 * Tracks each picture from hand-over to the screen behind one mutex. handedOver stores the frame,
 * the render thread's afterSynchronizing hook moves it to synced, and its frameSwapped hook
 * reports it through tell and runs any waiting nextFrame callback. With no window, a handed frame
 * is told at once. disconnectWindow and reset drop pending frames, and close clears alive so tell
 * stays silent afterwards.
 */
#include "clippresentation.h"

#include <QQuickWindow>

#include "steadyclock.h"

ClipPresentation::ClipPresentation(Shown shown)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->shown = std::move(shown);
}

ClipPresentation::~ClipPresentation()
{
    close();
}

void ClipPresentation::close()
{
    disconnectWindow();
    QMutexLocker lock(&m_shared->mutex);
    // Taking the mutex waits for any render-thread hook already running, so no hook can call shown
    // once close has returned.
    m_shared->alive = false;
}

void ClipPresentation::setWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    disconnectWindow();
    m_window = window;
    if (!window)
        return;
    // The render thread's hooks hold the state, not this object: a frame
    // being drawn while this object goes finds it still there.
    const std::shared_ptr<Shared> shared = m_shared;
    m_synchronized = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [shared] {
            QMutexLocker lock(&shared->mutex);
            // Only a frame handed since the last synchronisation replaces synced; a sync with
            // nothing new keeps the frame still waiting for its swap.
            if (shared->handed.frameUs >= 0)
                shared->synced = std::exchange(shared->handed, Frame());
            // The callback is armed only by a sync after it was set, because whenNextFrameShown
            // clears the flag; a swap of an earlier-synchronised frame therefore never runs it.
            shared->nextFrameSynced = bool(shared->nextFrame);
        },
        Qt::DirectConnection);
    m_swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [shared] {
            QMutexLocker lock(&shared->mutex);
            if (shared->synced.frameUs >= 0)
                tell(*shared, std::exchange(shared->synced, Frame()));
            // std::exchange empties nextFrame before calling it, so it runs once.
            if (shared->nextFrameSynced && shared->alive)
                std::exchange(shared->nextFrame, {})();
            shared->nextFrameSynced = false;
        },
        Qt::DirectConnection);
}

void ClipPresentation::disconnectWindow()
{
    QObject::disconnect(m_synchronized);
    QObject::disconnect(m_swapped);
    QMutexLocker lock(&m_shared->mutex);
    // Frames pending from the old window are dropped, so they are never told against another
    // window's swaps.
    m_shared->handed = Frame();
    m_shared->synced = Frame();
    m_shared->nextFrame = {};
}

void ClipPresentation::handedOver(qint64 frameUs, qint64 readyNs)
{
    if (frameUs < 0)
        return;
    QMutexLocker lock(&m_shared->mutex);
    // With no window nothing swaps, so the hand-over itself counts as shown.
    if (m_window)
        m_shared->handed = {frameUs, readyNs};
    else
        tell(*m_shared, {frameUs, readyNs});
}

void ClipPresentation::whenNextFrameShown(std::function<void()> then)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->nextFrame = std::move(then);
    m_shared->nextFrameSynced = false;
}

void ClipPresentation::reset()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->handed = Frame();
    m_shared->synced = Frame();
}

void ClipPresentation::tell(Shared& shared, const Frame& frame)
{
    if (shared.alive && shared.shown)
        shared.shown(frame.frameUs, steadyNowNs(), frame.readyNs);
}
