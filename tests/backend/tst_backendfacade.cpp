#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "backend/samplerbackend.h"
#include "backendprobe.h"

class TestBackendFacade : public QObject {
    Q_OBJECT
private slots:
    void settersEmitOnlyOnChange()
    {
        QTemporaryDir dir;
        SamplerBackend backend(dir.path(), nullptr);
        QSignalSpy mode(&backend, &SamplerBackend::settingsModeChanged);
        QSignalSpy status(&backend, &SamplerBackend::statusMessageChanged);
        backend.setSettingsMode(false);
        QCOMPARE(mode.size(), 0);
        backend.setSettingsMode(true);
        backend.setSettingsMode(false);
        QCOMPARE(mode.size(), 2);

        setStatusOf(backend, QString());
        QCOMPARE(status.size(), 0);
        setStatusOf(backend, QStringLiteral("Sample added."));
        setStatusOf(backend, QStringLiteral("Sample added."));
        setStatusOf(backend, QString());
        QCOMPARE(status.size(), 2);
    }
};

QTEST_MAIN(TestBackendFacade)
#include "tst_backendfacade.moc"
