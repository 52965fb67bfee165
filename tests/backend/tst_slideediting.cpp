#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "editingdesk.h"
#include "scriptedchooser.h"
#include "testmedia.h"

namespace {

QJsonObject slideObject(const QString& folder, const QStringList& media, const QJsonArray& cues = {})
{
    QJsonArray paths;
    for (const QString& m : media)
        paths.append(QStringLiteral("Content/%1/%2").arg(folder, m));
    return QJsonObject{{"FolderName", folder}, {"CatalogPath", "Content/" + folder}, {"MediaPaths", paths},
                       {"MediaSamples", cues}, {"Type", "Quiz"}};
}

// Lays out slides by name with their media files, and writes slides.json.
void layOutSlides(const DataFolder& data, const QList<QPair<QString, QStringList>>& slides)
{
    QJsonArray array;
    for (const auto& [name, media] : slides) {
        QDir(data.path()).mkpath("Content/" + name);
        for (const QString& m : media)
            data.touch(QStringLiteral("Content/%1/%2").arg(name, m));
        array.append(slideObject(name, media));
    }
    data.writeJson("slides.json", array);
}

QStringList mediaOf(const SamplerBackend& backend, int row)
{
    return mediaPathsOf(*const_cast<SamplerBackend&>(backend).librarySlidesModel()->at(row));
}

// Records the URLs handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

class TestSlideEditing : public QObject {
    Q_OBJECT
private slots:
    void quickSlotAssignAndClear()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {"1.png"}}});
        SamplerBackend backend(data.path(), nullptr);
        backend.assignQuickSlide(12, 0);
        backend.assignQuickSlide(-1, 0);
        backend.assignQuickSlide(0, 1);
        backend.clearQuickSlide(12);
        flushSaves(backend);
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/eightslides.json")));

        backend.assignQuickSlide(3, 0);
        QCOMPARE(backend.quickSlidesModel()->at(3)->folderName, QStringLiteral("A"));
        flushSaves(backend);
        QCOMPARE(data.readJson("eightslides.json").toArray().at(3).toObject().value("FolderName").toString(),
                 QStringLiteral("A"));
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/samples.json")));  // only the quick slots are saved
        backend.clearQuickSlide(3);
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(3)));
    }

    void createLibrarySlide()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {}}, {"B", {}}, {"C", {}}});
        SamplerBackend backend(data.path(), nullptr);
        backend.createLibrarySlide();
        const SlideData created = *backend.librarySlidesModel()->at(3);
        QCOMPARE(created.folderName, QStringLiteral("NewSlide_4"));
        QCOMPARE(created.catalogPath, QStringLiteral("Content/NewSlide_4"));
        QCOMPARE(created.type, QStringLiteral("Default"));
        QVERIFY(QFileInfo(data.filePath("Content/NewSlide_4")).isDir());
        flushSaves(backend);
        QCOMPARE(data.readJson("slides.json").toArray().size(), 4);
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/eightslides.json")));

        QDir(data.path()).mkpath("Content/NewSlide_5");
        backend.createLibrarySlide();
        QCOMPARE(backend.librarySlidesModel()->at(4)->folderName, QStringLiteral("NewSlide_6"));
        QCOMPARE(statusOf(backend), QString());

        // "Content" is a plain file: the folder cannot be made.
        QDir(data.filePath("Content")).removeRecursively();
        data.touch("Content");
        backend.createLibrarySlide();
        QCOMPARE(statusOf(backend), QStringLiteral("Could not create slide folder."));
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 5);
    }

    void updateLibrarySlideNames_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("blanks") << " My  slide " << " Quiz " << "My_slide" << "Quiz";
        QTest::newRow("slash") << "a/b" << "T" << "a_b" << "T";
        QTest::newRow("dot") << "." << "T" << "Slide" << "T";
        QTest::newRow("empty") << "   " << "   " << "Slide" << "Default";
    }

    void updateLibrarySlideNames()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, type);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedType);
        DataFolder data;
        layOutSlides(data, {{"Old", {"1.png"}}});
        SamplerBackend backend(data.path(), nullptr);
        backend.updateLibrarySlide(0, folderName, type);
        const SlideData slide = *backend.librarySlidesModel()->at(0);
        QCOMPARE(slide.folderName, expectedName);
        QCOMPARE(slide.type, expectedType);
        QCOMPARE(slide.catalogPath, "Content/" + expectedName);
        QCOMPARE(mediaPathsOf(slide), QStringList{"Content/" + expectedName + "/1.png"});
        QVERIFY(QFileInfo::exists(data.filePath("Content/" + expectedName + "/1.png")));
        QVERIFY(!QFileInfo::exists(data.filePath("Content/Old")));
    }

    void renameCollisions()
    {
        DataFolder data;
        layOutSlides(data, {{"NewSlide_1", {"p.png"}}, {"Intro_", {}}});
        QDir(data.path()).mkpath("Content/Intro");
        SamplerBackend backend(data.path(), nullptr);

        // Intro_ renamed to Intro while Intro exists: keeps its own folder.
        backend.updateLibrarySlide(1, "Intro", "Music");
        QCOMPARE(backend.librarySlidesModel()->at(1)->folderName, QStringLiteral("Intro_"));
        QCOMPARE(backend.librarySlidesModel()->at(1)->type, QStringLiteral("Music"));

        // NewSlide_1 to Intro: Intro and Intro_ are taken.
        backend.updateLibrarySlide(0, "Intro", "");
        QCOMPARE(backend.librarySlidesModel()->at(0)->folderName, QStringLiteral("Intro__"));
        QCOMPARE(mediaOf(backend, 0), QStringList{"Content/Intro__/p.png"});
        QVERIFY(QFileInfo::exists(data.filePath("Content/Intro__/p.png")));
    }

    void renameOntoPlainFileFails()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {"1.png"}}});
        data.touch("Content/B");
        SamplerBackend backend(data.path(), nullptr);
        backend.updateLibrarySlide(0, "B", "New type");
        QCOMPARE(statusOf(backend), QStringLiteral("Could not rename slide folder."));
        QCOMPARE(backend.librarySlidesModel()->at(0)->folderName, QStringLiteral("A"));
        QCOMPARE(backend.librarySlidesModel()->at(0)->type, QStringLiteral("Quiz"));
        QVERIFY(QFileInfo::exists(data.filePath("Content/A/1.png")));
    }

    void renameOfVanishedFolderStoresName()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {}}});
        SamplerBackend backend(data.path(), nullptr);
        QDir(data.filePath("Content/A")).removeRecursively();
        backend.updateLibrarySlide(0, "B", "");
        QCOMPARE(backend.librarySlidesModel()->at(0)->catalogPath, QStringLiteral("Content/B"));
        QCOMPARE(statusOf(backend), QString());
    }

    void quickSlotsFollowRenameAndType()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {"1.png"}}});
        SamplerBackend backend(data.path(), nullptr);
        backend.assignQuickSlide(0, 0);
        backend.assignQuickSlide(1, 0);
        backend.playQuickSlide(1);
        backend.updateLibrarySlide(0, "A", "Final");
        QCOMPARE(backend.quickSlidesModel()->at(0)->type, QStringLiteral("Final"));
        QVERIFY(backend.property("stageActive").toBool());

        backend.updateLibrarySlide(0, "Renamed", "Final");
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(0)));
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(1)));
        QVERIFY(!backend.property("stageActive").toBool());
        flushSaves(backend);
        QCOMPARE(data.readJson("eightslides.json").toArray().at(0).toObject().value("FolderName").toString(),
                 QString());
    }

    void deleteLibrarySlide()
    {
        DataFolder data;
        layOutSlides(data, {{"A", {"1.png"}}, {"B", {"2.png"}}});
        SamplerBackend backend(data.path(), nullptr);
        backend.assignQuickSlide(0, 0);
        backend.playQuickSlide(0);
        backend.deleteLibrarySlide(0);
        QVERIFY(!QFileInfo::exists(data.filePath("Content/A")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/B/2.png")));
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(0)));
        QVERIFY(!backend.property("stageActive").toBool());
        flushSaves(backend);
        QCOMPARE(data.readJson("slides.json").toArray().size(), 1);
        backend.deleteLibrarySlide(5);
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 1);
    }

    // Hand-edited catalog paths can never make a deletion or rename act outside
    // the slide's own folder below "Content".
    void guardedFolders_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("catalogPath");
        QTest::newRow("Samples") << "Samples" << "Samples";
        QTest::newRow("SaveData") << "SaveData" << "SaveData";
        QTest::newRow("Content itself") << "Content" << "Content";
        QTest::newRow("link to a folder elsewhere") << "Link" << "Content/Link";
    }

    void guardedFolders()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, catalogPath);
        DataFolder data;
        QTemporaryDir elsewhere;
        data.touch("Samples/s.wav");
        data.touch("Content/Other/o.png");
        TestMedia::makeToneAt(elsewhere.filePath("precious.wav"), 0.01);
        QVERIFY(QFile::link(elsewhere.path(), data.filePath("Content/Link")));
        data.writeJson("slides.json", QJsonArray{QJsonObject{{"FolderName", folderName}, {"CatalogPath", catalogPath}}});
        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 1);

        backend.updateLibrarySlide(0, "Renamed", "");
        QCOMPARE(statusOf(backend), QStringLiteral("Could not rename slide folder."));
        QCOMPARE(backend.librarySlidesModel()->at(0)->catalogPath, catalogPath);

        backend.deleteLibrarySlide(0);
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 0);
        QVERIFY(QFileInfo::exists(data.filePath("Samples/s.wav")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/Other/o.png")));
        QVERIFY(QFileInfo::exists(elsewhere.filePath("precious.wav")));
        flushSaves(backend);
        QVERIFY(QFileInfo::exists(data.filePath("SaveData/slides.json")));
    }

    // Imports go only into a slide's own folder below "Content": never through
    // a link leading out, nor where a hand-edited catalog path points elsewhere.
    void importsStayInOwnSlideFolders_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("catalogPath");
        QTest::addColumn<QString>("media");
        QTest::newRow("link to a folder elsewhere") << "Link" << "Content/Link" << "Content/Link/precious.wav";
        QTest::newRow("climbing into SaveData") << "SaveData" << "Content/../SaveData" << "SaveData/note.png";
        QTest::newRow("Content itself") << "Content" << "Content" << "Content/Other/o.png";
        QTest::newRow("Samples") << "Samples" << "Samples" << "Samples/s.wav";
    }

    void importsStayInOwnSlideFolders()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, catalogPath);
        QFETCH(QString, media);
        EditingDesk desk;
        QTemporaryDir elsewhere;
        desk.data.touch("SaveData/note.png");
        desk.data.touch("Content/Other/o.png");
        desk.data.touch("Samples/s.wav");
        TestMedia::makeToneAt(elsewhere.filePath("precious.wav"), 0.01);
        desk.tone("cue.wav", 0.01);
        QFile(desk.source.filePath("new.png")).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(elsewhere.path(), desk.data.filePath("Content/Link")));
        desk.data.writeJson("slides.json", QJsonArray{QJsonObject{{"FolderName", folderName}, {"CatalogPath", catalogPath},
                                                             {"MediaPaths", QJsonArray{media}}}});
        SamplerBackend& backend = desk.start();
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 1);
        const QStringList before = desk.data.files();

        desk.chooser.answer = {desk.source.filePath("new.png")};
        backend.addMediaToLibrarySlide(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Slide media update failed: file copy failed"));
        desk.chooser.answer = {desk.source.filePath("cue.wav")};
        backend.addSampleToLibrarySlideMedia(0, 0);
        QCOMPARE(statusOf(backend), QStringLiteral("Media cue update failed: file copy failed"));

        QCOMPARE(mediaOf(backend, 0), QStringList{media});
        QCOMPARE(desk.data.files(), before);
        QCOMPARE(filesBelow(elsewhere.path()), QStringList{"precious.wav"});
    }

    void addMedia()
    {
        EditingDesk desk;
        layOutSlides(desk.data, {{"S", {"1.png", "2.png", "3.png"}}});
        for (const char* name : {"a.jpg", "b.mp4", "c.png"})
            QFile(desk.source.filePath(name)).open(QIODevice::WriteOnly);
        SamplerBackend& backend = desk.start();

        desk.chooser.answer = {desk.source.filePath("a.jpg"), desk.source.filePath("b.mp4")};
        backend.addMediaToLibrarySlide(0);
        QCOMPARE(desk.chooser.titles, QStringList{"Choose slide media"});
        QCOMPARE(desk.chooser.filters,
                 QStringList{"Media files (*.jpg *.jpeg *.png *.bmp *.mp4 *.avi *.mov *.wmv *.m4v *.mkv *.webm)"});
        QCOMPARE(statusOf(backend), QStringLiteral("Slide media added."));
        QCOMPARE(mediaOf(backend, 0).mid(3), (QStringList{"Content/S/a-4.jpg", "Content/S/b-5.mp4"}));
        QCOMPARE(backend.librarySlidesModel()->at(0)->media.size(), 5);
        flushSaves(backend);
        QCOMPARE(desk.data.readJson("slides.json").toArray().at(0).toObject().value("Count").toInt(), 5);

        // The second of three cannot be copied: the first copy goes again.
        desk.chooser.answer = {desk.source.filePath("c.png"), desk.source.filePath("missing.png"), desk.source.filePath("a.jpg")};
        backend.addMediaToLibrarySlide(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Slide media update failed: file copy failed"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/c-6.png")));
        QCOMPARE(mediaOf(backend, 0).size(), 5);
        flushSaves(backend);
        QCOMPARE(desk.data.readJson("slides.json").toArray().at(0).toObject().value("Count").toInt(), 5);
    }

    void importIntoEmptyCatalogPathFails()
    {
        EditingDesk desk;
        desk.data.writeJson("slides.json", QJsonArray{QJsonObject{}});
        desk.tone("x.wav", 0.01);
        desk.chooser.answer = {desk.source.filePath("x.wav")};
        SamplerBackend& backend = desk.start();
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 1);
        backend.addMediaToLibrarySlide(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Slide media update failed: file copy failed"));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("x-1.wav")));
        QCOMPARE(mediaOf(backend, 0), QStringList());
    }

    void moveAndDeleteMediaWithCues()
    {
        DataFolder data;
        QDir(data.path()).mkpath("Content/S");
        for (const char* m : {"A.png", "B.png", "C.png"})
            data.touch(QStringLiteral("Content/S/") + m);
        TestMedia::makeToneAt(data.filePath("Content/S/A-cue-1.wav"), 0.01);
        const QJsonObject cue{{"sampleName", "cueA"}, {"samplePath", "Content/S/A-cue-1.wav"}};
        data.writeJson("slides.json", QJsonArray{slideObject("S", {"A.png", "B.png", "C.png"}, QJsonArray{cue})});
        SamplerBackend backend(data.path(), nullptr);

        backend.moveLibrarySlideMedia(0, 0, 3);  // out of range
        backend.moveLibrarySlideMedia(0, 1, 1);
        QCOMPARE(mediaOf(backend, 0), (QStringList{"Content/S/A.png", "Content/S/B.png", "Content/S/C.png"}));
        backend.moveLibrarySlideMedia(0, 0, 2);
        QCOMPARE(mediaOf(backend, 0), (QStringList{"Content/S/B.png", "Content/S/C.png", "Content/S/A.png"}));
        QCOMPARE(backend.librarySlidesModel()->at(0)->media.at(2).cue.sample.name, QStringLiteral("cueA"));

        backend.deleteLibrarySlideMedia(0, 2);
        QCOMPARE(statusOf(backend), QStringLiteral("Slide media removed."));
        QVERIFY(!QFileInfo::exists(data.filePath("Content/S/A.png")));
        QVERIFY(!QFileInfo::exists(data.filePath("Content/S/A-cue-1.wav")));
        QVERIFY(!hasSample(*backend.librarySlidesModel()->at(0)));
        flushSaves(backend);
        QCOMPARE(data.readJson("slides.json").toArray().at(0).toObject().value("IsSampleNeed").toBool(), false);
    }

    // A slide's media or cue file is deleted only inside that slide's own
    // folder, and only when no other library slide names it.
    void deletedFilesStayInTheSlideFolder_data()
    {
        QTest::addColumn<QString>("operation");  // media, cue
        QTest::addColumn<QString>("path");       // what the media or cue names
        QTest::addColumn<bool>("deleted");
        const QList<std::pair<const char*, const char*>> guarded = {
            {"another slide's file", "Content/S/../T/t.png"},
            {"climbing into SaveData", "Content/S/../../SaveData/host.txt"},
            {"a sample", "Samples/s.wav"},
            {"named by another slide", "Content/S/shared.png"},
        };
        for (const char* operation : {"media", "cue"}) {
            QTest::addRow("%s: own file", operation) << operation << "Content/S/own.png" << true;
            for (const auto& [name, path] : guarded)
                QTest::addRow("%s: %s", operation, name) << operation << path << false;
        }
    }

    void deletedFilesStayInTheSlideFolder()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(bool, deleted);
        DataFolder data;
        for (const char* file : {"Content/S/own.png", "Content/S/shared.png", "Content/S/m.png", "Content/T/t.png",
                                 "SaveData/host.txt", "Samples/s.wav"})
            data.touch(file);
        QJsonObject slide = slideObject("S", {});
        if (operation == "media") {
            slide["MediaPaths"] = QJsonArray{path};
        } else {
            slide["MediaPaths"] = QJsonArray{"Content/S/m.png"};
            slide["MediaSamples"] = QJsonArray{QJsonObject{{"sampleName", "cue"}, {"samplePath", path}}};
        }
        QJsonObject other = slideObject("T", {});
        other["MediaPaths"] = QJsonArray{"Content/S/shared.png"};
        data.writeJson("slides.json", QJsonArray{slide, other});
        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(backend.librarySlidesModel()->rowCount(), 2);

        if (operation == "media") {
            backend.deleteLibrarySlideMedia(0, 0);
            QCOMPARE(statusOf(backend), QStringLiteral("Slide media removed."));
            QCOMPARE(mediaOf(backend, 0), QStringList());
        } else {
            backend.clearSampleFromLibrarySlideMedia(0, 0);
            QCOMPARE(statusOf(backend), QStringLiteral("Media cue removed."));
            QVERIFY(!backend.librarySlidesModel()->at(0)->media.at(0).cue.enabled);
        }
        QCOMPARE(QFileInfo::exists(data.filePath(path)), !deleted);
        QVERIFY(QFileInfo::exists(data.filePath("Content/S/shared.png")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/T/t.png")));
    }

    void mediaCues()
    {
        EditingDesk desk;
        layOutSlides(desk.data, {{"S", {"a.png", "b.mp4", "photo-3.jpg"}}});
        desk.tone("ding.wav", 0.4);
        desk.tone("dong.wav", 0.1);
        SamplerBackend& backend = desk.start();

        backend.addSampleToLibrarySlide(0);  // no answer: cancelled
        QCOMPARE(desk.chooser.titles, QStringList{"Choose slide sample"});
        backend.addSampleToLibrarySlideMedia(0, 3);  // out of range: no dialog
        QCOMPARE(desk.chooser.titles.size(), 1);

        backend.setLibrarySlideMediaRepeats(0, 2, true);  // an image cannot loop: nothing
        QCOMPARE(statusOf(backend), QString());

        desk.chooser.answer = {desk.source.filePath("ding.wav")};
        QElapsedTimer importing;
        importing.start();
        backend.addSampleToLibrarySlideMedia(0, 2);
        const qint64 importMs = importing.elapsed();
        QCOMPARE(statusOf(backend), QStringLiteral("Media cue updated."));
        SlideData slide = *backend.librarySlidesModel()->at(0);
        QCOMPARE(slide.media.at(2).cue.sample.path, QStringLiteral("Content/S/photo-3-cue-3.wav"));
        QCOMPARE(slide.media.at(2).cue.sample.name, QStringLiteral("ding"));
        QCOMPARE(slide.media.at(2).cue.sample.volume, 1.0);
        const SampleData& cue = slide.media.at(2).cue.sample;
        QVERIFY2(desk.storedDuration(cue.duration, 0.4, importMs, cue.path), qPrintable(QString::number(cue.duration)));
        QVERIFY(hasSample(slide));

        desk.chooser.answer = {desk.source.filePath("dong.wav")};
        backend.addSampleToLibrarySlideMedia(0, 2);
        slide = *backend.librarySlidesModel()->at(0);
        QCOMPARE(slide.media.at(2).cue.sample.name, QStringLiteral("dong"));
        // Same target name again: the copy gets a counter and the old file goes.
        QCOMPARE(slide.media.at(2).cue.sample.path, QStringLiteral("Content/S/photo-3-cue-3-1.wav"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/photo-3-cue-3.wav")));

        QSignalSpy stage(&backend, &SamplerBackend::stageChanged);
        backend.setLibrarySlideMediaRepeats(0, 1, true);
        QCOMPARE(statusOf(backend), QStringLiteral("Video repeat enabled."));
        QCOMPARE(stage.size(), 1);
        backend.setLibrarySlideMediaRepeats(0, 1, false);
        QCOMPARE(statusOf(backend), QStringLiteral("Video repeat disabled."));

        const QString before = markStatus(backend);
        backend.clearSampleFromLibrarySlideMedia(0, 0);  // no cue there: nothing
        QCOMPARE(statusOf(backend), before);
        backend.clearSampleFromLibrarySlideMedia(0, 2);
        QCOMPARE(statusOf(backend), QStringLiteral("Media cue removed."));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/photo-3-cue-3-1.wav")));
        QVERIFY(!hasSample(*backend.librarySlidesModel()->at(0)));
    }

    void cueNeedsMedia()
    {
        EditingDesk desk;
        layOutSlides(desk.data, {{"S", {}}});
        SamplerBackend& backend = desk.start();
        backend.addSampleToLibrarySlide(0);
        QCOMPARE(statusOf(backend), QStringLiteral("Add media before adding a cue."));
        QVERIFY(desk.chooser.titles.isEmpty());
    }

    void openFolders()
    {
        DataFolder data;
        layOutSlides(data, {{"S", {}}, {"Gone", {}}});
        SamplerBackend backend(data.path(), nullptr);
        QDir(data.filePath("Content/Gone")).removeRecursively();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        backend.openLibraryFolder(0);
        backend.openLibraryFolder(1);  // no folder on disk: nothing opened
        backend.openLibraryFolder(2);
        backend.openDataFolder();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(data.filePath("Content/S")),
                                            QUrl::fromLocalFile(data.path())}));
    }
};

QTEST_MAIN(TestSlideEditing)
#include "tst_slideediting.moc"
