// Saving on a full disk: a save whose bytes did not all reach the disk never
// replaces the good file nor rotates it into the backup, and the operator is
// told. Run on a small tmpfs that is filled up (needs root; skipped otherwise).
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <optional>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "messagelog.h"
#include "smalldisk.h"
#include "store/jsonfile.h"
#include "store/jsonforms.h"
#include "testtime.h"

namespace {

bool privateMounts = false;

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// A document of about `bytes` of JSON text.
QJsonDocument documentOf(qsizetype bytes)
{
    return QJsonDocument(QJsonArray{QString(bytes, QLatin1Char('n'))});
}

const QStringList SampleNames{"A", "B", "C"};

// The names of the samples in a samples file; empty when it does not parse.
QStringList sampleNamesIn(const QString& path)
{
    QStringList names;
    for (const QJsonValue& value : QJsonDocument::fromJson(readBytes(path)).array())
        names.append(value.toObject().value(QStringLiteral("sampleName")).toString());
    return names;
}

} // namespace

class TestFullDisk : public QObject {
    Q_OBJECT
private:
    // A small disk for one test; skips the test where none can be mounted.
    std::optional<SmallDisk> disk;

    bool mountDisk(qint64 bytes)
    {
        if (!privateMounts)
            return false;
        disk.emplace(bytes);
        return disk->isMounted();
    }

private slots:
    void cleanup() { disk.reset(); }

    // However little room is left, a write that does not fit leaves the file
    // (a text smaller than the write buffer, so that only the flush fails)
    // and its backup as they were, and no temporary file behind.
    void writeThatDoesNotFitKeepsFileAndBackup_data()
    {
        QTest::addColumn<int>("pagesLeft");
        QTest::newRow("nothing left") << 0;
        QTest::newRow("room for the backup copy only") << 1;
        QTest::newRow("room for part of the new text") << 2;
    }

    void writeThatDoesNotFitKeepsFileAndBackup()
    {
        QFETCH(int, pagesLeft);
        if (!mountDisk(64 * 1024))
            QSKIP("needs a tmpfs of its own: run as root where mounting is allowed");
        const QString path = QDir(disk->path()).filePath(QStringLiteral("samples.json"));
        writeBytes(path, "[\"good\"]\n");
        writeBytes(path + ".bak", "[\"older\"]\n");
        disk->fill();
        disk->free(pagesLeft * 4096);

        QVERIFY(!writeJsonDocument(path, documentOf(11000)));
        QCOMPARE(readBytes(path), QByteArray("[\"good\"]\n"));
        QCOMPARE(readBytes(path + ".bak"), QByteArray("[\"older\"]\n"));
        QCOMPARE(QDir(disk->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"filler", "samples.json", "samples.json.bak"}));
    }

    // When the previous version cannot be copied aside but the new text fits,
    // the new text is saved and the backup keeps what it held.
    void backupCopyThatDoesNotFitLeavesBackup()
    {
        if (!mountDisk(64 * 1024))
            QSKIP("needs a tmpfs of its own: run as root where mounting is allowed");
        const QString path = QDir(disk->path()).filePath(QStringLiteral("slides.json"));
        const QByteArray good = documentOf(6 * 4096).toJson();
        writeBytes(path, good);
        writeBytes(path + ".bak", "[\"older\"]\n");
        disk->fill();
        disk->free(2 * 4096);

        QVERIFY(writeJsonDocument(path, documentOf(100)));
        QCOMPARE(QJsonDocument::fromJson(readBytes(path)), documentOf(100));
        QCOMPARE(readBytes(path + ".bak"), QByteArray("[\"older\"]\n"));
        QCOMPARE(QDir(disk->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"filler", "slides.json", "slides.json.bak"}));
    }

    // Edits while another writer takes every byte a save frees: each save
    // fails, the status line says so, the log gives the reason, and the next
    // start still finds every sample.
    void editsOnFullDiskKeepSamples()
    {
        if (!mountDisk(256 * 1024))
            QSKIP("needs a tmpfs of its own: run as root where mounting is allowed");
        const QDir data(disk->path());
        QJsonArray samples;
        for (const QString& name : SampleNames) {
            SampleData sample;
            sample.name = name;
            sample.path = QStringLiteral("Samples/%1.wav").arg(name);
            writeBytes(data.filePath(sample.path), "x");
            samples.append(sampleToJson(sample));
        }
        writeBytes(data.filePath("SaveData/samples.json"), QJsonDocument(samples).toJson());
        const QString samplesFile = data.filePath("SaveData/samples.json");

        MessageLog log;
        {
            SamplerBackend backend(disk->path(), nullptr);
            backend.saveAll();  // every file and its backup on disk
            flushSaves(backend);
            QCOMPARE(sampleNamesIn(samplesFile + ".bak"), SampleNames);

            QStringList statuses;
            connect(&backend, &SamplerBackend::statusMessageChanged, this,
                    [&] { statuses.append(statusOf(backend)); });
            for (int edit = 0; edit < 8; ++edit) {
                disk->fill();
                statuses.clear();
                backend.updateSample(edit % 3, QStringLiteral("Renamed %1").arg(edit), 0.5, false, "#ffffff");
                flushSaves(backend);
                VANTRELO_TRY_VERIFY2(statuses.contains("Could not save samples.json."), qPrintable(statuses.join(", ")));
                QCOMPARE(sampleNamesIn(samplesFile), SampleNames);
                QCOMPARE(sampleNamesIn(samplesFile + ".bak"), SampleNames);
            }
        }
        const QRegularExpression reason("samples\\.json.*No space left on device");
        QVERIFY2(!log.lines().filter(reason).isEmpty(), qPrintable(log.lines().join("\n")));

        QFile::remove(data.filePath("filler"));
        SamplerBackend restarted(disk->path(), nullptr);
        QCOMPARE(sampleNames(*restarted.samplesModel()), SampleNames);
    }
};

int main(int argc, char* argv[])
{
    // Before any thread starts, so that every thread sees the test's mounts.
    privateMounts = SmallDisk::enterPrivateMounts();
    QGuiApplication app(argc, argv);
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
