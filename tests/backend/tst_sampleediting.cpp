#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "editingdesk.h"
#include "scriptedchooser.h"
#include "testmedia.h"

namespace {

const QString AudioFilter = QStringLiteral("Audio files (*.mp3 *.wav *.m4a *.ogg *.flac)");

QJsonObject sampleObject(const QString& name, const QString& path)
{
    return QJsonObject{{"sampleName", name}, {"samplePath", path}, {"sampleVolume", 0.4},
                       {"foreColor", "#123456"}};
}

// Samples s0..s(count-1), each with a long sound in "Samples".
void layOutSamples(const DataFolder& data, int count)
{
    QJsonArray samples;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("Samples/s%1.wav").arg(i);
        TestMedia::makeToneAt(data.filePath(path), 5.0);
        samples.append(sampleObject(QStringLiteral("s%1").arg(i), path));
    }
    data.writeJson("samples.json", samples);
}

QList<bool> playing(SampleListModel* model)
{
    QList<bool> result;
    for (const SampleData& s : model->items())
        result.append(s.isPlaying);
    return result;
}

} // namespace

class TestSampleEditing : public QObject {
    Q_OBJECT
private slots:
    void addSample()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 7);
        desk.tone("Bell.wav", 0.5);
        desk.tone("crowd.cheer.wav", 0.2);
        SamplerBackend& backend = desk.start();

        desk.chooser.answer = {desk.source.filePath("Bell.wav")};
        QElapsedTimer importing;
        importing.start();
        backend.addSample();
        const qint64 importMs = importing.elapsed();
        QCOMPARE(desk.chooser.titles, QStringList{"Select a sample"});
        QCOMPARE(desk.chooser.filters, QStringList{AudioFilter});
        QCOMPARE(statusOf(backend), QStringLiteral("Sample added."));
        const SampleData added = *backend.samplesModel()->at(7);
        QCOMPARE(added.name, QStringLiteral("Bell"));
        QCOMPARE(added.path, QStringLiteral("Samples/Bell-8.wav"));
        QCOMPARE(added.volume, 1.0);
        QCOMPARE(added.color.name(), QStringLiteral("#f2c94c"));
        QVERIFY2(desk.storedDuration(added.duration, 0.5, importMs, added.path), qPrintable(QString::number(added.duration)));
        QVERIFY(QFileInfo::exists(desk.data.filePath("Samples/Bell-8.wav")));
        flushSaves(backend);
        QCOMPARE(desk.data.readJson("samples.json").toArray().size(), 8);
        QVERIFY(QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));

        // The 9th sample's name is taken by a file already: a counter is added.
        desk.data.touch("Samples/crowd.cheer-9.wav");
        desk.chooser.answer = {desk.source.filePath("crowd.cheer.wav")};
        backend.addSample();
        QCOMPARE(backend.samplesModel()->at(8)->name, QStringLiteral("crowd.cheer"));
        QCOMPARE(backend.samplesModel()->at(8)->path, QStringLiteral("Samples/crowd.cheer-9-1.wav"));
    }

    void cancelledDialogsChangeNothing()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        SamplerBackend& backend = desk.start();
        const QString before = markStatus(backend);
        backend.addSample();
        backend.changeSampleFile(0);
        backend.replaceFixedSample(0);
        QCOMPARE(desk.chooser.titles, (QStringList{"Select a sample", "Choose replacement", "Choose fixed cue"}));
        QCOMPARE(statusOf(backend), before);
        flushSaves(backend);
        QVERIFY(!QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));

        // Out of range: not even a dialog.
        backend.changeSampleFile(1);
        backend.replaceFixedSample(4);
        backend.replaceFixedSample(-1);
        QCOMPARE(desk.chooser.titles.size(), 3);
    }

    void failedCopyReportsAndKeepsEverything()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        desk.chooser.answer = {desk.data.filePath("missing.wav")};
        SamplerBackend& backend = desk.start();
        backend.addSample();
        QCOMPARE(statusOf(backend), QStringLiteral("Sample add failed: file copy failed"));
        backend.changeSampleFile(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Sample replace failed: file copy failed"));
        backend.replaceFixedSample(2);
        QCOMPARE(statusOf(backend), QStringLiteral("Cue replace failed: file copy failed"));
        QCOMPARE(backend.samplesModel()->rowCount(), 1);
        QCOMPARE(backend.samplesModel()->at(0)->path, QStringLiteral("Samples/s0.wav"));
        flushSaves(backend);
        QVERIFY(!QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));
    }

    void updateSample_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<double>("expectedVolume");
        QTest::addColumn<QString>("expectedColor");
        QTest::newRow("blank name kept") << "   " << 0.5 << "#aabbcc" << "s0" << 0.5 << "#aabbcc";
        QTest::newRow("name trimmed") << " Bell " << 0.5 << "#aabbcc" << "Bell" << 0.5 << "#aabbcc";
        QTest::newRow("volume above 1") << "x" << 1.7 << "#aabbcc" << "x" << 1.0 << "#aabbcc";
        QTest::newRow("volume below 0") << "x" << -0.2 << "#aabbcc" << "x" << 0.0 << "#aabbcc";
        QTest::newRow("no colour kept") << "x" << 0.3 << "nonsense" << "x" << 0.3 << "#123456";
        QTest::newRow("short colour") << "x" << 0.3 << "#f00" << "x" << 0.3 << "#ff0000";
        QTest::newRow("colour name") << "x" << 0.3 << "green" << "x" << 0.3 << "#008000";
    }

    void updateSample()
    {
        QFETCH(QString, name);
        QFETCH(double, volume);
        QFETCH(QString, color);
        QFETCH(QString, expectedName);
        QFETCH(double, expectedVolume);
        QFETCH(QString, expectedColor);
        DataFolder data;
        layOutSamples(data, 1);
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy changed(backend.samplesModel(), &QAbstractItemModel::dataChanged);
        backend.updateSample(0, name, volume, true, color);
        QCOMPARE(changed.size(), 1);
        flushSaves(backend);
        const QJsonObject saved = data.readJson("samples.json").toArray().at(0).toObject();
        QCOMPARE(saved.value("sampleName").toString(), expectedName);
        QCOMPARE(saved.value("sampleVolume").toDouble(), expectedVolume);
        QCOMPARE(saved.value("sampleStopSounds").toBool(), true);
        QCOMPARE(saved.value("foreColor").toString(), expectedColor);
    }

    void updateOutOfRangeSavesNothing()
    {
        DataFolder data;
        layOutSamples(data, 1);
        SamplerBackend backend(data.path(), nullptr);
        backend.updateSample(-1, "x", 1, false, "#000000");
        backend.updateSample(1, "x", 1, false, "#000000");
        backend.moveSample(0, 0);
        backend.moveSample(-1, 0);
        backend.moveSample(0, 1);
        backend.deleteSample(1);
        flushSaves(backend);
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/fixedsamples.json")));
    }

    void changeSampleFileKeepsOrFillsName()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 2);
        desk.tone("fanfare.wav", 0.3);
        desk.chooser.answer = {desk.source.filePath("fanfare.wav")};
        SamplerBackend& backend = desk.start();
        backend.updateSample(0, "Intro", 0.4, false, "#123456");
        backend.samplesModel()->at(1)->name = QString();

        backend.changeSampleFile(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Sample file replaced."));
        const SampleData intro = *backend.samplesModel()->at(0);
        QCOMPARE(intro.name, QStringLiteral("Intro"));
        QVERIFY(intro.path.startsWith("Samples/fanfare"));
        QCOMPARE(intro.volume, 0.4);
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/s0.wav")));  // old file deleted
        QVERIFY(QFileInfo::exists(backend.absolutePath(intro.path)));

        backend.changeSampleFile(1);
        QCOMPARE(backend.samplesModel()->at(1)->name, QStringLiteral("fanfare"));
    }

    void playingFlagAfterDialogIsTheCurrentOne()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        desk.tone("new.wav", 0.3);
        desk.chooser.answer = {desk.source.filePath("new.wav")};
        SamplerBackend& backend = desk.start();
        // The sound stops while the dialog is open: the tile must not stay marked.
        backend.playSample(0, false);
        QVERIFY(backend.samplesModel()->at(0)->isPlaying);
        desk.chooser.whileOpen = [&backend] { backend.stopAllSamples(); };
        backend.changeSampleFile(0);
        QVERIFY(!backend.samplesModel()->at(0)->isPlaying);

        // "P1" ends while its replacement dialog is open.
        TestMedia::makeToneAt(desk.data.filePath("Samples/1fixed-sample.mp3"), 5.0);
        backend.playFixedSample(0, false);
        QVERIFY(backend.fixedSamplesModel()->at(0)->isPlaying);
        backend.replaceFixedSample(0);
        QCOMPARE(backend.fixedSamplesModel()->at(0)->isPlaying, false);
    }

    void deleteAndMoveKeepPlayingMarks()
    {
        DataFolder data;
        layOutSamples(data, 6);
        SamplerBackend backend(data.path(), nullptr);
        for (int row : {1, 2, 4})
            backend.playSample(row, false);
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, true, true, false, true, false}));

        backend.deleteSample(2);
        QVERIFY(!QFileInfo::exists(data.filePath("Samples/s2.wav")));
        QCOMPARE(sampleNames(*backend.samplesModel()), (QStringList{"s0", "s1", "s3", "s4", "s5"}));
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, true, false, true, false}));
        QCOMPARE(playbackOf(backend).entries().size(), 2);

        // Rows 1 and 3 play; move row 0 to 3: they become rows 0 and 2.
        backend.moveSample(0, 3);
        QCOMPARE(sampleNames(*backend.samplesModel()), (QStringList{"s1", "s3", "s4", "s0", "s5"}));
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{true, false, true, false, false}));
        flushSaves(backend);
        QCOMPARE(data.readJson("samples.json").toArray().at(3).toObject().value("sampleName").toString(),
                 QStringLiteral("s0"));
        backend.stopSample(0);
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, false, true, false, false}));
    }

    void deleteKeepsFilesOutsideTheDataFolder()
    {
        DataFolder data;
        QTemporaryDir outside;
        TestMedia::makeToneAt(outside.filePath("keep.wav"), 0.1);
        SamplerBackend backend(data.path(), nullptr);
        SampleData s;
        s.path = outside.filePath("keep.wav");
        backend.samplesModel()->append(s);
        backend.deleteSample(0);
        QCOMPARE(backend.samplesModel()->rowCount(), 0);
        QVERIFY(QFileInfo::exists(outside.filePath("keep.wav")));
    }

    // A sample's or fixed sample's old file is deleted only when it lies in
    // "Samples" and no other record names it; the record changes either way.
    void deletedFilesStayInSamples_data()
    {
        QTest::addColumn<QString>("operation");  // delete, change, replace fixed
        QTest::addColumn<QString>("path");       // what the record names
        QTest::addColumn<bool>("deleted");
        const QList<std::pair<const char*, const char*>> guarded = {
            {"climbing into SaveData", "Samples/../SaveData/host.txt"},
            {"climbing into the data folder", "Samples/../other.txt"},
            {"a slide's media", "Content/S/1.png"},
            {"named by another sample", "Samples/shared.wav"},
        };
        for (const char* operation : {"delete", "change", "replace fixed"}) {
            QTest::addRow("%s: own file", operation) << operation << "Samples/own.wav" << true;
            for (const auto& [name, path] : guarded)
                QTest::addRow("%s: %s", operation, name) << operation << path << false;
        }
    }

    void deletedFilesStayInSamples()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(bool, deleted);
        EditingDesk desk;
        for (const char* file : {"Samples/own.wav", "Samples/shared.wav", "SaveData/host.txt", "other.txt",
                                 "Content/S/1.png"})
            desk.data.touch(file);
        desk.tone("new.wav", 0.01);
        const QJsonObject other = sampleObject("other", "Samples/shared.wav");
        if (operation == "replace fixed") {
            desk.data.writeJson("samples.json", QJsonArray{other});
            desk.data.writeJson("fixedsamples.json", QJsonArray{sampleObject("P1", path)});
        } else {
            desk.data.writeJson("samples.json", QJsonArray{sampleObject("x", path), other});
        }
        desk.chooser.answer = {desk.source.filePath("new.wav")};
        SamplerBackend& backend = desk.start();

        if (operation == "delete") {
            backend.deleteSample(0);
            QCOMPARE(sampleNames(*backend.samplesModel()), QStringList{"other"});
        } else if (operation == "change") {
            QCOMPARE(backend.samplesModel()->at(0)->path, path);
            backend.changeSampleFile(0);
            QCOMPARE(statusOf(backend), QStringLiteral("Sample file replaced."));
            QVERIFY(backend.samplesModel()->at(0)->path.startsWith("Samples/new-"));
        } else {
            QCOMPARE(backend.fixedSamplesModel()->at(0)->path, path);
            backend.replaceFixedSample(0);
            QCOMPARE(statusOf(backend), QStringLiteral("Cue replaced."));
            QCOMPARE(backend.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.wav"));
        }
        QCOMPARE(QFileInfo::exists(desk.data.filePath(path)), !deleted);
        QVERIFY(QFileInfo::exists(desk.data.filePath("Samples/shared.wav")));
    }

    // A fixed sample's default sound is not there until the operator
    // replaces it: replacing it says that the old file was missing, not that
    // it was kept for another reason.
    void replacingAMissingDefaultSaysSo()
    {
        EditingDesk desk;
        desk.tone("ding.wav", 0.01);
        desk.chooser.answer = {desk.source.filePath("ding.wav")};
        SamplerBackend& backend = desk.start();
        QCOMPARE(backend.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample.mp3")));

        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Samples/1fixed-sample\\.mp3.*was missing"));
        backend.replaceFixedSample(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Cue replaced."));
        QCOMPARE(backend.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.wav"));
    }

    void replaceFixedSampleAlternatesNames()
    {
        EditingDesk desk;
        desk.data.touch("Samples/1fixed-sample.mp3");
        desk.data.writeJson("fixedsamples.json", QJsonArray{QJsonObject{}, sampleObject("Buzzer", "")});
        desk.tone("ding.mp3", 0.1);
        desk.chooser.answer = {desk.source.filePath("ding.mp3")};
        SamplerBackend& backend = desk.start();
        QCOMPARE(backend.fixedSamplesModel()->at(1)->name, QStringLiteral("Buzzer"));

        backend.replaceFixedSample(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Cue replaced."));
        QCOMPARE(backend.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample-0-1.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample.mp3")));
        backend.replaceFixedSample(0);
        QCOMPARE(backend.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample-0-1.mp3")));

        backend.replaceFixedSample(1);
        QCOMPARE(backend.fixedSamplesModel()->at(1)->name, QStringLiteral("OK"));
        QCOMPARE(backend.fixedSamplesModel()->at(1)->volume, 0.4);
        flushSaves(backend);
        QCOMPARE(desk.data.readJson("fixedsamples.json").toArray().at(1).toObject().value("sampleName").toString(),
                 QStringLiteral("OK"));
    }
};

QTEST_MAIN(TestSampleEditing)
#include "tst_sampleediting.moc"
