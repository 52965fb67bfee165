// One program per data folder: a live holder keeps the folder, a dead one
// never does, also when its process id now names a running copy of this
// program.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "storetesthelpers.h"
#include "store/datafolderlock.h"

using Claim = DataFolderLock::Claim;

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

    // What a killed run leaves: its lock file without the operating
    // system's lock. Its process id names no process any more, or a running
    // process of this very program (this one), as after the id went to a new
    // copy: either way the next start takes the folder.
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
        QByteArray leftOver;
        {
            DataFolderLock killed(saveData);
            QCOMPARE(killed.claim(), Claim::Held);
            leftOver = readFile(killed.fileName());
        }
        if (!idReused)
            leftOver.replace(0, leftOver.indexOf('\n'), "999999999");  // above any process id
        QVERIFY(writeFile(QDir(saveData).filePath(QStringLiteral("instance.lock")), leftOver));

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
};

QTEST_GUILESS_MAIN(TestDataFolderLock)
#include "tst_datafolderlock.moc"
