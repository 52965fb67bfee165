// kill -9 at any moment of a run of edits: every JSON file holds the records
// as they were after some edit of the run (or before its first), its backup
// is there and whole, and the next start loads everything. The edits come
// from the real backend in a process of its own (killsave_editor), its saves
// written on the backend's writer thread.
//
// Kills go on until enough of them came during a write, since on a busy
// machine fewer land there; KILL_TRIALS sets the least number of kills.
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "backend/samplerbackend.h"
#include "datafolder.h"
#include "store/jsonfile.h"
#include "testtime.h"

namespace {

constexpr int SlideCount = 200;
constexpr int MediaPerSlide = 10;
constexpr int SampleCount = 50;
constexpr int QuickSlotCount = 12;
// Kills that must come during a write, and the most kills made to get them.
constexpr int WantedCutWrites = 10;
constexpr int MostKills = 200;

void layOut(const DataFolder& data)
{
    QJsonArray slides;
    for (int s = 0; s < SlideCount; ++s) {
        const QString folder = QStringLiteral("Round_%1").arg(s);
        QJsonArray media;
        for (int m = 0; m < MediaPerSlide; ++m) {
            const QString path = QStringLiteral("Content/%1/media-%2.jpg").arg(folder).arg(m);
            data.touch(path);
            media.append(path);
        }
        slides.append(QJsonObject{{"FolderName", folder}, {"CatalogPath", "Content/" + folder},
                                  {"MediaPaths", media}, {"Type", "Quiz"}});
    }
    data.writeJson("slides.json", slides);
    QJsonArray quick;
    for (int slot = 0; slot < QuickSlotCount; ++slot)
        quick.append(slides.at(slot));
    data.writeJson("eightslides.json", quick);
    QJsonArray samples;
    for (int i = 0; i < SampleCount; ++i) {
        const QString path = QStringLiteral("Samples/s%1.wav").arg(i);
        data.touch(path);
        samples.append(QJsonObject{{"sampleName", QStringLiteral("S%1").arg(i)}, {"samplePath", path}});
    }
    data.writeJson("samples.json", samples);
    QJsonArray fixed;
    for (const char* name : {"P1", "OK", "NO", "Timer"})
        fixed.append(QJsonObject{{"sampleName", name}});
    data.writeJson("fixedsamples.json", fixed);
    // Each file has been saved before: from here on a backup is always there.
    for (const char* file : {"slides.json", "eightslides.json", "samples.json", "fixedsamples.json"}) {
        const QString path = data.filePath(QStringLiteral("SaveData/") + QLatin1String(file));
        QFile::copy(path, path + QStringLiteral(".bak"));
    }
}

// One field of every element of a JSON array file; nullopt unless the file
// parses as an array of `count` objects.
std::optional<QStringList> fieldsIn(const QString& path, const QString& key, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray() || document.array().size() != count)
        return std::nullopt;
    QStringList fields;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        fields.append(value.toObject().value(key).toString());
    }
    return fields;
}

// The values after edits 1..k of a run labelled `label`: edit n writes
// "<label>-<n>" into row n modulo the row count.
QStringList afterEdits(QStringList values, const QString& label, int k)
{
    for (int n = 1; n <= k; ++n)
        values[n % values.size()] = QStringLiteral("%1-%2").arg(label).arg(n);
    return values;
}

// The highest edit of the run that the values show; 0 for none.
int lastEditIn(const QStringList& values, const QString& label)
{
    const QRegularExpression edit(QStringLiteral("^%1-(\\d+)$").arg(QRegularExpression::escape(label)));
    int last = 0;
    for (const QString& value : values) {
        const QRegularExpressionMatch match = edit.match(value);
        if (match.hasMatch())
            last = qMax(last, match.captured(1).toInt());
    }
    return last;
}

} // namespace

