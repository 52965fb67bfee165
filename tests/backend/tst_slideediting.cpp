/*
 * Checks the catalog's rules for editing the slide library, its media and the cues on that media,
 * and the quick slots that point at library slides. Local helpers write slides.json records whose
 * media live under Content/<folder> and snapshot the models as their saved JSON. Each test starts
 * the catalog from an EditingDesk, edits through it, and compares records, files on disk, status
 * reports and the requests recorded in desk.asked. Several data-driven tests hand-write records
 * whose paths point at Samples, SaveData, Content itself, a symbolic link or a "..", and check
 * that renames, deletions and imports then touch nothing outside the slide's own folder.
 */
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>

#include "backend/catalog.h"
#include "store/jsonforms.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "editingdesk.h"
#include "scriptedchooser.h"
#include "testmedia.h"

// The rules of editing the slide library, its media and cues, and the quick
// slots, at the catalog: no backend, no sound.

namespace {

// Each media name becomes Content/<folder>/<name>: for example ("S", {"a.png"}) gives MediaPaths
// ["Content/S/a.png"]. The cues go in unchanged as MediaSamples, and the type is always Quiz.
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
    // Folders are made even for slides without media, so slides E and Gone exist on disk.
    QJsonArray array;
    for (const auto& [name, media] : slides) {
        QDir(data.path()).mkpath("Content/" + name);
        for (const QString& m : media)
            data.touch(QStringLiteral("Content/%1/%2").arg(name, m));
        array.append(slideObject(name, media));
    }
    data.writeJson("slides.json", array);
}

using Edit = std::function<void(Catalog&)>;

// The records of a slide model as the files hold them.
QJsonArray recordsOf(const SlideListModel& model)
{
    // Records go through slideToJson, so two snapshots differ whenever any saved field differs,
    // not only the fields a test reads.
    QJsonArray records;
    for (const SlideData& slide : model.items())
        records.append(slideToJson(slide));
    return records;
}

// Media paths of library row row, as mediaPathsOf reports them.
QStringList mediaOf(Catalog& catalog, int row)
{
    return mediaPathsOf(*catalog.librarySlidesModel()->at(row));
}

// Records the URLs handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were handed over.
    QList<QUrl> urls;
public slots:
    // The slot name must match the "open" passed to QDesktopServices::setUrlHandler, which calls
    // the handler by that name.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// Each slot builds its own EditingDesk, so folders, answers and recorded requests start empty in
