#include <QSignalSpy>
#include <QTest>

#include "backend/catalog.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "editingdesk.h"
#include "testmedia.h"
#include "store/jsonforms.h"
#include "testtime.h"

// Loading and saving the four files, and the rules for usable slides and
// for the quick slots' copies, at the catalog: no backend, no sound.

namespace {

QJsonObject sampleObject(const QString& name, const QString& path)
{
    return QJsonObject{{"sampleName", name}, {"samplePath", path}, {"duration", 2.5},
                       {"sampleVolume", 0.5}, {"sampleStopSounds", true}, {"foreColor", "#112233"}};
}

QJsonObject slideObject(const QString& folder, const QString& catalog, const QStringList& media,
                        const QJsonArray& cues = {})
{
    return QJsonObject{{"FolderName", folder}, {"CatalogPath", catalog},
                       {"MediaPaths", QJsonArray::fromStringList(media)}, {"MediaSamples", cues},
                       {"Type", "Music"}};
}

QStringList slideNames(SlideListModel* model)
{
    QStringList names;
    for (const SlideData& s : model->items())
        names.append(isDefaultSlide(s) ? QStringLiteral("-") : s.folderName);
    return names;
}

// A library with slide "A" (two images, one with a cue) and an empty slide folder "B".
void layOutLibrary(const DataFolder& data)
{
    data.touch("Content/A/1.png");
    data.touch("Content/A/2.png");
    data.touch("Content/A/1-cue-1.wav");
    QDir(data.path()).mkpath("Content/B");
}

} // namespace

class TestPersistence : public QObject {
    Q_OBJECT
private slots:
    void freshFolderGetsDefaults()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        QDir(data.path()).rmdir("SaveData");
        {
            Catalog& catalog = desk.start();
            for (const char* folder : {"SaveData", "Samples", "Content"})
                QVERIFY(QFileInfo(data.filePath(folder)).isDir());
            QCOMPARE(catalog.samplesModel()->rowCount(), 0);
            QCOMPARE(sampleNames(*catalog.fixedSamplesModel()), (QStringList{"P1", "OK", "NO", "Timer"}));
            QCOMPARE(catalog.fixedSamplesModel()->at(3)->path, QStringLiteral("Samples/4fixed-sample.mp3"));
            QCOMPARE(catalog.librarySlidesModel()->rowCount(), 0);
            QCOMPARE(catalog.quickSlidesModel()->rowCount(), 12);
            QCOMPARE(QDir(data.filePath("SaveData")).entryList(QDir::Files), QStringList());
            catalog.saveAll();
            flushSaves(catalog);
            desk.catalog.reset();
        }

