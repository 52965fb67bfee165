/*
 * Chooses EGL for xcb's OpenGL on Linux unless the variable is already set.
 */
#include "openglonx11.h"

#include <QByteArray>
#include <QtGlobal>

void preferEglOnX11()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("xcb_egl"));
#endif
}