// every test.
class TestSlideEditing : public QObject {
    Q_OBJECT
private slots:
    void quickSlotAssignAndClear()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"A", {"1.png"}}});
        Catalog& catalog = desk.start();

        // Each change of a slot asks an open stage to follow.
        catalog.assignQuickSlide(3, 0);
        QCOMPARE(catalog.quickSlidesModel()->at(3)->folderName, QStringLiteral("A"));
        QCOMPARE(desk.asked, QStringList{"quick slots"});
        flushSaves(catalog);
        QCOMPARE(data.readJson("eightslides.json").toArray().at(3).toObject().value("FolderName").toString(),
                 QStringLiteral("A"));
        // Assigning a slot saves only the quick slots file; samples.json is not written.
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/samples.json")));  // only the quick slots are saved
        catalog.clearQuickSlide(3);
        // A cleared slot holds a default slide, and clearing asks for the same refresh as
        // assigning.
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(3)));
        QCOMPARE(desk.asked, (QStringList{"quick slots", "quick slots"}));
        QCOMPARE(desk.reports, QStringList());
    }

    // An argument outside its range, a move onto itself, a repeat flag
    // that would not change and a cue removal where there is none: no
    // dialog, no status, no save, nothing changed, nothing asked of others.
    void editsThatDoNothing_data()
    {
        // Library: S (a.png, b.mp4) at 0 and E (no media) at 1, so library index 2 and media index
        // 2 are one past the end. Quick slot 12 is outside the slots, while slot 3 is used in
        // quickSlotAssignAndClear.
        QTest::addColumn<Edit>("edit");
        // Library: slide S (an image, then a video) and slide E without
        // media; quick slot 0 holds S.
        QTest::newRow("assign to slot 12") << Edit([](Catalog& c) { c.assignQuickSlide(12, 0); });
        QTest::newRow("assign to slot -1") << Edit([](Catalog& c) { c.assignQuickSlide(-1, 0); });
        QTest::newRow("assign library slide 2") << Edit([](Catalog& c) { c.assignQuickSlide(0, 2); });
        QTest::newRow("clear slot 12") << Edit([](Catalog& c) { c.clearQuickSlide(12); });
        QTest::newRow("clear slot -1") << Edit([](Catalog& c) { c.clearQuickSlide(-1); });
        QTest::newRow("update slide 2") << Edit([](Catalog& c) { c.updateLibrarySlide(2, "X", "T"); });
        QTest::newRow("delete slide 5") << Edit([](Catalog& c) { c.deleteLibrarySlide(5); });
        QTest::newRow("delete slide -1") << Edit([](Catalog& c) { c.deleteLibrarySlide(-1); });
        QTest::newRow("media for slide 2") << Edit([](Catalog& c) { c.addMediaToLibrarySlide(2); });
        QTest::newRow("move media to 2 of 2") << Edit([](Catalog& c) { c.moveLibrarySlideMedia(0, 0, 2); });
        QTest::newRow("move media from -1") << Edit([](Catalog& c) { c.moveLibrarySlideMedia(0, -1, 0); });
        QTest::newRow("move media onto itself") << Edit([](Catalog& c) { c.moveLibrarySlideMedia(0, 1, 1); });
        QTest::newRow("move media of slide 2") << Edit([](Catalog& c) { c.moveLibrarySlideMedia(2, 0, 1); });
        QTest::newRow("delete media 2 of 2") << Edit([](Catalog& c) { c.deleteLibrarySlideMedia(0, 2); });
        QTest::newRow("delete media of slide E") << Edit([](Catalog& c) { c.deleteLibrarySlideMedia(1, 0); });
        QTest::newRow("cue for media 2 of 2") << Edit([](Catalog& c) { c.addSampleToLibrarySlideMedia(0, 2); });
        QTest::newRow("cue for media -1") << Edit([](Catalog& c) { c.addSampleToLibrarySlideMedia(0, -1); });
        QTest::newRow("cue for slide 2") << Edit([](Catalog& c) { c.addSampleToLibrarySlide(2); });
        // S's media carry no cues, so there is nothing to remove.
        QTest::newRow("clear a cue not there") << Edit([](Catalog& c) { c.clearSampleFromLibrarySlideMedia(0, 0); });
        QTest::newRow("clear cue of media 2") << Edit([](Catalog& c) { c.clearSampleFromLibrarySlideMedia(0, 2); });
        // Media 0 is a.png; only a video can repeat.
        QTest::newRow("an image cannot loop") << Edit([](Catalog& c) { c.setLibrarySlideMediaRepeats(0, 0, true); });
        // b.mp4 starts without repeat, so setting false changes nothing.
        QTest::newRow("loop flag unchanged") << Edit([](Catalog& c) { c.setLibrarySlideMediaRepeats(0, 1, false); });
        QTest::newRow("loop of media 2") << Edit([](Catalog& c) { c.setLibrarySlideMediaRepeats(0, 2, true); });
    }

    void editsThatDoNothing()
    {
        QFETCH(Edit, edit);
        EditingDesk desk;
        layOutSlides(desk.data, {{"S", {"a.png", "b.mp4"}}, {"E", {}}});
        // Quick slot 0 holds a copy of S's record.
        desk.data.writeJson("eightslides.json", QJsonArray{slideObject("S", {"a.png", "b.mp4"})});
        // With an answer set, any dialog opened by mistake would copy a file and change the
        // listing.
        desk.chooser.answer = {desk.standIn("ding.wav")};
        Catalog& catalog = desk.start();
        // Both models and the file listing are taken after start, so only the edit's effects are
        // compared.
        const QJsonArray library = recordsOf(*catalog.librarySlidesModel());
        const QJsonArray quickSlots = recordsOf(*catalog.quickSlidesModel());
        const QStringList files = desk.data.files();

        edit(catalog);
        flushSaves(catalog);
        QCOMPARE(desk.told(), QStringList());
        QCOMPARE(desk.data.files(), files);  // nothing saved, copied or deleted
        QCOMPARE(recordsOf(*catalog.librarySlidesModel()), library);
        QCOMPARE(recordsOf(*catalog.quickSlidesModel()), quickSlots);
    }

    void createLibrarySlide()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        // Three slides exist, so the new one is the 4th and is named NewSlide_4.
        layOutSlides(data, {{"A", {}}, {"B", {}}, {"C", {}}});
        Catalog& catalog = desk.start();
        catalog.createLibrarySlide();
        const SlideData created = *catalog.librarySlidesModel()->at(3);
        QCOMPARE(created.folderName, QStringLiteral("NewSlide_4"));
        QCOMPARE(created.catalogPath, QStringLiteral("Content/NewSlide_4"));
        QCOMPARE(created.type, QStringLiteral("Default"));
        // Creating a slide also makes its folder below Content.
        QVERIFY(QFileInfo(data.filePath("Content/NewSlide_4")).isDir());
        flushSaves(catalog);
        QCOMPARE(data.readJson("slides.json").toArray().size(), 4);
        // Only the library is saved; the quick slots file is not written.
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/eightslides.json")));

        // A folder NewSlide_5 exists without a slide, so the 5th slide skips that name and takes
        // NewSlide_6.
        QDir(data.path()).mkpath("Content/NewSlide_5");
        catalog.createLibrarySlide();
        QCOMPARE(catalog.librarySlidesModel()->at(4)->folderName, QStringLiteral("NewSlide_6"));
        // A successful create sets no status.
        QCOMPARE(desk.status(), QString());

        // "Content" is a plain file: the folder cannot be made.
        QDir(data.filePath("Content")).removeRecursively();
        data.touch("Content");
        catalog.createLibrarySlide();
        // The failure is reported and no row is added: the count stays 5.
        QCOMPARE(desk.status(), QStringLiteral("Could not create slide folder."));
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 5);
    }

    void updateLibrarySlideNames_data()
    {
        // Rows: outer blanks are trimmed and inner blanks become one underscore ("My  slide" gives
        // My_slide), a slash becomes an underscore, "." or a blank name becomes Slide, and a blank
        // type becomes Default.
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("blanks") << " My  slide " << " Quiz " << "My_slide" << "Quiz";
        QTest::newRow("slash") << "a/b" << "T" << "a_b" << "T";
        QTest::newRow("dot") << "." << "T" << "Slide" << "T";
        QTest::newRow("empty") << "   " << "   " << "Slide" << "Default";
    }

    // A rename moves the folder on disk and rewrites the catalog path and every media path to
    // match.
    void updateLibrarySlideNames()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, type);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedType);
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"Old", {"1.png"}}});
        Catalog& catalog = desk.start();
        catalog.updateLibrarySlide(0, folderName, type);
        const SlideData slide = *catalog.librarySlidesModel()->at(0);
        QCOMPARE(slide.folderName, expectedName);
        QCOMPARE(slide.type, expectedType);
        QCOMPARE(slide.catalogPath, "Content/" + expectedName);
        QCOMPARE(mediaPathsOf(slide), QStringList{"Content/" + expectedName + "/1.png"});
        QVERIFY(QFileInfo::exists(data.filePath("Content/" + expectedName + "/1.png")));
        // The old folder is gone after the move.
        QVERIFY(!QFileInfo::exists(data.filePath("Content/Old")));
    }

    void renameCollisions()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"NewSlide_1", {"p.png"}}, {"Intro_", {}}});
        // A folder Intro exists with no slide of its own.
        QDir(data.path()).mkpath("Content/Intro");
        Catalog& catalog = desk.start();

        // Intro_ renamed to Intro while Intro exists: keeps its own folder.
        catalog.updateLibrarySlide(1, "Intro", "Music");
        QCOMPARE(catalog.librarySlidesModel()->at(1)->folderName, QStringLiteral("Intro_"));
        QCOMPARE(catalog.librarySlidesModel()->at(1)->type, QStringLiteral("Music"));

        // NewSlide_1 to Intro: Intro and Intro_ are taken.
        catalog.updateLibrarySlide(0, "Intro", "");
        QCOMPARE(catalog.librarySlidesModel()->at(0)->folderName, QStringLiteral("Intro__"));
        QCOMPARE(mediaOf(catalog, 0), QStringList{"Content/Intro__/p.png"});
        QVERIFY(QFileInfo::exists(data.filePath("Content/Intro__/p.png")));
    }

    void renameOntoPlainFileFails()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"A", {"1.png"}}});
        data.touch("Content/B");
        Catalog& catalog = desk.start();
        // Content/B is a plain file, so the folder cannot be renamed onto it.
        catalog.updateLibrarySlide(0, "B", "New type");
        // On this failure the whole update is refused: unlike a name collision, the type stays
        // Quiz as well.
        QCOMPARE(desk.status(), QStringLiteral("Could not rename slide folder."));
        QCOMPARE(catalog.librarySlidesModel()->at(0)->folderName, QStringLiteral("A"));
        QCOMPARE(catalog.librarySlidesModel()->at(0)->type, QStringLiteral("Quiz"));
        QVERIFY(QFileInfo::exists(data.filePath("Content/A/1.png")));
    }

    void renameOfVanishedFolderStoresName()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"A", {}}});
        Catalog& catalog = desk.start();
        // The folder is removed after start, so the catalog still names it.
        QDir(data.filePath("Content/A")).removeRecursively();
        // With no folder to move, the new name is simply stored, and no status is set.
        catalog.updateLibrarySlide(0, "B", "");
        QCOMPARE(catalog.librarySlidesModel()->at(0)->catalogPath, QStringLiteral("Content/B"));
        QCOMPARE(desk.status(), QString());
    }

    void quickSlotsFollowRenameAndType()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"A", {"1.png"}}});
        Catalog& catalog = desk.start();
        // Both slots hold library row 0.
        catalog.assignQuickSlide(0, 0);
        catalog.assignQuickSlide(1, 0);
        // The requests from the assignments are cleared, so only those of the updates are counted.
        desk.asked.clear();
        // Same folder name, new type: both slots take the new type, with a single request.
        catalog.updateLibrarySlide(0, "A", "Final");
        QCOMPARE(catalog.quickSlidesModel()->at(0)->type, QStringLiteral("Final"));
        QCOMPARE(catalog.quickSlidesModel()->at(1)->type, QStringLiteral("Final"));
        QCOMPARE(desk.asked, QStringList{"quick slots"});

        // A rename does not follow into the slots: both return to a default slide, again with one
        // request.
        catalog.updateLibrarySlide(0, "Renamed", "Final");
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(0)));
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(1)));
        QCOMPARE(desk.asked, (QStringList{"quick slots", "quick slots"}));
        flushSaves(catalog);
        // The saved slot 0 has an empty folder name.
        QCOMPARE(data.readJson("eightslides.json").toArray().at(0).toObject().value("FolderName").toString(),
                 QString());
    }

    void deleteLibrarySlide()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"A", {"1.png"}}, {"B", {"2.png"}}});
        Catalog& catalog = desk.start();
        catalog.assignQuickSlide(0, 0);
        desk.asked.clear();
        // Deleting a slide removes its folder, leaves the other slide's files and clears the slot
        // that held it.
        catalog.deleteLibrarySlide(0);
        QVERIFY(!QFileInfo::exists(data.filePath("Content/A")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/B/2.png")));
        QVERIFY(isDefaultSlide(*catalog.quickSlidesModel()->at(0)));
        QCOMPARE(desk.asked, QStringList{"quick slots"});
        flushSaves(catalog);
        QCOMPARE(data.readJson("slides.json").toArray().size(), 1);
    }

    // Hand-edited catalog paths can never make a deletion or rename act outside
    // the slide's own folder below "Content".
    void guardedFolders_data()
    {
        // Each record's catalog path is not a folder of its own below Content: a top-level folder,
        // Content itself, or a link to a folder outside the data folder.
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
        EditingDesk desk;
        const DataFolder& data = desk.data;
        QTemporaryDir elsewhere;
        data.touch("Samples/s.wav");
        data.touch("Content/Other/o.png");
        TestMedia::makeToneAt(elsewhere.filePath("precious.wav"), 0.01);
        // Content/Link is a symbolic link to a temporary folder outside the data folder. If the
        // link cannot be made the test fails here instead of passing without it.
        QVERIFY(QFile::link(elsewhere.path(), data.filePath("Content/Link")));
        // The record holds only FolderName and CatalogPath, written by hand.
        data.writeJson("slides.json", QJsonArray{QJsonObject{{"FolderName", folderName}, {"CatalogPath", catalogPath}}});
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 1);

        // The rename is refused with a status, and the catalog path stays as written.
        catalog.updateLibrarySlide(0, "Renamed", "");
        QCOMPARE(desk.status(), QStringLiteral("Could not rename slide folder."));
        QCOMPARE(catalog.librarySlidesModel()->at(0)->catalogPath, catalogPath);

        // The delete drops the row but removes no files: those in Samples, in another slide's
        // folder and behind the link all stay.
        catalog.deleteLibrarySlide(0);
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 0);
        QVERIFY(QFileInfo::exists(data.filePath("Samples/s.wav")));
        QVERIFY(QFileInfo::exists(data.filePath("Content/Other/o.png")));
        QVERIFY(QFileInfo::exists(elsewhere.filePath("precious.wav")));
        flushSaves(catalog);
        // The row's removal is still saved.
        QVERIFY(QFileInfo::exists(data.filePath("SaveData/slides.json")));
    }

    // Imports go only into a slide's own folder below "Content": never through
    // a link leading out, nor where a hand-edited catalog path points elsewhere.
    void importsStayInOwnSlideFolders_data()
    {
        // Each row sets up a slide whose folder is a link leading out, a path climbing into
        // SaveData, Content itself or Samples, with one existing media file.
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
        // Opening for writing creates an empty image to import.
        QFile(desk.source.filePath("new.png")).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(elsewhere.path(), desk.data.filePath("Content/Link")));
        // The single media path points at a file that already exists, so the later listing check
        // shows that nothing new was written there.
        desk.data.writeJson("slides.json", QJsonArray{QJsonObject{{"FolderName", folderName}, {"CatalogPath", catalogPath},
                                                             {"MediaPaths", QJsonArray{media}}}});
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 1);
        const QStringList before = desk.data.files();

        // Both the media import and the cue import fail with the copy failure status and do not
        // write into the guarded folder.
        desk.chooser.answer = {desk.source.filePath("new.png")};
        catalog.addMediaToLibrarySlide(0);
        QCOMPARE(desk.status(), QStringLiteral("Slide media update failed: file copy failed"));
        desk.chooser.answer = {desk.source.filePath("cue.wav")};
        catalog.addSampleToLibrarySlideMedia(0, 0);
        QCOMPARE(desk.status(), QStringLiteral("Media cue update failed: file copy failed"));

        // The media list, the data folder and the linked folder are all unchanged.
        QCOMPARE(mediaOf(catalog, 0), QStringList{media});
        QCOMPARE(desk.data.files(), before);
        QCOMPARE(filesBelow(elsewhere.path()), QStringList{"precious.wav"});
    }

    void addMedia()
    {
        EditingDesk desk;
        // Slide S starts with three media, so imports are numbered from position 4.
        layOutSlides(desk.data, {{"S", {"1.png", "2.png", "3.png"}}});
        for (const char* name : {"a.jpg", "b.mp4", "c.png"})
            QFile(desk.source.filePath(name)).open(QIODevice::WriteOnly);
        Catalog& catalog = desk.start();

        // Two files in one dialog: a.jpg becomes the 4th media, a-4.jpg, and b.mp4 the 5th,
        // b-5.mp4.
        desk.chooser.answer = {desk.source.filePath("a.jpg"), desk.source.filePath("b.mp4")};
        catalog.addMediaToLibrarySlide(0);
        QCOMPARE(desk.chooser.titles, QStringList{"Choose slide media"});
        QCOMPARE(desk.chooser.filters,
                 QStringList{"Media files (*.jpg *.jpeg *.png *.bmp *.mp4 *.avi *.mov *.wmv *.m4v *.mkv *.webm)"});
        QCOMPARE(desk.status(), QStringLiteral("Slide media added."));
        QCOMPARE(mediaOf(catalog, 0).mid(3), (QStringList{"Content/S/a-4.jpg", "Content/S/b-5.mp4"}));
        QCOMPARE(catalog.librarySlidesModel()->at(0)->media.size(), 5);
        flushSaves(catalog);
        // The saved record stores the media count as Count.
        QCOMPARE(desk.data.readJson("slides.json").toArray().at(0).toObject().value("Count").toInt(), 5);

        // The second of three cannot be copied: the first copy goes again.
        desk.chooser.answer = {desk.source.filePath("c.png"), desk.source.filePath("missing.png"), desk.source.filePath("a.jpg")};
        // The import is all or nothing: c-6.png was copied first, then deleted when the missing
        // file failed, and the slide keeps its 5 media.
        catalog.addMediaToLibrarySlide(0);
        QCOMPARE(desk.status(), QStringLiteral("Slide media update failed: file copy failed"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/c-6.png")));
        QCOMPARE(mediaOf(catalog, 0).size(), 5);
        flushSaves(catalog);
        QCOMPARE(desk.data.readJson("slides.json").toArray().at(0).toObject().value("Count").toInt(), 5);
    }

    void importIntoEmptyCatalogPathFails()
    {
        EditingDesk desk;
        // An empty record gives a slide with an empty catalog path.
        desk.data.writeJson("slides.json", QJsonArray{QJsonObject{}});
        desk.tone("x.wav", 0.01);
        desk.chooser.answer = {desk.source.filePath("x.wav")};
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 1);
        catalog.addMediaToLibrarySlide(0);
        QCOMPARE(desk.status(), QStringLiteral("Slide media update failed: file copy failed"));
        // The copy must not land in the working directory, which is where a path relative to an
        // empty folder would resolve.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("x-1.wav")));
        QCOMPARE(mediaOf(catalog, 0), QStringList());
    }

    void moveAndDeleteMediaWithCues()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        QDir(data.path()).mkpath("Content/S");
        for (const char* m : {"A.png", "B.png", "C.png"})
            data.touch(QStringLiteral("Content/S/") + m);
        // A real tone is the cue of A.png, the first media.
        TestMedia::makeToneAt(data.filePath("Content/S/A-cue-1.wav"), 0.01);
        const QJsonObject cue{{"sampleName", "cueA"}, {"samplePath", "Content/S/A-cue-1.wav"}};
        data.writeJson("slides.json", QJsonArray{slideObject("S", {"A.png", "B.png", "C.png"}, QJsonArray{cue})});
        Catalog& catalog = desk.start();

        // Moving media 0 to 2 gives B, C, A, and the cue stays with A.png at its new index.
        catalog.moveLibrarySlideMedia(0, 0, 2);
        QCOMPARE(mediaOf(catalog, 0), (QStringList{"Content/S/B.png", "Content/S/C.png", "Content/S/A.png"}));
        QCOMPARE(catalog.librarySlidesModel()->at(0)->media.at(2).cue.sample.name, QStringLiteral("cueA"));

        // Deleting the media also deletes its cue file.
        catalog.deleteLibrarySlideMedia(0, 2);
        QCOMPARE(desk.status(), QStringLiteral("Slide media removed."));
        QVERIFY(!QFileInfo::exists(data.filePath("Content/S/A.png")));
        QVERIFY(!QFileInfo::exists(data.filePath("Content/S/A-cue-1.wav")));
        QVERIFY(!hasSample(*catalog.librarySlidesModel()->at(0)));
        flushSaves(catalog);
        // Once no media has a cue, the saved IsSampleNeed is false.
        QCOMPARE(data.readJson("slides.json").toArray().at(0).toObject().value("IsSampleNeed").toBool(), false);
    }

    // A slide's media or cue file is deleted only inside that slide's own
    // folder, and only when no other library slide names it.
    void deletedFilesStayInTheSlideFolder_data()
    {
        // Each operation gets an own-file row that is deleted and four guarded rows that stay: 2 ×
        // 5 = 10 rows.
        QTest::addColumn<QString>("operation");  // media, cue
        QTest::addColumn<QString>("path");       // what the media or cue names
        QTest::addColumn<bool>("deleted");
        // Content/S/../T/t.png starts with S's folder but resolves into T's.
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
        EditingDesk desk;
        const DataFolder& data = desk.data;
        // Every candidate path is touched, so that a kept file can be told from a missing one.
        for (const char* file : {"Content/S/own.png", "Content/S/shared.png", "Content/S/m.png", "Content/T/t.png",
                                 "SaveData/host.txt", "Samples/s.wav"})
            data.touch(file);
        QJsonObject slide = slideObject("S", {});
        if (operation == "media") {
            slide["MediaPaths"] = QJsonArray{path};
        } else {
            // For the cue case the media is m.png, and the path under test is its cue.
            slide["MediaPaths"] = QJsonArray{"Content/S/m.png"};
            slide["MediaSamples"] = QJsonArray{QJsonObject{{"sampleName", "cue"}, {"samplePath", path}}};
        }
        // Slide T also names shared.png, so that file has two slides naming it.
        QJsonObject other = slideObject("T", {});
        other["MediaPaths"] = QJsonArray{"Content/S/shared.png"};
        data.writeJson("slides.json", QJsonArray{slide, other});
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.librarySlidesModel()->rowCount(), 2);

        if (operation == "media") {
            catalog.deleteLibrarySlideMedia(0, 0);
            QCOMPARE(desk.status(), QStringLiteral("Slide media removed."));
            QCOMPARE(mediaOf(catalog, 0), QStringList());
        } else {
            catalog.clearSampleFromLibrarySlideMedia(0, 0);
            QCOMPARE(desk.status(), QStringLiteral("Media cue removed."));
            QVERIFY(!catalog.librarySlidesModel()->at(0)->media.at(0).cue.enabled);
        }
        // The file survives exactly when the row marks it as not deleted; shared.png and T's file
        // always stay.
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
        Catalog& catalog = desk.start();

        // No answer is set, so the dialog opens and is cancelled: its title is recorded, but
        // nothing is reported or asked.
        catalog.addSampleToLibrarySlide(0);  // no answer: cancelled
        QCOMPARE(desk.chooser.titles, QStringList{"Choose slide sample"});
        QCOMPARE(desk.reports, QStringList());
        QCOMPARE(desk.asked, QStringList());

        desk.chooser.answer = {desk.source.filePath("ding.wav")};
        QElapsedTimer importing;
        importing.start();
        // Media 2 is photo-3.jpg, so the cue is named after its base name plus -cue- and the
        // position 2 + 1: photo-3-cue-3.wav.
        catalog.addSampleToLibrarySlideMedia(0, 2);
        const qint64 importMs = importing.elapsed();
        QCOMPARE(desk.status(), QStringLiteral("Media cue updated."));
        SlideData slide = *catalog.librarySlidesModel()->at(0);
        QCOMPARE(slide.media.at(2).cue.sample.path, QStringLiteral("Content/S/photo-3-cue-3.wav"));
        QCOMPARE(slide.media.at(2).cue.sample.name, QStringLiteral("ding"));
        // A new cue starts at full volume.
        QCOMPARE(slide.media.at(2).cue.sample.volume, 1.0);
        const SampleData& cue = slide.media.at(2).cue.sample;
        QVERIFY2(desk.storedDuration(cue.duration, 0.4, importMs, cue.path), qPrintable(QString::number(cue.duration)));
        QVERIFY(hasSample(slide));
        // The slots follow, then the new cue is offered for decoding ahead.
        QCOMPARE(desk.asked, (QStringList{"quick slots", "import Content/S/photo-3-cue-3.wav"}));

        desk.chooser.answer = {desk.source.filePath("dong.wav")};
        // A second cue on the same media would take the same name, which its own old file still
        // holds, so the copy becomes photo-3-cue-3-1.wav and the old file is removed.
        catalog.addSampleToLibrarySlideMedia(0, 2);
        slide = *catalog.librarySlidesModel()->at(0);
        QCOMPARE(slide.media.at(2).cue.sample.name, QStringLiteral("dong"));
        // Same target name again: the copy gets a counter and the old file goes.
        QCOMPARE(slide.media.at(2).cue.sample.path, QStringLiteral("Content/S/photo-3-cue-3-1.wav"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/photo-3-cue-3.wav")));

        desk.asked.clear();
        // Media 1 is b.mp4. Turning repeat on asks first for the quick slots and then for repeats.
        catalog.setLibrarySlideMediaRepeats(0, 1, true);
        QCOMPARE(desk.status(), QStringLiteral("Video repeat enabled."));
        QCOMPARE(desk.asked, (QStringList{"quick slots", "repeats"}));
        catalog.setLibrarySlideMediaRepeats(0, 1, false);
        QCOMPARE(desk.status(), QStringLiteral("Video repeat disabled."));

        // Removing the cue deletes its file, and the slide then reports no sample.
        catalog.clearSampleFromLibrarySlideMedia(0, 2);
        QCOMPARE(desk.status(), QStringLiteral("Media cue removed."));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Content/S/photo-3-cue-3-1.wav")));
        QVERIFY(!hasSample(*catalog.librarySlidesModel()->at(0)));
    }

    void cueNeedsMedia()
    {
        EditingDesk desk;
        layOutSlides(desk.data, {{"S", {}}});
        Catalog& catalog = desk.start();
        // A slide without media opens no dialog; only the status explains why.
        catalog.addSampleToLibrarySlide(0);
        QCOMPARE(desk.status(), QStringLiteral("Add media before adding a cue."));
        QVERIFY(desk.chooser.titles.isEmpty());
    }

    void openFolders()
    {
        EditingDesk desk;
        const DataFolder& data = desk.data;
        layOutSlides(data, {{"S", {}}, {"Gone", {}}});
        Catalog& catalog = desk.start();
        // Gone's folder is removed after start.
        QDir(data.filePath("Content/Gone")).removeRecursively();
        UrlCatcher catcher;
        // File URLs go to the catcher instead of the desktop.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        catalog.openLibraryFolder(0);
        // Library index 2 does not exist either, so only S's folder and the data folder are
        // opened.
        catalog.openLibraryFolder(1);  // no folder on disk: nothing opened
        catalog.openLibraryFolder(2);
        catalog.openDataFolder();
        // The handler is removed before catcher goes out of scope.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(data.filePath("Content/S")),
                                            QUrl::fromLocalFile(data.path())}));
    }
};

// Generates main() for this test class; the .moc include supplies the meta-object code for the
// classes in this file.
QTEST_MAIN(TestSlideEditing)
#include "tst_slideediting.moc"
