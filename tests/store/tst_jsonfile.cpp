// Writing a JSON file with its backup, and reading with the fall-back.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storetesthelpers.h"
#include "store/jsonfile.h"
#include "testtime.h"

namespace {

QJsonDocument arrayOf(const QString& name)
{
    return QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("sampleName"), name}}});
}

// What a file holds: missing, or these bytes.
const QByteArray Missing = QByteArrayLiteral("<missing>");

// The temporary files of saves in folder: none once a save has ended.
QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.vantrelo-save-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Runs call while this process acts as another user, where it is root (whom
// no file's rights keep out); `owned` are given to that user first.
template <typename Call>
auto asOrdinaryUser(const QStringList& owned, Call call)
{
    constexpr uid_t Nobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const QString& path : owned)
            QVERIFY2(::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0, qPrintable(path));
        QVERIFY(::setegid(Nobody) == 0 && ::seteuid(Nobody) == 0);
    }
    call();
    if (root)
        QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
}

// Whether call returns in good time; a call held by the named pipe at
// `pipe` is let go (a writer opens the pipe and closes it) before the answer.
template <typename Call>
bool returnsWhileAPipeWaits(const QString& pipe, Call call)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::milliseconds(TestTime::scaled(5000))) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return false;
}

bool giveToAnotherUser(const QString& path)
{
    constexpr uid_t Nobody = 65534;
    return ::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}

bool isPipe(const QString& path)
{
    struct stat found;
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && S_ISFIFO(found.st_mode);
}

} // namespace

class TestJsonFile : public QObject {
    Q_OBJECT
private slots:
    void writeKeepsPreviousVersionAsBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SaveData/samples.json"));  // folder missing
        const QString backup = path + QStringLiteral(".bak");
        const QString folder = QFileInfo(path).absolutePath();

        writeJsonDocument(path, arrayOf(QStringLiteral("first")));
        QCOMPARE(readFile(path), arrayOf(QStringLiteral("first")).toJson(QJsonDocument::Indented));
        QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(temporariesIn(folder), QStringList());

        writeJsonDocument(path, arrayOf(QStringLiteral("second")));
        QCOMPARE(QJsonDocument::fromJson(readFile(path)), arrayOf(QStringLiteral("second")));
        QCOMPARE(QJsonDocument::fromJson(readFile(backup)), arrayOf(QStringLiteral("first")));
        QCOMPARE(temporariesIn(folder), QStringList());

