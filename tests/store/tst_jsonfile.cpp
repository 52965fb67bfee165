// Writing a JSON file with its backup, and reading with the fall-back.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "storetesthelpers.h"
#include "store/jsonfile.h"

namespace {

QJsonDocument arrayOf(const QString& name)
{
    return QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("sampleName"), name}}});
}

// What a file holds: missing, or these bytes.
const QByteArray Missing = QByteArrayLiteral("<missing>");

} // namespace

class TestJsonFile : public QObject {
    Q_OBJECT
private slots:
    void writeKeepsPreviousVersionAsBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SaveData/samples.json"));  // folder missing
        const QString backup = path + QStringLiteral(".bak");
        const QString temporary = backup + QStringLiteral(".tmp");

        writeJsonDocument(path, arrayOf(QStringLiteral("first")));
        QCOMPARE(readFile(path), arrayOf(QStringLiteral("first")).toJson(QJsonDocument::Indented));
        QVERIFY(!QFileInfo::exists(backup));
        QVERIFY(!QFileInfo::exists(temporary));

        writeJsonDocument(path, arrayOf(QStringLiteral("second")));
        QCOMPARE(QJsonDocument::fromJson(readFile(path)), arrayOf(QStringLiteral("second")));
        QCOMPARE(QJsonDocument::fromJson(readFile(backup)), arrayOf(QStringLiteral("first")));
        QVERIFY(!QFileInfo::exists(temporary));

        writeJsonDocument(path, arrayOf(QStringLiteral("third")));
        QCOMPARE(QJsonDocument::fromJson(readFile(backup)), arrayOf(QStringLiteral("second")));
        QCOMPARE(readJsonDocument(path), arrayOf(QStringLiteral("third")));
    }

    void leftoverTemporaryCopyIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slides.json"));
        writeJsonDocument(path, arrayOf(QStringLiteral("before")));
        QVERIFY(writeFile(path + QStringLiteral(".bak.tmp"), "left from a write that was cut short"));

        writeJsonDocument(path, arrayOf(QStringLiteral("after")));
        QCOMPARE(QJsonDocument::fromJson(readFile(path + QStringLiteral(".bak"))), arrayOf(QStringLiteral("before")));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak.tmp")));
    }

    void failedWriteKeepsFileAndBackup()
    {
        QTemporaryDir dir;
        // A folder where the file should be: the save cannot open.
        const QString path = dir.filePath(QStringLiteral("eightslides.json"));
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeFile(path + QStringLiteral(".bak"), "[1]"));
        QVERIFY(writeFile(path + QStringLiteral(".bak.tmp"), "stale"));

        writeJsonDocument(path, arrayOf(QStringLiteral("lost")));
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readFile(path + QStringLiteral(".bak")), QByteArray("[1]"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak.tmp")));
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

    // What a kill in the middle of a save leaves goes, and only that: the
    // files, their backups, other names of the same shape and what is not a
    // plain file stay.
    void interruptedWritesAreRemoved()
    {
        QTemporaryDir dir;
        const QStringList leftOver{QStringLiteral("samples.json.AbCdEf"), QStringLiteral("eightslides.json.x1Y2z3")};
        const QStringList kept{QStringLiteral("samples.json"),          QStringLiteral("samples.json.bak"),
                               QStringLiteral("samples.json.bak.tmp"),  QStringLiteral("samples.json.AbCdEfG"),
                               QStringLiteral("samples.json.Ab-dEf"),   QStringLiteral("host.txt.AbCdEf"),
                               QStringLiteral("samples.jsonx.AbCdEf")};
        for (const QString& name : leftOver + kept)
            QVERIFY(writeFile(dir.filePath(name), "[]"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("slides.json.Folder")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("samples.json")), dir.filePath(QStringLiteral("fixedsamples.json.Linked"))));

        QCOMPARE(removeInterruptedWrites(dir.path()), int(leftOver.size()));
        QStringList expected = kept + QStringList{QStringLiteral("slides.json.Folder"), QStringLiteral("fixedsamples.json.Linked")};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name), expected);
    }
};

QTEST_APPLESS_MAIN(TestJsonFile)
#include "tst_jsonfile.moc"
