#pragma once

#include <QUrl>

// The application's start-up: builds the application object, the backend and
// the QML engine, loads the root and runs the event loop; returns its exit code.
int runApplication(int argc, char* argv[], const QUrl& root);

// The root the product loads.
inline QUrl mainQmlUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrelo/main/Main.qml"));
}