        writeJsonDocument(path, arrayOf(QStringLiteral("third")));
        QCOMPARE(QJsonDocument::fromJson(readFile(backup)), arrayOf(QStringLiteral("second")));
        QCOMPARE(readJsonDocument(path), arrayOf(QStringLiteral("third")));
    }

    // Files beside the saved one that look like a save's own (the operator's
    // copies, an older version's names) are neither read nor changed by it.
    void saveLeavesOtherFilesAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slides.json"));
        const QStringList others{QStringLiteral("slides.json.bak.tmp"), QStringLiteral("slides.json.before"),
                                 QStringLiteral("slides.json.AbCdEf")};
        for (const QString& name : others)
            QVERIFY(writeFile(dir.filePath(name), name.toUtf8()));

        writeJsonDocument(path, arrayOf(QStringLiteral("before")));
        writeJsonDocument(path, arrayOf(QStringLiteral("after")));
        QCOMPARE(QJsonDocument::fromJson(readFile(path + QStringLiteral(".bak"))), arrayOf(QStringLiteral("before")));
        for (const QString& name : others)
            QCOMPARE(readFile(dir.filePath(name)), name.toUtf8());
        QCOMPARE(temporariesIn(dir.path()), QStringList());
    }

    void failedWriteKeepsFileAndBackup()
    {
        QTemporaryDir dir;
        // A folder where the file should be: the save cannot open.
        const QString path = dir.filePath(QStringLiteral("eightslides.json"));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + QStringLiteral(".bak"), "[1]"));

        QVERIFY(!writeJsonDocument(path, arrayOf(QStringLiteral("lost"))));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readFile(path + QStringLiteral(".bak")), QByteArray("[1]"));
        QCOMPARE(temporariesIn(dir.path()), QStringList());
    }

    void readFallsBackToBackup_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QByteArray>("expected");  // compact JSON, or empty for a null document

        QTest::newRow("file") << QByteArray("[1]") << QByteArray("[2]") << QByteArray("[1]");
        QTest::newRow("file missing") << Missing << QByteArray("[2]") << QByteArray("[2]");
        QTest::newRow("file broken") << QByteArray("[1,") << QByteArray("[2]") << QByteArray("[2]");
        QTest::newRow("file empty") << QByteArray() << QByteArray("[2]") << QByteArray("[2]");
        QTest::newRow("object is returned as is") << QByteArray(R"({"a":1})") << QByteArray("[2]")
                                                  << QByteArray(R"({"a":1})");
        QTest::newRow("both missing") << Missing << Missing << QByteArray();
        QTest::newRow("both broken") << QByteArray("nope") << QByteArray("[") << QByteArray();
        QTest::newRow("backup broken") << Missing << QByteArray("{") << QByteArray();
    }

    void readFallsBackToBackup()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("samples.json"));
        if (file != Missing)
            QVERIFY(writeFile(path, file));
        if (backup != Missing)
            QVERIFY(writeFile(path + QStringLiteral(".bak"), backup));

        const QJsonDocument document = readJsonDocument(path);
        if (expected.isEmpty())
            QVERIFY(document.isNull());
        else
            QCOMPARE(document.toJson(QJsonDocument::Compact), expected);
    }

    // A save never replaces what it cannot read first, and fails (so that
    // the operator is told): a file whose read rights were taken away may
    // hold records that were never loaded, which the ones saved now lack
    // (loaded from an older backup, or none at all); a named pipe would hold
    // the writer for ever. Both, and the backup, stay as they were.
    void unreadableTargetIsKept_data()
    {
        QTest::addColumn<bool>("pipe");  // else a file with no rights
        QTest::addColumn<bool>("withBackup");
        QTest::addColumn<bool>("json");  // writeJsonDocument, else writeFileWhole

        QTest::newRow("no rights, older backup") << false << true << true;
        QTest::newRow("no rights, no backup") << false << false << true;
        QTest::newRow("no rights, file without backup") << false << false << false;
        QTest::newRow("named pipe, backup") << true << true << true;
        QTest::newRow("named pipe, file without backup") << true << false << false;
    }

    void unreadableTargetIsKept()
    {
        QFETCH(bool, pipe);
        QFETCH(bool, withBackup);
        QFETCH(bool, json);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("samples.json"));
        const QString backup = path + QStringLiteral(".bak");
        const QByteArray newest = arrayOf(QStringLiteral("newest")).toJson();
        const QByteArray older = arrayOf(QStringLiteral("older")).toJson();
        if (withBackup)
            QVERIFY(writeFile(backup, older));
        if (pipe) {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else {
            QVERIFY(writeFile(path, newest));
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        }

        bool saved = true;
        const auto save = [&] {
            saved = json ? writeJsonDocument(path, arrayOf(QStringLiteral("saved")))
                         : writeFileWhole(path, QByteArrayLiteral("saved"));
        };
        QStringList owned{dir.path(), path};
        if (withBackup)
            owned.append(backup);
        asOrdinaryUser(owned, [&] { QVERIFY2(returnsWhileAPipeWaits(path, save), "the save waited on the pipe"); });
        QVERIFY(!saved);

        if (pipe) {
            QVERIFY(isPipe(path));
        } else {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readFile(path), newest);
        }
        if (withBackup)
            QCOMPARE(readFile(backup), older);
        else
            QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(temporariesIn(dir.path()), QStringList());
    }

    // Loading reads past a named pipe to the backup, without waiting on it.
    void readPassesNamedPipeToBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slides.json"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY(writeFile(path + QStringLiteral(".bak"), "[2]"));
        QJsonDocument document;
        QVERIFY2(returnsWhileAPipeWaits(path, [&] { document = readJsonDocument(path); }), "the load waited on the pipe");
        QCOMPARE(document.toJson(QJsonDocument::Compact), QByteArray("[2]"));
    }

    // What a kill in the middle of a save leaves goes, and only that: the
    // files, their backups, the operator's copies and other names of a
    // similar shape stay, as does what is not a plain file.
    void interruptedWritesAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // file, folder or link
        QTest::addColumn<bool>("removed");

        const QString file = QStringLiteral("file");
        QTest::newRow("cut-off save") << "samples.json.vantrelo-save-AbCdEf" << file << true;
        QTest::newRow("cut-off save of another file") << "eightslides.json.vantrelo-save-x1Y2z3" << file << true;
        QTest::newRow("cut-off backup") << "samples.json.bak.vantrelo-save-0a9Z8y" << file << true;
        QTest::newRow("cut-off host address") << "host.txt.vantrelo-save-QwErTy" << file << true;

        QTest::newRow("cut-off backup of the slides") << "slides.json.bak.vantrelo-save-9zY8xW" << file << true;
        QTest::newRow("an operator's file of that shape") << "notes.txt.vantrelo-save-Ab12Cd" << file << false;
        QTest::newRow("the shape after a list's name") << "samples.json.old.vantrelo-save-Ab12Cd" << file << false;
        QTest::newRow("the host's address has no backup") << "host.txt.bak.vantrelo-save-Ab12Cd" << file << false;
        QTest::newRow("the file") << "samples.json" << file << false;
        QTest::newRow("its backup") << "samples.json.bak" << file << false;
        QTest::newRow("operator's backup") << "samples.json.backup" << file << false;
        QTest::newRow("operator's copy") << "slides.json.before" << file << false;
        QTest::newRow("six letters or digits") << "samples.json.abc123" << file << false;
        QTest::newRow("six mixed letters") << "samples.json.AbCdEf" << file << false;
        QTest::newRow("backup's old temporary name") << "samples.json.bak.tmp" << file << false;
        QTest::newRow("seven after the mark") << "samples.json.vantrelo-save-AbCdEfG" << file << false;
        QTest::newRow("five after the mark") << "samples.json.vantrelo-save-AbCdE" << file << false;
        QTest::newRow("a sign after the mark") << "samples.json.vantrelo-save-Ab-dEf" << file << false;
        QTest::newRow("a line's end after the six") << "samples.json.vantrelo-save-AbCdEf\n" << file << false;
        QTest::newRow("the mark alone") << "vantrelo-save-AbCdEf" << file << false;
        QTest::newRow("a folder of that name") << "slides.json.vantrelo-save-Folder" << "folder" << false;
        QTest::newRow("a link of that name") << "fixedsamples.json.vantrelo-save-Linked" << "link" << false;
        QTest::newRow("another user's file of that name") << "samples.json.vantrelo-save-AbCdEf" << "other" << false;
    }

    void interruptedWritesAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString samples = dir.filePath(QStringLiteral("samples.json"));
        QVERIFY(writeFile(samples, "[]"));
        const QString path = dir.filePath(name);
        if (kind == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QStringLiteral("link"))
            QVERIFY(QFile::link(samples, path));
        else if (path != samples)
            QVERIFY(writeFile(path, "the operator's"));
        if (kind == QStringLiteral("other") && !giveToAnotherUser(path))
            QSKIP("only root can give a file to another user");

        QCOMPARE(removeInterruptedWrites(dir.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        QVERIFY(QFileInfo::exists(samples));
    }
};

QTEST_APPLESS_MAIN(TestJsonFile)
#include "tst_jsonfile.moc"
