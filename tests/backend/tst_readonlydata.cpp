// A data folder where nothing can be saved is told on the status line at
// start, not at the first edit; what it holds still loads. The folder is made
// read-only by a mount (the tests run as root, whom permission bits do not
// stop); skipped where the test may not mount.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "backend/samplerbackend.h"
#include "audiostart.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "readonlymount.h"
#include "smalldisk.h"
#include "testtime.h"

namespace {

bool privateMounts = false;

const QString CannotSave = QStringLiteral("Changes will not be saved: the SaveData folder cannot be written.");

} // namespace

class TestReadOnlyData : public QObject {
    Q_OBJECT
private slots:
    void unwritableSaveDataToldAtStart_data()
    {
        QTest::addColumn<QString>("readOnly");  // the folder mounted read-only, relative; none when empty
        QTest::addColumn<bool>("saveDataThere");
        QTest::addColumn<QString>("status");
        QTest::newRow("writable") << QString() << true << QString();
        QTest::newRow("SaveData read-only") << QStringLiteral("SaveData") << true << CannotSave;
        QTest::newRow("data folder read-only, no SaveData") << QStringLiteral(".") << false << CannotSave;
    }

    void unwritableSaveDataToldAtStart()
    {
        QFETCH(QString, readOnly);
        QFETCH(bool, saveDataThere);
        QFETCH(QString, status);
        DataFolder data;
        data.touch(QStringLiteral("Samples/gong.wav"));
        if (saveDataThere) {
            data.writeJson(QStringLiteral("samples.json"),
                           QJsonArray{QJsonObject{{"sampleName", "Gong"}, {"samplePath", "Samples/gong.wav"}}});
        } else {
            QVERIFY(QDir(data.filePath(QStringLiteral("SaveData"))).removeRecursively());
        }
        std::unique_ptr<ReadOnlyMount> mount;
        if (!readOnly.isEmpty()) {
            if (!privateMounts)
                QSKIP("needs mounts of its own: run as root where mounting is allowed");
            mount = std::make_unique<ReadOnlyMount>(data.filePath(readOnly));
            if (!mount->isMounted())
                QSKIP("could not mount the folder read-only here");
        }
        const QStringList filesBefore = data.files();

        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(statusOf(backend), status);
        QCOMPARE(backend.samplesModel()->rowCount(), saveDataThere ? 1 : 0);
        if (mount)
            QCOMPARE(data.files(), filesBefore);
    }

    // A later message (the sound output failing at start, say) does not hide
    // the notice while it holds; once the folder can be written it goes by
    // itself, the message staying.
    void noticeStaysWhileTrue()
    {
        if (!privateMounts)
            QSKIP("needs mounts of its own: run as root where mounting is allowed");
        DataFolder data;
        auto mount = std::make_unique<ReadOnlyMount>(data.filePath(QStringLiteral("SaveData")));
        if (!mount->isMounted())
            QSKIP("could not mount the folder read-only here");
        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(statusOf(backend), CannotSave);
        // The sound output's report at start comes before the mark, not after.
        QVERIFY(waitForAudioStart(backend));

        const QString message = markStatus(backend);
        QVERIFY(message.startsWith(QStringLiteral("Host is not connected.")));
        QVERIFY2(message.endsWith(QStringLiteral(" \u00b7 ") + CannotSave), qPrintable(message));

        mount.reset();
        VANTRELO_TRY_COMPARE(statusOf(backend), message.left(message.indexOf(QStringLiteral(" \u00b7 "))));
        const QString later = markStatus(backend);
        QVERIFY2(!later.contains(CannotSave), qPrintable(later));
    }
};

int main(int argc, char* argv[])
{
    // Before any thread starts, so that every thread sees the test's mounts.
    privateMounts = SmallDisk::enterPrivateMounts();
    QGuiApplication app(argc, argv);
    TestReadOnlyData test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readonlydata.moc"