class TestKillSave : public QObject {
    Q_OBJECT
private slots:
    void killDuringEditsLeavesBeforeOrAfter()
    {
#ifndef Q_OS_UNIX
        QSKIP("kill -9 as Unix has it");
#endif
        const int leastKills = qEnvironmentVariableIsSet("KILL_TRIALS") ? qEnvironmentVariableIntValue("KILL_TRIALS") : 40;
        DataFolder data;
        layOut(data);
        const QString saveData = data.filePath(QStringLiteral("SaveData"));
        const struct {
            QString file;
            QString key;
            int count;
        } files[] = {{"slides.json", "Type", SlideCount},
                     {"samples.json", "sampleName", SampleCount},
                     {"eightslides.json", "FolderName", QuickSlotCount},
                     {"fixedsamples.json", "sampleName", 4}};

        int cutWrites = 0;  // kills that left a write unfinished
        int trial = 0;
        while (trial < MostKills && (trial < leastKills || cutWrites < WantedCutWrites)) {
            ++trial;
            const QString label = QStringLiteral("T%1").arg(trial);
            const QStringList typesBefore = fieldsIn(data.filePath("SaveData/slides.json"), "Type", SlideCount).value();
            const QStringList namesBefore =
                fieldsIn(data.filePath("SaveData/samples.json"), "sampleName", SampleCount).value();

            QProcess editor;
            editor.start(QStringLiteral(KILLSAVE_EDITOR), {data.path(), label});
            QVERIFY2(editor.waitForStarted(TestTime::ceiling()), qPrintable(editor.errorString()));
            QByteArray output;
            // The kill comes once the edits are under way.
            while (!output.contains("\nedit ") && editor.waitForReadyRead(TestTime::ceiling()))
                output += editor.readAllStandardOutput();
            QVERIFY2(output.contains("\nedit "), output.constData());
            QThread::msleep(QRandomGenerator::global()->bounded(150));
            editor.kill();
            QVERIFY(editor.waitForFinished(TestTime::ceiling()));
            output += editor.readAllStandardOutput();
            const QStringList edits = QString::fromLatin1(output).split('\n').filter(QStringLiteral("edit "));
            const int announced = edits.isEmpty() ? 0 : edits.last().mid(5).toInt();

            // A write cut off leaves its temporary files, which the next
            // start removes as this does.
            if (removeInterruptedWrites(data.filePath("SaveData")) > 0)
                ++cutWrites;

            // Every file and every backup there and whole, with the right
            // number of records.
            for (const auto& f : files) {
                for (const QString& name : {f.file, f.file + ".bak"}) {
                    const QString path = QDir(saveData).filePath(name);
                    QVERIFY2(QFileInfo::exists(path),
                             qPrintable(QStringLiteral("trial %1: %2 is missing").arg(trial).arg(name)));
                    QVERIFY2(fieldsIn(path, f.key, f.count),
                             qPrintable(QStringLiteral("trial %1: %2 is not whole").arg(trial).arg(name)));
                }
            }
            // The edited files hold the state after one edit of the run: an
            // edit made (at most the one in flight), none skipped before it.
            const QStringList types = *fieldsIn(data.filePath("SaveData/slides.json"), "Type", SlideCount);
            const QStringList names = *fieldsIn(data.filePath("SaveData/samples.json"), "sampleName", SampleCount);
            const int typesAt = lastEditIn(types, label);
            const int namesAt = lastEditIn(names, label);
            QVERIFY2(typesAt <= announced + 1 && namesAt <= announced + 1,
                     qPrintable(QStringLiteral("trial %1: edits %2 and %3 on disk, %4 made")
                                    .arg(trial).arg(typesAt).arg(namesAt).arg(announced)));
            QCOMPARE(types, afterEdits(typesBefore, label, typesAt));
            QCOMPARE(names, afterEdits(namesBefore, label, namesAt));
        }
        qInfo("%d kills, %d of them during a write", trial, cutWrites);
        QVERIFY2(cutWrites > 0, "no kill came during a write");

        SamplerBackend restarted(data.path(), nullptr);
        QCOMPARE(restarted.librarySlidesModel()->rowCount(), SlideCount);
        QCOMPARE(restarted.samplesModel()->rowCount(), SampleCount);
        for (int slot = 0; slot < QuickSlotCount; ++slot)
            QVERIFY(!isDefaultSlide(*restarted.quickSlidesModel()->at(slot)));
    }
};

QTEST_MAIN(TestKillSave)
#include "tst_killsave.moc"
