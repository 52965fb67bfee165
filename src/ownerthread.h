#pragma once

#include <QThread>

// For a QObject whose header says "Thread: the GUI thread": in a debug build,
// a call from any other thread stops at its entry point, naming it, instead
// of racing the owner somewhere later. Nothing in a release build.
#define VANTRELO_ASSERT_OWNER_THREAD() \
    Q_ASSERT_X(thread() == QThread::currentThread(), Q_FUNC_INFO, "called off the thread that owns the object")
