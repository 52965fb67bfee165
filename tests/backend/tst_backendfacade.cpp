#include <QMetaProperty>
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

        // The same report twice is one change of the status line.
        backend.sendHostMessage(QStringLiteral("RIGHT"));
        QCOMPARE(status.size(), 1);
        backend.sendHostMessage(QStringLiteral("RIGHT"));
        QCOMPARE(status.size(), 1);
        backend.sendHostMessage(QStringLiteral("WRONG"));
        QCOMPARE(status.size(), 2);
        QCOMPARE(statusOf(backend), QStringLiteral("Host is not connected. Message not sent: WRONG"));
    }

    // QML may write edit mode and the host field, nothing else: a writable
    // stage or status property would let a view overwrite the backend's state.
    void onlyTwoPropertiesAreWritable()
    {
        QTemporaryDir dir;
        SamplerBackend backend(dir.path(), nullptr);
        const QMetaObject& meta = *backend.metaObject();
        QStringList writable;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            if (meta.property(i).isWritable())
                writable.append(QString::fromLatin1(meta.property(i).name()));
        }
        QCOMPARE(writable, (QStringList{"settingsMode", "savedHost"}));

        backend.sendHostMessage(QStringLiteral("RIGHT"));
        const QString status = statusOf(backend);
        QVERIFY(!backend.setProperty("statusMessage", QStringLiteral("written")));
        QVERIFY(!backend.setProperty("stageActive", true));
        QCOMPARE(statusOf(backend), status);
        QCOMPARE(backend.property("stageActive").toBool(), false);
    }
};

QTEST_MAIN(TestBackendFacade)
#include "tst_backendfacade.moc"
