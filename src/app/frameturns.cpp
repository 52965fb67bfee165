#include "frameturns.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <atomic>

namespace {

QMutex frameTurn;
// Per render thread: inside a frame that ends with afterFrameEnd (a grab
// renders without one), and whether this thread holds the turn.
thread_local bool inFrame = false;
thread_local bool holdsTurn = false;

// Mesa's software rasterisers name themselves in the renderer string.
bool isSoftwareRasteriser(QByteArrayView renderer)
{
    return renderer.contains("llvmpipe") || renderer.contains("softpipe");
}

// -1 until a render thread has read its renderer's name.
std::atomic<int> softwareRendering{-1};

// Called on a render thread, where its context is current from the frame
// before or from its creation.
bool rendersInSoftware()
{
    const int known = softwareRendering.load(std::memory_order_relaxed);
    if (known >= 0)
        return known == 1;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return true; // not known yet: taking turns is safe either way
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    const bool software = isSoftwareRasteriser(QByteArrayView(name ? name : ""));
    softwareRendering.store(software ? 1 : 0, std::memory_order_relaxed);
    return software;
}

} // namespace

void FrameTurns::install()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    auto* turns = new FrameTurns(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(turns);
}

bool FrameTurns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceCreated) {
        if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
            const auto onRenderThread = Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection);
            connect(window, &QQuickWindow::beforeFrameBegin, this, &FrameTurns::openFrame, onRenderThread);
            connect(window, &QQuickWindow::afterRendering, this, &FrameTurns::takeTurn, onRenderThread);
            connect(window, &QQuickWindow::afterFrameEnd, this, &FrameTurns::closeFrame, onRenderThread);
        }
    }
    return false;
}

void FrameTurns::openFrame()
{
    inFrame = true;
}

// The turn covers the end of the frame only (the recorded drawing and the
// swap), not its synchronisation, which the GUI thread waits for.
void FrameTurns::takeTurn()
{
    if (!inFrame || holdsTurn || !rendersInSoftware())
        return;
    frameTurn.lock();
    holdsTurn = true;
}

void FrameTurns::closeFrame()
{
    inFrame = false;
    if (!holdsTurn)
        return;
    holdsTurn = false;
    frameTurn.unlock();
}
