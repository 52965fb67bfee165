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
    // the notice while it holds, nor push it out of sight: the notice comes
    // first. Once the folder can be written it goes by itself, the message
    // staying; when it cannot again, the notice is back at once, without a
    // save to fail first.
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

        const QString line = markStatus(backend);
        QVERIFY2(line.startsWith(CannotSave + QStringLiteral(" \u00b7 ")), qPrintable(line));
        const QString message = line.mid(CannotSave.size() + 3);
        QVERIFY2(message.startsWith(QStringLiteral("Host is not connected.")), qPrintable(line));

        mount.reset();
        VANTRELO_TRY_COMPARE(statusOf(backend), message);
        const QString later = markStatus(backend);
        QVERIFY2(!later.contains(CannotSave), qPrintable(later));

        ReadOnlyMount again(data.filePath(QStringLiteral("SaveData")));
        QVERIFY(again.isMounted());
        VANTRELO_TRY_COMPARE(statusOf(backend), CannotSave + QStringLiteral(" \u00b7 ") + later);
    }

    // SaveData made read-only while the program runs: told at once, not at
    // the next save.
    void becomingReadOnlyIsToldAtOnce()
    {
        if (!privateMounts)
            QSKIP("needs mounts of its own: run as root where mounting is allowed");
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        QVERIFY(waitForAudioStart(backend));
        const QString message = markStatus(backend);
        QVERIFY2(!message.contains(CannotSave), qPrintable(message));

        ReadOnlyMount mount(data.filePath(QStringLiteral("SaveData")));
        if (!mount.isMounted())
            QSKIP("could not mount the folder read-only here");
        VANTRELO_TRY_COMPARE(statusOf(backend), CannotSave + QStringLiteral(" \u00b7 ") + message);
    }

    // A file that could not be saved and then was: the line no longer says
    // it could not.
    void savedAgainClearsCouldNotSave()
    {
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        QVERIFY(waitForAudioStart(backend));
        // A folder in the file's place (with something in it) takes no file.
        const QString blocked = data.filePath(QStringLiteral("SaveData/fixedsamples.json"));
        QFile::remove(blocked);
        QVERIFY(QDir().mkpath(QDir(blocked).filePath(QStringLiteral("in the way"))));
        backend.saveAll();
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Could not save fixedsamples.json."));

        QVERIFY(QDir(blocked).removeRecursively());
        backend.saveAll();
        VANTRELO_TRY_COMPARE(statusOf(backend), QString());
        QVERIFY(QFileInfo(blocked).isFile());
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
