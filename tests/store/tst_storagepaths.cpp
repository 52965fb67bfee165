// Stored paths and the data folder's layout, the inside-the-data-folder
// test, deletion of stored files, name cleaning, collision-free names and the
// video test.
#include <QTemporaryDir>
#include <QTest>

#include "storetesthelpers.h"
#include "store/storagelayout.h"
#include "store/storagepaths.h"

namespace {

const QString Data = QStringLiteral("/data/App");

#ifdef Q_OS_WIN
constexpr bool CaseBlindPaths = true;
#else
constexpr bool CaseBlindPaths = false;
#endif

// Creates the entries of a folder: names ending in "/" are folders.
void createEntries(const QDir& folder, const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            QVERIFY(folder.mkpath(entry));
        else
            QVERIFY(writeFile(folder.filePath(entry), "x"));
    }
}

} // namespace

// Table-driven checks of the stored-path helpers against a fixed data folder, plus file-system
// cases built in fresh temporary folders.
class TestStoragePaths : public QObject {
    Q_OBJECT
private slots:
    void storedToAbsolute_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("blank") << "" << "";
        QTest::newRow("white space") << "  \t" << "";
        QTest::newRow("relative") << "Samples/a.wav" << "/data/App/Samples/a.wav";
        QTest::newRow("backslashes and blanks") << " Samples\\sub\\a.wav " << "/data/App/Samples/sub/a.wav";
        // A relative stored path is joined to the data folder as it is, with its dot segments left
        // unresolved.
        QTest::newRow("dot segments stay") << "Content/../x/./a.wav" << "/data/App/Content/../x/./a.wav";
        // An absolute stored path is cleaned instead: "/other//dir/../a.wav" becomes
        // "/other/a.wav".
        QTest::newRow("absolute is cleaned") << "/other//dir/../a.wav" << "/other/a.wav";
    }

    void storedToAbsolute()
    {
        QFETCH(QString, stored);
        // The leading :: picks the free function over this slot of the same name; QTEST compares
        // with the "absolute" column.
        QTEST(::storedToAbsolute(Data, stored), "absolute");
    }

    void absoluteToStored_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blank") << " " << "";
        QTest::newRow("inside") << "/data/App/Samples/a.wav" << "Samples/a.wav";
        // The path is cleaned before the inside test: "/data/App//Samples/../Content/b.png"
        // becomes "/data/App/Content/b.png", stored as "Content/b.png".
        QTest::newRow("inside, not clean") << "/data/App//Samples/../Content/b.png" << "Content/b.png";
        QTest::newRow("backslashes") << "/data/App/Samples\\a.wav" << "Samples/a.wav";
        // "/data/App2" shares the text prefix "/data/App" but is not below it, so it is kept
        // absolute: the test works on whole path segments.
        QTest::newRow("sibling with the same prefix") << "/data/App2/a.wav" << "/data/App2/a.wav";
        // The data folder itself has no relative form and stays absolute.
        QTest::newRow("the data folder itself") << "/data/App" << "/data/App";
        QTest::newRow("outside, cleaned") << "/elsewhere//x/../a.wav" << "/elsewhere/a.wav";
        // The expected value depends on the platform: only where paths ignore case is "/data/APP"
        // the data folder.
        QTest::newRow("other letter case")
            << "/data/APP/Samples/a.wav" << (CaseBlindPaths ? "Samples/a.wav" : "/data/APP/Samples/a.wav");
    }

    void absoluteToStored()
    {
        QFETCH(QString, path);
        QTEST(::absoluteToStored(Data, path), "stored");
    }

    // The folders every record's files go to lie inside the root, and a
    // slide's folder is found again from the stored path its slide keeps.
    void layoutFoldersLieInside()
    {
        const StorageLayout layout(Data);
        for (const QString& folder : {layout.saveData(), layout.samples(), layout.content()})
            QVERIFY2(layout.contains(folder) && QFileInfo(folder).path() == Data, qPrintable(folder));
        const QString slide = layout.slideFolder(QStringLiteral("Round_2"));
        QCOMPARE(QFileInfo(slide).path(), layout.content());
        QCOMPARE(layout.stored(slide), StorageLayout::slideFolderStored(QStringLiteral("Round_2")));
        QCOMPARE(layout.absolute(StorageLayout::slideFolderStored(QStringLiteral("Round_2"))), slide);
    }

    void isInsideDataFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("blank") << "  " << false;
        // The data folder itself, with or without a trailing slash, does not count as inside.
        QTest::newRow("the data folder") << "/data/App" << false;
        QTest::newRow("the data folder with slash") << "/data/App/" << false;
        QTest::newRow("a folder below") << "/data/App/SaveData" << true;
        // Relative paths are read against the data folder, so a plain stored path is inside.
        QTest::newRow("relative stored path") << "Samples/a.wav" << true;
        QTest::newRow("relative, climbing out") << "../App2/a.wav" << false;
        // Resolved against the data folder, this is "/data/App/Samples/../../App/x.wav", which is
        // "/data/App/x.wav": inside.
        QTest::newRow("relative, climbing out and back") << "Samples/../../App/x.wav" << true;
        // This resolves to the data folder itself, which is not inside.
        QTest::newRow("relative, the data folder") << "Samples/.." << false;
        QTest::newRow("sibling with the same prefix") << "/data/App2/a.wav" << false;
        QTest::newRow("parent") << "/data" << false;
        QTest::newRow("absolute through dot-dot") << "/data/App/../App/x.wav" << true;
        // "/data/App/../Other/x.wav" cleans to "/data/Other/x.wav", outside.
        QTest::newRow("absolute leaving through dot-dot") << "/data/App/../Other/x.wav" << false;
        QTest::newRow("other letter case") << "/data/APP/Samples/a.wav" << CaseBlindPaths;
    }

    void isInsideDataFolder()
    {
        QFETCH(QString, path);
        QTEST(::isInsideDataFolder(Data, path), "inside");
    }

    void removeStoredFile_data()
    {
        // Paths below a temporary folder that holds "app" (the data folder) and "outside".
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("removed");
        QTest::newRow("relative stored file") << "Samples/a.wav" << true;
        QTest::newRow("absolute path inside") << "<root>/app/Samples/a.wav" << true;
        QTest::newRow("blank") << " " << false;
        QTest::newRow("a folder") << "Samples" << false;
        QTest::newRow("missing file") << "Samples/none.wav" << false;
        QTest::newRow("absolute path outside") << "<root>/outside/o.wav" << false;
        QTest::newRow("relative path climbing out") << "../outside/o.wav" << false;
        QTest::newRow("sibling with the same prefix") << "<root>/app2/s.wav" << false;
        // A link inside the data folder that points to a file outside must not be removed: the
        // target's real location decides.
        QTest::newRow("link to a file outside") << "Samples/link.wav" << false;
        QTest::newRow("file through a linked folder") << "Content/linked/o.wav" << false;
        // On case-sensitive systems "APP" is a separate folder next to "app", created only there.
        if (!CaseBlindPaths)
            QTest::newRow("folder in other letter case") << "<root>/APP/Samples/a.wav" << false;
    }

    void removeStoredFile()
    {
        QFETCH(QString, stored);
        QFETCH(bool, removed);
        // A fresh folder for each row, so a file removed by one row is back for the next.
        QTemporaryDir root;
        const QDir dir(root.path());
        // "app" plays the data folder; "outside" and the sibling "app2" hold files that must never
        // be removed; Content starts empty to receive the folder link.
        createEntries(dir, {"app/Samples/a.wav", "app/Content/", "outside/o.wav", "app2/s.wav"});
        if (!CaseBlindPaths)
            createEntries(dir, {"APP/Samples/a.wav"});
        // On a system where links cannot be made, the row fails here rather than testing without
        // them.
        QVERIFY(QFile::link(dir.filePath("outside/o.wav"), dir.filePath("app/Samples/link.wav")));
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("app/Content/linked")));
        // The Samples folder is listed too, so the "a folder" row shows that folders are left in
        // place.
        const QStringList everything = {"app/Samples/a.wav", "outside/o.wav", "app2/s.wav", "app/Samples"};

        // Rows written with "<root>" become absolute paths inside this row's temporary folder.
        stored.replace(QStringLiteral("<root>"), root.path());
        ::removeStoredFile(dir.filePath("app"), stored);

        // The row's target is worked out the same way the removal reads it, so the check knows
        // which listed entry, if any, was aimed at.
        const QString target = ::storedToAbsolute(dir.filePath("app"), stored);
        for (const QString& entry : everything) {
            const QString path = dir.filePath(entry);
            // Real paths are compared, so for "Samples/link.wav" the target is outside/o.wav; that
            // file must then still exist because the row expects no removal.
            const bool isTarget = !target.isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
            // Each entry must exist unless it is the target of a row that expects removal.
            QVERIFY2(QFileInfo::exists(path) == !(removed && isTarget), qPrintable(entry));
        }
        // The upper-case twin survives every row, including the one aimed at it.
        if (!CaseBlindPaths)
            QVERIFY(QFileInfo::exists(dir.filePath("APP/Samples/a.wav")));
    }

    void isCanonicallyInsideFollowsLinks()
    {
        QTemporaryDir root;
        const QDir dir(root.path());
        createEntries(dir, {"app/Samples/a.wav", "outside/o.wav"});
        QVERIFY(QFile::link(dir.filePath("app"), dir.filePath("applink")));
        QVERIFY(QFile::link(dir.filePath("outside/o.wav"), dir.filePath("app/Samples/out.wav")));
        // Reached through a linked data folder: still inside.
        QVERIFY(::isCanonicallyInside(dir.filePath("applink"), dir.filePath("app/Samples/a.wav")));
        // The data folder named directly with a file reached through the link: both resolve to the
        // same place, so it counts as inside.
        QVERIFY(::isCanonicallyInside(dir.filePath("app"), dir.filePath("applink/Samples/a.wav")));
        // A file link inside the data folder that resolves outside counts as outside.
        QVERIFY(!::isCanonicallyInside(dir.filePath("app"), dir.filePath("app/Samples/out.wav")));
        QVERIFY(!::isCanonicallyInside(dir.filePath("app"), dir.filePath("app")));
        // A missing file has no real path to check, so it is not inside.
        QVERIFY(!::isCanonicallyInside(dir.filePath("app"), dir.filePath("app/Samples/missing.wav")));
    }

    void cleanFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("colon and question mark") << "My:Slide?" << "My_Slide_";
        // Outer blanks go first, then the run " / " becomes a single "_": " a / b " gives "a_b".
        QTest::newRow("slash with spaces") << " a / b " << "a_b";
        QTest::newRow("doubled underscores") << "a__b___c" << "a_b_c";
        // Underscores next to an unsafe character join the same run and collapse with it into one.
        QTest::newRow("underscore next to a run") << "a_:_b" << "a_b";
        QTest::newRow("every unsafe character") << "a\\b/c:d*e?f\"g<h>i|j\tk l" << "a_b_c_d_e_f_g_h_i_j_k_l";
        // "." and ".." would name the current or parent folder, so they become "Slide"; "..." is
        // an ordinary name and stays.
        QTest::newRow("dot") << "." << "Slide";
        QTest::newRow("dot dot") << " .. " << "Slide";
        QTest::newRow("three dots stay") << "..." << "...";
        // A blank name gives an empty result, not "Slide".
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only unsafe characters") << "/" << "_";
        // Underscores at the ends, dots, digits and hyphens are all kept.
        QTest::newRow("kept as it is") << "_Round.2-Final_" << "_Round.2-Final_";
    }

    void cleanFolderName()
    {
        QFETCH(QString, name);
        QTEST(::cleanFolderName(name), "cleaned");
    }

    void uniqueFileName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        const QStringList none;
        // Names take the form base-index.suffix; each clash adds -1, -2 and so on until a name is
        // free.
        QTest::newRow("empty folder") << none << "song" << "mp3" << 3 << "song-3.mp3";
        QTest::newRow("taken once") << QStringList{"song-3.mp3"} << "song" << "mp3" << 3 << "song-3-1.mp3";
        QTest::newRow("taken twice") << QStringList{"song-3.mp3", "song-3-1.mp3"} << "song" << "mp3" << 3
                                     << "song-3-2.mp3";
        // An index of 0 or below leaves the number out, but a clash still brings it back:
        // "song-0-1.mp3".
        QTest::newRow("index 0") << none << "song" << "mp3" << 0 << "song.mp3";
        QTest::newRow("index 0 taken") << QStringList{"song.mp3"} << "song" << "mp3" << 0 << "song-0-1.mp3";
        QTest::newRow("negative index") << none << "song" << "mp3" << -4 << "song.mp3";
        // A leading dot on the suffix is not doubled.
        QTest::newRow("suffix with dot") << none << "song" << ".mp3" << 3 << "song-3.mp3";
        QTest::newRow("empty base") << none << "" << "mp3" << 3 << "file-3.mp3";
        // The base is cleaned like a folder name: "My:Song?" becomes "My_Song_", then "-1.wav" is
        // added.
        QTest::newRow("unsafe base") << none << "My:Song?" << "wav" << 1 << "My_Song_-1.wav";
        // A folder with the candidate's name blocks it just as a file would.
        QTest::newRow("folder of that name") << QStringList{"song-3.mp3/"} << "song" << "mp3" << 3
                                             << "song-3-1.mp3";
        QTest::newRow("suffix kept in capitals") << none << "clip" << "MP4" << 2 << "clip-2.MP4";
    }

    void uniqueFileName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, base);
        QFETCH(QString, suffix);
        QFETCH(int, index);
        QTemporaryDir root;
        createEntries(QDir(root.path()), existing);
        QTEST(::uniqueFileName(root.path(), base, suffix, index), "name");
    }

    void uniqueSlideName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("slides");
        QTest::addColumn<QString>("name");
        // Numbering starts at one more than the count of slides: two slides give "NewSlide_3".
        QTest::newRow("no slides") << QStringList() << QStringList() << "NewSlide_1";
        QTest::newRow("two slides") << QStringList() << QStringList{"A", "B"} << "NewSlide_3";
        QTest::newRow("folder taken") << QStringList{"NewSlide_3/"} << QStringList{"A", "B"} << "NewSlide_4";
        // Slide 3 is blocked by the folder and slide 4 by a slide name that differs only in case,
        // so the result is "NewSlide_5".
        QTest::newRow("slide name in other case") << QStringList{"NewSlide_3/"} << QStringList{"A", "newslide_4"}
                                                  << "NewSlide_5";
        QTest::newRow("a file counts too") << QStringList{"NewSlide_1"} << QStringList() << "NewSlide_2";
        // Only numbers from count+1 upward are tried, so freed lower numbers are never reused.
        QTest::newRow("lower numbers are not reused") << QStringList() << QStringList{"NewSlide_1", "NewSlide_2"}
                                                      << "NewSlide_3";
    }

    void uniqueSlideName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, slides);
        QTemporaryDir root;
        createEntries(QDir(root.path()), existing);
        QTEST(::uniqueSlideName(root.path(), slides), "name");
    }

    void isVideoFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("video");
        // Each known video suffix gets its own row, named after the suffix.
        for (const char* suffix : {"mp4", "avi", "wmv", "mov", "m4v", "mkv", "webm", "flv"})
            QTest::addRow("%s", suffix) << QStringLiteral("Content/S/clip.") + QLatin1String(suffix) << true;
        QTest::newRow("capitals") << "Content/S/CLIP.MP4" << true;
        // Only the last suffix decides.
        QTest::newRow("last suffix counts") << "a.mp4.jpg" << false;
        QTest::newRow("last suffix is video") << "a.jpg.mkv" << true;
        QTest::newRow("image") << "a.png" << false;
        QTest::newRow("no suffix") << "mp4" << false;
        // A folder named like a video does not make the file inside it one.
        QTest::newRow("folder named like a video") << "x.mp4/a.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isVideoFileName()
    {
        QFETCH(QString, path);
        QTEST(::isVideoFileName(path), "video");
    }

    void fileBaseNameForCopy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        // Only the last suffix is dropped: "song.final.mp3" keeps "song.final".
        QTest::newRow("last suffix dropped") << "/music/song.final.mp3" << "song.final";
        QTest::newRow("no suffix") << "/music/noext" << "noext";
        // When nothing usable is left before the suffix, or only blanks are, the base falls back
        // to "file".
        QTest::newRow("only a suffix") << "/music/.mp3" << "file";
        QTest::newRow("blank base") << "/music/ .mp3" << "file";
    }

    void fileBaseNameForCopy()
    {
        QFETCH(QString, path);
        QTEST(::fileBaseNameForCopy(path), "base");
    }
};

QTEST_APPLESS_MAIN(TestStoragePaths)
#include "tst_storagepaths.moc"
