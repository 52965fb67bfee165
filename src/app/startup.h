#pragma once

#include <QUrl>

#include <functional>

class QObject;

// Called with the root object once the engine has created it (not on failure).
using RootLoaded = std::function<void(QObject* root)>;

// The application's start-up: builds the application object, the backend and
// the QML engine, loads the root and runs the event loop; returns its exit code.
// A probe (a benchmark, a test) may watch the root through rootLoaded.
int runApplication(int argc, char* argv[], const QUrl& root, const RootLoaded& rootLoaded = {});

// The root the product loads.
inline QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrelo/main/Main.qml"));
}
