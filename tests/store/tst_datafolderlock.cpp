// One program per data folder: a live holder keeps the folder, a dead one
// never does, whatever its lock file names or holds; a folder that cannot
// hold a lock does not stop the start. Lock files in states no run leaves,
// and a start's outcome on each, are tried with the real program
// (tests/app/second_copy_test.sh).
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <unistd.h>

#include "readonlymount.h"
#include "smalldisk.h"
#include "storetesthelpers.h"
#include "store/datafolderlock.h"
#include "store/datafolderlock_p.h"

using Claim = DataFolderLock::Claim;

namespace {

bool privateMounts = false;

constexpr qint64 OneGiB = qint64(1) << 30;

QByteArray processIdLine()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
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
        QCOMPARE(readFile(first->fileName()), processIdLine());

        DataFolderLock second(saveData);
        QCOMPARE(second.claim(), Claim::InUse);
        QCOMPARE(second.holderProcessId(), QCoreApplication::applicationPid());
        QCOMPARE(readFile(first->fileName()), processIdLine());

        // Released by closing, never by removing the file.
        first.reset();
        QVERIFY(QFileInfo(second.fileName()).isFile());
        QCOMPARE(second.claim(), Claim::Held);
    }

    // Linux's list of locks, as a second start reads it to name the holder:
    // only a flock held by that process on that very file (device and inode
    // number) names it. The file asked about is inode 131 on device 253:1.
    void holderIsReadFromTheListOfLocks_data()
    {
        QTest::addColumn<QByteArray>("locks");
        QTest::addColumn<bool>("named");
        QTest::newRow("its flock") << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 fd:01:131 0 EOF\n") << true;
        QTest::newRow("its flock among others")
            << QByteArray("1: POSIX  ADVISORY  WRITE 17 fd:01:99 0 EOF\n"
                          "2: FLOCK  ADVISORY  WRITE 4242 fd:01:131 0 EOF\n") << true;
        QTest::newRow("the same inode number on another device")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 00:2d:131 0 EOF\n") << false;
        QTest::newRow("another minor number") << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 fd:02:131 0 EOF\n") << false;
        QTest::newRow("the numbers read as decimal") << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 253:1:131 0 EOF\n")
                                                     << false;
        QTest::newRow("another inode") << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 fd:01:1310 0 EOF\n") << false;
        QTest::newRow("another process") << QByteArray("1: FLOCK  ADVISORY  WRITE 42 fd:01:131 0 EOF\n") << false;
        QTest::newRow("a waiter") << QByteArray("1: -> FLOCK  ADVISORY  WRITE 4242 fd:01:131 0 EOF\n") << false;
        QTest::newRow("a POSIX lock") << QByteArray("1: POSIX  ADVISORY  WRITE 4242 fd:01:131 0 EOF\n") << false;
        QTest::newRow("a cut line") << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 fd:01") << false;
        QTest::newRow("no locks") << QByteArray() << false;
    }

    void holderIsReadFromTheListOfLocks()
    {
        QFETCH(QByteArray, locks);
        QFETCH(bool, named);
        QCOMPARE(LockFile::listedAsFlockHolder(locks, 4242, LockFile::FileId{0xfd, 0x01, 131}), named);
    }

    void deadHolderNeverBlocks_data()
    {
        QTest::addColumn<QByteArray>("left");    // the lock file's content; a GiB of zeros when "huge"
        QTest::addColumn<QByteArray>("after");  // its content once taken over; unchanged when empty
        QTest::newRow("process gone") << QByteArray("999999999\n") << processIdLine();
        QTest::newRow("process id reused by this program") << processIdLine() << processIdLine();
        QTest::newRow("no process id") << QByteArray() << processIdLine();
        QTest::newRow("another program's format")
            << QByteArray("999999999\nVELMORANTE SAMPLER\nstage-pc\n") << processIdLine();
        // Not one this program made: locked as it is, never read whole nor rewritten.
        QTest::newRow("huge") << QByteArray("huge") << QByteArray();
    }

    void deadHolderNeverBlocks()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));
        const QString lockFile = QDir(saveData).filePath(QStringLiteral("instance.lock"));
        QVERIFY(writeFile(lockFile, left == "huge" ? QByteArray() : left));
        if (left == "huge")
            QVERIFY(QFile::resize(lockFile, OneGiB));

        DataFolderLock next(saveData);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(next.claim(), Claim::Held);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        if (after.isEmpty())
            QCOMPARE(QFileInfo(lockFile).size(), OneGiB);
        else
            QCOMPARE(readFile(lockFile), after);

        DataFolderLock third(saveData);
        QCOMPARE(third.claim(), Claim::InUse);
        QCOMPARE(third.holderProcessId(), after.isEmpty() ? 0 : QCoreApplication::applicationPid());
    }

    // A lock file that is also another file (the saved fixed samples, or one
    // outside the data folder): refused for what it is, and neither written.
    void hardLinkIsRefusedUnchanged_data()
    {
        QTest::addColumn<QString>("other");  // relative to the data folder
        QTest::newRow("a saved list") << QStringLiteral("SaveData/fixedsamples.json");
        QTest::newRow("a file outside the data folder") << QStringLiteral("../elsewhere.txt");
    }

    void hardLinkIsRefusedUnchanged()
    {
        QFETCH(QString, other);
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString saveData = QDir(data).filePath(QStringLiteral("SaveData"));
        const QString otherFile = QDir::cleanPath(QDir(data).filePath(other));
        const QString lockFile = QDir(saveData).filePath(QStringLiteral("instance.lock"));
        const QByteArray content("[{\"sampleName\": \"Gong\"}]\n");
        QVERIFY(writeFile(otherFile, content));
        QVERIFY(QDir().mkpath(saveData));
        QVERIFY(::link(QFile::encodeName(otherFile).constData(), QFile::encodeName(lockFile).constData()) == 0);
        const QDateTime modified = QFileInfo(otherFile).lastModified();

        DataFolderLock lock(saveData);
        QCOMPARE(lock.claim(), Claim::BadLockFile);
        QVERIFY2(lock.problem().contains(QStringLiteral("hard link")), qPrintable(lock.problem()));
        QCOMPARE(readFile(otherFile), content);
        QCOMPARE(readFile(lockFile), content);
        QCOMPARE(QFileInfo(otherFile).lastModified(), modified);

        // Nor is it taken by a later start, while it stays so.
        DataFolderLock again(saveData);
        QCOMPARE(again.claim(), Claim::BadLockFile);
        QCOMPARE(readFile(otherFile), content);
    }

    // No lock file can be made: the data folder itself is held all the same.
    void folderThatCannotHoldTheLock()
    {
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("SaveData"));
        QVERIFY(writeFile(notAFolder, "a file where the folder should be"));
        DataFolderLock lock(notAFolder);
        QCOMPARE(lock.claim(), Claim::Held);
        QVERIFY(!lock.hasWrittenId());
        DataFolderLock second(notAFolder);
        QCOMPARE(second.claim(), Claim::InUse);
        QCOMPARE(second.holderProcessId(), qint64(0));
    }

    // A read-only folder: the data folder is held, and the file a killed
    // run left before it became read-only is locked as it is. Its holder
    // could not write its own id into it, so a second start names no
    // process, whatever process the old id is now; nor once the folder can
    // be written, until the holder has written its own (completeClaim()).
    // Meanwhile every later start is refused. The same where the lock file
    // alone cannot be written (another user's, say).
    void readOnlyFolderMadeWritable_data()
    {
        QTest::addColumn<QByteArray>("left");  // the lock file's content; no file when null
        QTest::addColumn<QString>("readOnly");  // mounted read-only: "SaveData" or the lock file
        QTest::addColumn<qint64>("named");  // whom a second start names before the holder wrote its id
        const qint64 self = QCoreApplication::applicationPid();
        QTest::newRow("no lock file") << QByteArray() << QStringLiteral("SaveData") << qint64(0);
        QTest::newRow("lock of a killed run") << QByteArray("999999999\n") << QStringLiteral("SaveData") << qint64(0);
        QTest::newRow("lock naming a running process") << QByteArray("1\n") << QStringLiteral("SaveData") << qint64(0);
        // (An old id that happens to be the holder's names the holder truly.)
        QTest::newRow("lock naming the holder") << QByteArray::number(self) + '\n' << QStringLiteral("SaveData")
                                                << self;
        QTest::newRow("a lock file the holder cannot write, naming a running process")
            << QByteArray("1\n") << QStringLiteral("instance.lock") << qint64(0);
    }

    void readOnlyFolderMadeWritable()
    {
        QFETCH(QByteArray, left);
        QFETCH(QString, readOnly);
        QFETCH(qint64, named);
        if (!privateMounts)
            QSKIP("needs mounts of its own: run as root where mounting is allowed");
        QTemporaryDir dir;
        const QString saveData = dir.filePath(QStringLiteral("SaveData"));
        QVERIFY(QDir().mkpath(saveData));
        const QString lockFile = QDir(saveData).filePath(QStringLiteral("instance.lock"));
        if (!left.isNull())
            QVERIFY(writeFile(lockFile, left));
        const bool wholeFolder = readOnly == QLatin1String("SaveData");
        auto mount = std::make_unique<ReadOnlyMount>(wholeFolder ? saveData : lockFile);
        if (!mount->isMounted())
            QSKIP("could not mount read-only here");

        DataFolderLock lock(saveData);
        QCOMPARE(lock.claim(), Claim::Held);
        QVERIFY(!lock.hasWrittenId());
        QVERIFY(!lock.completeClaim());
        const auto secondStart = [&](qint64 holder) {
            DataFolderLock second(saveData);
            QCOMPARE(second.claim(), Claim::InUse);
            QCOMPARE(second.holderProcessId(), holder);
        };
        secondStart(named);
        QCOMPARE(readFile(lockFile), left);

        mount.reset();
        secondStart(named);
        QCOMPARE(readFile(lockFile), left);
        QVERIFY(lock.completeClaim());
        QVERIFY(lock.hasWrittenId());
        QCOMPARE(readFile(lockFile), processIdLine());
        secondStart(QCoreApplication::applicationPid());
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
