#include "clippresentation.h"

#include <QQuickWindow>

#include "steadyclock.h"

ClipPresentation::ClipPresentation(std::shared_ptr<ClipSound::Origin> origin)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->published = std::move(origin);
}

ClipPresentation::~ClipPresentation()
{
    disconnectWindow();
    QMutexLocker lock(&m_shared->mutex);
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
            if (shared->handedUs >= 0)
                shared->syncedUs = std::exchange(shared->handedUs, -1);
        },
        Qt::DirectConnection);
    m_swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [shared] {
            QMutexLocker lock(&shared->mutex);
            if (shared->alive && shared->syncedUs >= 0)
                shown(*shared, std::exchange(shared->syncedUs, -1));
        },
        Qt::DirectConnection);
}

void ClipPresentation::disconnectWindow()
{
    QObject::disconnect(m_synchronized);
    QObject::disconnect(m_swapped);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->handedUs = -1;
    m_shared->syncedUs = -1;
}

void ClipPresentation::handedOver(qint64 frameUs)
{
    if (frameUs < 0)
        return;
    QMutexLocker lock(&m_shared->mutex);
    if (m_window)
        m_shared->handedUs = frameUs;
    else
        shown(*m_shared, frameUs);
}

void ClipPresentation::reset()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->handedUs = -1;
    m_shared->syncedUs = -1;
    m_shared->origin.reset();
    m_shared->published->shown.store(PictureOrigin::None, std::memory_order_release);
    m_shared->published->next.store(PictureOrigin::None, std::memory_order_release);
}

void ClipPresentation::shown(Shared& shared, qint64 frameUs)
{
    shared.published->shown.store(shared.origin.shown(frameUs, steadyNowNs()), std::memory_order_release);
    if (shared.origin.frames() == 1)
        shared.published->next.store(PictureOrigin::None, std::memory_order_release);
}
