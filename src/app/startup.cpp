#include "startup.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

#include "allocatorlimits.h"
#include "backend/samplerbackend.h"
#include "dataclaim.h"
#include "frameturns.h"
#include "interfacefont.h"
#include "openglonx11.h"
#include "quitonsignal.h"
#include "store/datafolderlock.h"
#include "store/storagelayout.h"
#include "store/writablewatch.h"

int runApplication(int argc, char* argv[], const QUrl& root, const RootLoaded& rootLoaded)
{
    // First: no thread may have started yet.
    setAllocatorLimits();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Stills decode at the stage screen's size, but a format that cannot
    // decode scaled (BMP) is read whole first: room for 100 megapixels, one
    // at a time on Qt's image loading thread, instead of Qt's 128 MB.
    QImageReader::setAllocationLimit(512);
    preferEglOnX11();
    // Widget support: the native file dialogs need it.
    QApplication app(argc, argv);

#ifdef Q_OS_WIN
    SetCurrentProcessExplicitAppUserModelID(L"VELMORANTE.SAMPLER");
#endif

    QApplication::setApplicationName(QStringLiteral("VELMORANTE SAMPLER"));
    QApplication::setApplicationDisplayName(QStringLiteral("VELMORANTE SAMPLER"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("VELMORANTE"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.png")));
    substituteInterfaceFont();

    // A termination request ends the event loop normally, so the backend saves.
    quitOnTerminationSignals();

    // One running copy per data folder, held until after the backend's last
    // save; a second copy ends here, before it loads or writes anything.
    const QString dataFolder = QCoreApplication::applicationDirPath();
    DataFolderLock dataLock(StorageLayout(dataFolder).saveData());
    if (!claimDataFolder(dataLock, dataFolder))
        return 1;
    const auto lockWatch = completeClaimWhenWritable(dataLock);

    // Declared before the engine so that it outlives every QML binding.
    SamplerBackend backend;

    // The main window is transparent around its rounded frame: its scene
    // needs an alpha channel, which must be asked for before any window exists.
    QQuickWindow::setDefaultAlphaBuffer(true);
    FrameTurns::install();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("samplerBackend"), &backend);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        []() { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    engine.load(root);
    if (rootLoaded && !engine.rootObjects().isEmpty())
        rootLoaded(engine.rootObjects().constFirst());

    return app.exec();
}