        QCOMPARE(data.readJson("samples.json"), QJsonValue(QJsonArray()));
        QJsonArray fixed;
        const QStringList names{"P1", "OK", "NO", "Timer"};
        for (int i = 0; i < 4; ++i) {
            fixed.append(QJsonObject{{"duration", 0}, {"foreColor", "#f2c94c"}, {"isPlaying", false},
                                     {"sampleName", names[i]},
                                     {"samplePath", QStringLiteral("Samples/%1fixed-sample.mp3").arg(i + 1)},
                                     {"sampleStopSounds", false}, {"sampleVolume", 1}});
        }
        QCOMPARE(data.readJson("fixedsamples.json"), QJsonValue(fixed));
        QCOMPARE(data.readJson("slides.json"), QJsonValue(QJsonArray()));
        const QJsonObject empty{{"CatalogPath", ""}, {"Count", 0}, {"FolderName", ""}, {"IsSampleNeed", false},
                                {"MediaPaths", QJsonArray()}, {"MediaRepeats", QJsonArray()},
                                {"MediaSamples", QJsonArray()}, {"Sample", QJsonValue::Null},
                                {"Type", "Default"}};
        QJsonArray quickSlots;
        for (int i = 0; i < 12; ++i)
            quickSlots.append(empty);
        QCOMPARE(data.readJson("eightslides.json"), QJsonValue(quickSlots));
    }

    void userSamplesKeptOrDropped()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Samples/a.wav");
        data.touch("Samples/c.wav");
        QDir(data.path()).mkpath("Samples/folder.wav");
        QTemporaryDir outside;
        QFile(outside.filePath("o.wav")).open(QIODevice::WriteOnly);
        data.writeJson("samples.json",
                       QJsonArray{sampleObject("A", "Samples/a.wav"), sampleObject("Gone", "Samples/gone.wav"),
                                  "text", sampleObject("Outside", outside.filePath("o.wav")),
                                  sampleObject("Climb", "../x.wav"), sampleObject("Folder", "Samples/folder.wav"),
                                  sampleObject("Empty", ""), sampleObject("C", "Samples\\c.wav")});
        Catalog& catalog = desk.start();
        QCOMPARE(sampleNames(*catalog.samplesModel()), (QStringList{"A", "C"}));
        QCOMPARE(catalog.samplesModel()->at(1)->path, QStringLiteral("Samples/c.wav"));
        QCOMPARE(catalog.samplesModel()->at(0)->volume, 0.5);
    }

    void samplesFallBackToBackup_data()
    {
        QTest::addColumn<QByteArray>("mainFile");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing") << QByteArray() << QStringList{"FromBackup"};
        QTest::newRow("broken") << QByteArray("[{\"sampleName\": ") << QStringList{"FromBackup"};
        QTest::newRow("empty file") << QByteArray("") << QStringList{"FromBackup"};
        QTest::newRow("object, no fallback") << QByteArray("{\"sampleName\": \"x\"}") << QStringList{};
    }

    void samplesFallBackToBackup()
    {
        QFETCH(QByteArray, mainFile);
        QFETCH(QStringList, expected);
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Samples/b.wav");
        data.writeText("SaveData/samples.json.bak",
                       QJsonDocument(QJsonArray{sampleObject("FromBackup", "Samples/b.wav")}).toJson());
        if (!mainFile.isNull())
            data.writeText("SaveData/samples.json", mainFile);
        Catalog& catalog = desk.start();
        QCOMPARE(sampleNames(*catalog.samplesModel()), expected);
    }

    void fixedSamplesApplyByIndex()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Samples/ok.wav");
        QDir(data.path()).mkpath("Samples/folder.wav");
        QJsonArray fixed{QJsonObject{{"sampleName", ""}, {"samplePath", "Samples/missing.wav"}, {"duration", 3},
                                     {"sampleStopSounds", true}, {"foreColor", "#010203"}},
                         sampleObject("Yes", "Samples/ok.wav"), "not an object"};
        fixed.append(sampleObject("T", "Samples/folder.wav"));
        fixed.append(sampleObject("Fifth", "Samples/ok.wav"));
        fixed.append(sampleObject("Sixth", "Samples/ok.wav"));
        data.writeJson("fixedsamples.json", fixed);
        Catalog& catalog = desk.start();
        SampleListModel* model = catalog.fixedSamplesModel();
        QCOMPARE(sampleNames(*model), (QStringList{"P1", "Yes", "NO", "T"}));
        // Missing file: default path kept, the other values taken; no volume key reads 1.0.
        QCOMPARE(model->at(0)->path, QStringLiteral("Samples/1fixed-sample.mp3"));
        QCOMPARE(model->at(0)->duration, 3.0);
        QCOMPARE(model->at(0)->volume, 1.0);
        QCOMPARE(model->at(0)->stopSounds, true);
        QCOMPARE(model->at(0)->color.name(), QStringLiteral("#010203"));
        QCOMPARE(model->at(1)->path, QStringLiteral("Samples/ok.wav"));
        QCOMPARE(model->at(1)->volume, 0.5);
        QCOMPARE(model->at(2)->path, QStringLiteral("Samples/3fixed-sample.mp3"));
        // A folder is no sound file either.
        QCOMPARE(model->at(3)->path, QStringLiteral("Samples/4fixed-sample.mp3"));
    }

    void librarySlidesValidated()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutLibrary(data);
        data.touch("Content/C/x.png");
        data.touch("Content/D/x.png");
        data.touch("Content/E/x.png");
        const QJsonObject attachedCue = sampleObject("cue", "Content/A/1-cue-1.wav");
        const QJsonObject missingCue = sampleObject("gone", "Content/C/gone.wav");
        QJsonObject detachedMissing = missingCue;
        detachedMissing["samplePath"] = "";
        data.writeJson("slides.json",
                       QJsonArray{
                           slideObject("a", "Content/A", {"Content/A/1.png", "Content/A/2.png"},
                                       QJsonArray{attachedCue}),                              // case differs: kept
                           slideObject("Other", "Content/B", {}),                            // name differs
                           slideObject("", "Content/B", {}),                                  // no name: kept
                           slideObject("C", "Content/C", {"Content/C/x.png", "Content/C/y.png"}), // media missing
                           slideObject("D", "Content/D", {"Content/D/x.png"}, QJsonArray{missingCue}),
                           slideObject("E", "Content/E", {"Content/E/x.png"}, QJsonArray{detachedMissing}),
                           slideObject("F", "", {}),                                          // no catalog
                           slideObject("Samples", "Samples/../..", {}),                       // outside
                           QJsonObject{},                                                     // the empty slide
                           42,
                       });
        Catalog& catalog = desk.start();
        QCOMPARE(slideNames(catalog.librarySlidesModel()), (QStringList{"a", "", "E", "-"}));
        const SlideData* a = catalog.librarySlidesModel()->at(0);
        QVERIFY(hasSample(*a));
        QCOMPARE(a->media.size(), 2);
    }

    void quickSlotsLoaded_data()
    {
        QTest::addColumn<QJsonValue>("file");
        QTest::addColumn<QStringList>("expected");
        const QJsonObject a = slideObject("A", "Content/A", {"Content/A/1.png"});
        const QJsonObject broken = slideObject("X", "Content/X", {"Content/X/1.png"});
        QStringList twelveEmpty;
        for (int i = 0; i < 12; ++i)
            twelveEmpty << "-";

        QJsonArray eight;
        for (int i = 0; i < 8; ++i)
            eight.append(a);
        QStringList eightA = twelveEmpty;
        for (int i = 0; i < 8; ++i)
            eightA[i] = "A";
        QTest::newRow("eight elements") << QJsonValue(eight) << eightA;

        QJsonArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen.append(a);
        QStringList twelveA = twelveEmpty;
        twelveA.fill("A");
        QTest::newRow("fifteen elements") << QJsonValue(fifteen) << twelveA;

        QStringList mixed = twelveEmpty;
        mixed[3] = "A";
        QTest::newRow("null, text, invalid copy")
            << QJsonValue(QJsonArray{QJsonValue::Null, "text", broken, a}) << mixed;
        QTest::newRow("object instead of array") << QJsonValue(a) << twelveEmpty;
    }

    void quickSlotsLoaded()
    {
        QFETCH(QJsonValue, file);
        QFETCH(QStringList, expected);
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Content/A/1.png");
        data.writeJson("eightslides.json", file);
        Catalog& catalog = desk.start();
        QCOMPARE(slideNames(catalog.quickSlidesModel()), expected);
    }

    // Saves are written on a thread of their own: a burst of edits just
    // before the program ends is still on disk, the last edit of each row.
    void burstOfEditsIsOnDiskAtExit()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Samples/a.wav");
        data.touch("Samples/b.wav");
        data.writeJson("samples.json", QJsonArray{sampleObject("A", "Samples/a.wav"), sampleObject("B", "Samples/b.wav")});
        {
            Catalog& catalog = desk.start();
            for (int edit = 1; edit <= 20; ++edit)
                catalog.updateSample(edit % 2, QStringLiteral("Edit %1").arg(edit), 0.5, false, "#ffffff");
            desk.catalog.reset();
        }
        const QJsonArray samples = data.readJson("samples.json").toArray();
        QCOMPARE(samples.size(), 2);
        QCOMPARE(samples[0].toObject().value("sampleName").toString(), QStringLiteral("Edit 20"));
        QCOMPARE(samples[1].toObject().value("sampleName").toString(), QStringLiteral("Edit 19"));
    }

    void saveWritesModelsBack()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutLibrary(data);
        data.touch("Samples/a.wav");
        QJsonObject sample = sampleObject("A", "Samples/a.wav");
        sample["isPlaying"] = true;
        sample["sampleVolume"] = 1.7;
        data.writeJson("samples.json", QJsonArray{sample, sampleObject("Gone", "Samples/gone.wav")});
        data.writeJson("slides.json", QJsonArray{slideObject("A", "Content/A", {"Content/A/1.png"})});
        {
            Catalog& catalog = desk.start();
            catalog.saveAll();
            desk.catalog.reset();
        }
        const QJsonArray samples = data.readJson("samples.json").toArray();
        QCOMPARE(samples.size(), 1);
        QCOMPARE(samples[0].toObject().value("isPlaying").toBool(), false);
        QCOMPARE(samples[0].toObject().value("sampleVolume").toDouble(), 1.7);
        const QJsonObject slide = data.readJson("slides.json").toArray().at(0).toObject();
        QCOMPARE(slide.value("Count").toInt(), 1);
        QCOMPARE(slide.value("MediaSamples").toArray(), QJsonArray{QJsonValue::Null});
    }

    // A file that cannot be written is skipped, the others are still written,
    // and the status line names it.
    void unwritableFileIsReported_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"samples.json", "fixedsamples.json", "slides.json", "eightslides.json"})
            QTest::newRow(file) << file;
    }

    void unwritableFileIsReported()
    {
        QFETCH(QString, file);
        EditingDesk desk;
        const DataFolder& data = desk.data;
        Catalog& catalog = desk.start();
        // A folder in the file's place: no write can replace it.
        QVERIFY(QDir(data.path()).mkpath("SaveData/" + file));
        catalog.saveAll();
        VANTRELO_TRY_COMPARE(desk.status(), QStringLiteral("Could not save %1.").arg(file));
        flushSaves(catalog);
        for (const char* other : {"samples.json", "fixedsamples.json", "slides.json", "eightslides.json"}) {
            if (other != file)
                QVERIFY2(data.readJson(other).isArray(), other);
        }

        // An edit's own report does not hide the failure.
        if (file == "samples.json") {
            desk.tone("new.wav", 0.01);
            desk.chooser.answer = {desk.source.filePath("new.wav")};
            catalog.addSample();
            QCOMPARE(desk.status(), QStringLiteral("Sample added."));
            VANTRELO_TRY_COMPARE(desk.status(), QStringLiteral("Could not save samples.json."));
        }
    }

    void refreshFollowsLibrary()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutLibrary(data);
        data.touch("Content/b/x.png");
        const QJsonObject a = slideObject("A", "Content/A", {"Content/A/1.png"});
        const QJsonObject b = slideObject("B", "Content/B", {});
        const QJsonObject b2 = slideObject("b", "Content/b", {"Content/b/x.png"});
        data.writeJson("slides.json", QJsonArray{a, b, b2, QJsonObject{}});
        // Slot 1 holds b2; "B" comes first in the library and matches it by name.
        data.writeJson("eightslides.json", QJsonArray{a, b2, QJsonObject{}});
        Catalog& catalog = desk.start();
        QCOMPARE(slideNames(catalog.quickSlidesModel()).mid(0, 3), (QStringList{"A", "b", "-"}));

        // A library slide edited: every slot looks its slide up again.
        QSignalSpy rows(catalog.quickSlidesModel(), &QAbstractItemModel::dataChanged);
        catalog.updateLibrarySlide(0, "A", "Quiz");
        QCOMPARE(rows.size(), 2);  // every non-empty slot announced
        QCOMPARE(catalog.quickSlidesModel()->at(0)->type, QStringLiteral("Quiz"));
        QCOMPARE(catalog.quickSlidesModel()->at(1)->catalogPath, QStringLiteral("Content/B"));
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(2)));

        // Renamed in the library (name and folder): the slot no longer finds it.
        catalog.updateLibrarySlide(0, "Renamed", "Quiz");
        QCOMPARE(catalog.librarySlidesModel()->at(0)->catalogPath, QStringLiteral("Content/Renamed"));
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(0)));
    }

    void refreshNeverMatchesOnEmptyValues()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Content/B/x.png");
        data.touch("Content/B2/y.png");
        // Both library entries have no folder name; the slot must find its own by path.
        const QJsonObject first = slideObject("", "Content/B", {"Content/B/x.png"});
        const QJsonObject second = slideObject("", "Content/B2", {"Content/B2/y.png"});
        data.writeJson("slides.json", QJsonArray{first, second, slideObject("Z", "Content/Z", {})});
        data.writeJson("eightslides.json", QJsonArray{second});
        Catalog& catalog = desk.start();
        catalog.deleteLibrarySlide(2);  // a library change: the slots look theirs up again
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 2);
        QCOMPARE(catalog.quickSlidesModel()->at(0)->catalogPath, QStringLiteral("Content/B2"));
    }

    // Cues that do not match the media (a hand-edited file): the slide keeps
    // one cue a media, and the next edit of its media writes the arrays alike.
    void mediaEditFitsCuesToMedia()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        const QStringList media{"Content/S/1.png", "Content/S/2.png", "Content/S/3.png"};
        for (const QString& path : media)
            data.touch(path);
        QJsonArray fiveCues;
        for (int i = 0; i < 5; ++i) {
            const QString cue = QStringLiteral("Content/S/cue%1.wav").arg(i);
            data.touch(cue);
            fiveCues.append(sampleObject("cue", cue));
        }
        // The second slide has one cue for three media (no name: the folder is the first's).
        data.writeJson("slides.json", QJsonArray{slideObject("S", "Content/S", media, fiveCues),
                                                 slideObject("", "Content/S", media, QJsonArray{fiveCues.at(0)})});
        Catalog& catalog = desk.start();
        SlideListModel& library = *catalog.librarySlidesModel();
        QCOMPARE(library.at(0)->media.size(), 3);

        // The file names of the cues written, or "" for none; and the number of repeat flags.
        const auto writtenCues = [&](int row) {
            QStringList cues;
            const QJsonObject slide = data.readJson("slides.json").toArray().at(row).toObject();
            for (const QJsonValue& cue : slide.value("MediaSamples").toArray())
                cues.append(QFileInfo(cue.toObject().value("samplePath").toString()).fileName());
            cues.append(QString::number(slide.value("MediaRepeats").toArray().size()));
            return cues;
        };
        catalog.moveLibrarySlideMedia(0, 0, 1);
        flushSaves(catalog);
        QCOMPARE(writtenCues(0), (QStringList{"cue1.wav", "cue0.wav", "cue2.wav", "3"}));
        // Only the extra elements named these; no edit of the slide removes them.
        QVERIFY(QFileInfo::exists(data.filePath("Content/S/cue3.wav")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/S/cue4.wav")));

        catalog.moveLibrarySlideMedia(1, 0, 2);
        flushSaves(catalog);
        QCOMPARE(writtenCues(1), (QStringList{"", "", "cue0.wav", "3"}));
    }

    // A slide read in the older form without media keeps its cue until its
    // first edit: the file has no place for it, and no media carries it.
    void olderSlideCueGoesWithTheFirstEdit()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        data.touch("Content/S/old.wav");
        QJsonObject older = slideObject("S", "Content/S", {});
        older.insert("Sample", sampleObject("Old", "Content/S/old.wav"));
        data.writeJson("slides.json", QJsonArray{older});
        Catalog& catalog = desk.start();
        const SlideListModel& library = *catalog.librarySlidesModel();
        QCOMPARE(library.index(0).data(SlideListModel::HasSampleRole).toBool(), true);
        QCOMPARE(library.index(0).data(SlideListModel::SampleNameRole).toString(), QStringLiteral("Old"));

        catalog.updateLibrarySlide(0, QStringLiteral("T"), QStringLiteral("Quiz"));
        QCOMPARE(library.index(0).data(SlideListModel::HasSampleRole).toBool(), false);
        QCOMPARE(library.index(0).data(SlideListModel::SampleNameRole).toString(), QString());
        QVERIFY(QFileInfo::exists(data.filePath("Content/T/old.wav")));  // it moved with its folder
    }
};

QTEST_MAIN(TestPersistence)
#include "tst_persistence.moc"
