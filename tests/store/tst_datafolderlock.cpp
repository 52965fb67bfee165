// One program per data folder: a live holder keeps the folder, a dead one
// never does, also when its process id now names a running copy of this
// program; a folder that cannot hold a lock does not stop the start.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "readonlymount.h"
#include "smalldisk.h"
#include "storetesthelpers.h"
#include "store/datafolderlock.h"

using Claim = DataFolderLock::Claim;

namespace {

bool privateMounts = false;

// What a killed run leaves: its lock file without the operating system's
// lock, naming a process id that is gone, or that now names a running
// process of this very program (this one), as after the id went to a new copy.
void leaveDeadLock(const QString& saveData, bool idReused)
{
    QByteArray leftOver;
    {
        DataFolderLock killed(saveData);
        QCOMPARE(killed.claim(), Claim::Held);
        leftOver = readFile(killed.fileName());
    }
    if (!idReused)
        leftOver.replace(0, leftOver.indexOf('\n'), "999999999");  // above any process id
    QVERIFY(writeFile(QDir(saveData).filePath(QStringLiteral("instance.lock")), leftOver));
}

} // namespace

class TestDataFolderLock : public QObject {
    Q_OBJECT
private slots:
    void liveHolderKeepsTheFolder()
    {
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));  // made by the claim
        std::optional<DataFolderLock> first(std::in_place, saveData);
        QCOMPARE(first->claim(), Claim::Held);
        const QByteArray held = readFile(first->fileName());

        DataFolderLock second(saveData);
        QCOMPARE(second.claim(), Claim::InUse);
        QCOMPARE(second.holderProcessId(), QCoreApplication::applicationPid());
        QCOMPARE(readFile(first->fileName()), held);

        first.reset();
        QVERIFY(!QFileInfo::exists(second.fileName()));
        QCOMPARE(second.claim(), Claim::Held);
    }

    void deadHolderNeverBlocks_data()
    {
        QTest::addColumn<bool>("idReused");
        QTest::newRow("process gone") << false;
        QTest::newRow("process id reused by this program") << true;
    }

    void deadHolderNeverBlocks()
    {
        QFETCH(bool, idReused);
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));
        leaveDeadLock(saveData, idReused);
        if (QTest::currentTestFailed())
            return;

        DataFolderLock next(saveData);
        QCOMPARE(next.claim(), Claim::Held);
        QCOMPARE(next.holderProcessId(), QCoreApplication::applicationPid());
    }

    void folderThatCannotHoldTheLock()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("SaveData"));
        QVERIFY(writeFile(notAFolder, "a file where the folder should be"));
        DataFolderLock lock(notAFolder);
        QCOMPARE(lock.claim(), Claim::Unavailable);
    }

    // A read-only folder, also one that still holds the lock of a run killed
    // before it became read-only: nothing can be locked, nor saved, there.
    void readOnlyFolderDoesNotStopTheStart_data()
    {
        QTest::addColumn<bool>("deadLock");
        QTest::newRow("no lock file") << false;
        QTest::newRow("lock of a killed run") << true;
    }

    void readOnlyFolderDoesNotStopTheStart()
    {
        QFETCH(bool, deadLock);
        if (!privateMounts)
            QSKIP("needs mounts of its own: run as root where mounting is allowed");
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));
        QVERIFY(QDir().mkpath(saveData));
        if (deadLock)
            leaveDeadLock(saveData, true);
        if (QTest::currentTestFailed())
            return;
        ReadOnlyMount readOnly(saveData);
        if (!readOnly.isMounted())
            QSKIP("could not mount the folder read-only here");

        DataFolderLock lock(saveData);
        QCOMPARE(lock.claim(), Claim::Unavailable);
    }
};

int main(int argc, char* argv[])
{
    // Before any thread starts, so that every thread sees the test's mounts.
    privateMounts = SmallDisk::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestDataFolderLock test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafolderlock.moc"
