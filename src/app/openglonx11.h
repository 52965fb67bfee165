#pragma once

// Has Qt reach OpenGL through EGL rather than GLX on X11 (xcb), unless the
// user chose with QT_XCB_GL_INTEGRATION. Each clip surface's video sink
// makes a GStreamer OpenGL context that shares with the window's. Under GLX
// that context is made on the X display's first screen: for a stage window
// on another X screen every attempt fails with X errors ("Xlib: sequence
// lost"), then "Could not create display context" and GStreamer criticals,
// once for each of the stage's clip surfaces as the stage opens there. An
// EGL context belongs to no X screen (GStreamer makes it without a window)
// and is made at the first attempt. Without EGL, Qt falls back to GLX. No
// effect on other platforms. Call before the application object exists.
void preferEglOnX11();
