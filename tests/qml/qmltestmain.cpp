// Runs the tst_*.qml files of the folder given with -input against the
// module Vantrelo, linked in statically as the application links it.
#include <QtQml/qqmlextensionplugin.h>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include "fakebackend.h"
#include "frameturns.h"
#ifdef VANTRELO_HEARD_SOUND
#include "heardsound.h"
#endif
#include "interfacefont.h"
#include "testtime.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

class VantreloQmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // The application selects Basic at start-up; the kit is drawn for it.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // The views are measured in the face the application draws them in.
        substituteInterfaceFont();
        // Windows under Xvfb render in software, as the application's do.
        FrameTurns::install();
        // The views' tests run against a recording stand-in of the backend,
        // known only to this executable.
        qmlRegisterType<FakeBackend>("VantreloTest", 1, 0, "FakeBackend");
#ifdef VANTRELO_HEARD_SOUND
        // What the default output plays, for the tests of sound on stage.
        qmlRegisterType<HeardSound>("VantreloTest", 1, 0, "HeardSound");
#endif
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // What Main reads at start; the application sets the real backend.
        engine->rootContext()->setContextProperty(QStringLiteral("samplerBackend"), new FakeBackend(engine));
        // What stretches the ceiling of every wait (VantreloTestCase).
        engine->rootContext()->setContextProperty(QStringLiteral("testTimeFactor"), TestTime::factor());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(vantrelo_qml, VantreloQmlTestSetup)

#include "qmltestmain.moc"
