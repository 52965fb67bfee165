// The application, started exactly as the product starts, that prints when
// its main window has shown its first frame and then quits normally.
#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>

#include "startup.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

int main(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    // The threaded render loop swaps on its own thread.
    static std::atomic_bool reported{false};
    return runApplication(argc, argv, mainQmlUrl(), [&sinceMain](QObject* root) {
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (!window) {
            std::printf("root is not a window\n");
            std::fflush(stdout);
            return;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&sinceMain]() {
                if (reported.exchange(true))
                    return;
                std::printf("first frame %lld ms after main\n", static_cast<long long>(sinceMain.elapsed()));
                std::fflush(stdout);
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                          Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    });
}
