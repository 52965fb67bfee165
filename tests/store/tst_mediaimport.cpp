// Copying files into the data folder, ffprobe durations (fake tools and the
// real one), and the catalog members that wrap them.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include "storetesthelpers.h"
#include "backend/catalog.h"
#include "scriptedchooser.h"
#include "store/mediaimport.h"
#include "store/storagepaths.h"
#include "testtime.h"

namespace {

// Writes an executable shell script. Commands need absolute paths: the tests
// run with a PATH that holds no ffprobe.
void writeScript(const QString& path, const QByteArray& body)
{
    // writeFile comes from the test helpers. The shebang line makes the body run under /bin/sh
    // when the tool is started directly as a program.
    QVERIFY(writeFile(path, "#!/bin/sh\n" + body + "\n"));
    // Sets both the owner's and the current user's execute bit, since Qt treats these as separate
    // permissions, so the script can be started as a program.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

// Gives the place inside a data folder where the probe looks for its tool first. toolLookup shows
// that this tool wins over one found on PATH.
QString bundledTool(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("ffmpeg/ffprobe"));
}

} // namespace

// Several tests replace PATH, and cleanup restores it after every test function. Otherwise a
// hidden or fake tool would leak into the tests that follow.
class TestMediaImport : public QObject {
    Q_OBJECT
private:
    // Saved once in initTestCase, before any test has changed PATH.
    QByteArray originalPath;
    // This empty folder lives as long as the test object. Used as the only PATH entry, it leaves
    // no ffprobe to find.
    QTemporaryDir emptyPathDir;

    // PATH without ffprobe, so only the data folder's tool can answer.
    void hideToolsOnPath() { qputenv("PATH", QFile::encodeName(emptyPathDir.path())); }

private slots:
    void initTestCase() { originalPath = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", originalPath); }

    // The copy's name is "<base>-<index>" plus the source suffix. Index 0 drops the number, a
    // taken name gains a further "-1", and a source without a suffix gets ".dat". Every failing
    // row expects the error "file copy failed". The "app2" row checks a sibling whose path begins
    // with the same characters as the data folder "app".
    void copyFileTo_data()
    {
        // Paths may start with <data> (the data folder) or <root> (the folder that holds it).
        QTest::addColumn<QString>("source");      // below <root>/src; <folder> for a folder, <missing>
        QTest::addColumn<QStringList>("existing");  // files already below <data>
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");  // the copy's stored path; empty when the copy must fail

        const QStringList none;
        // Base "Song" with index 3 gives "Song-3". The suffix keeps its capitals, so the copy is
        // "Samples/Song-3.MP3".
        QTest::newRow("suffix in capitals kept") << "Song.MP3" << none << "<data>/Samples" << "Song" << 3
                                                 << "Samples/Song-3.MP3";
        // "Song-3.MP3" already exists, so the copy does not overwrite it and takes "Song-3-1.MP3"
        // instead.
        QTest::newRow("name taken") << "Song.MP3" << QStringList{"Samples/Song-3.MP3"} << "<data>/Samples"
                                    << "Song" << 3 << "Samples/Song-3-1.MP3";
        QTest::newRow("no suffix") << "noext" << none << "<data>/Samples" << "noext" << 1 << "Samples/noext-1.dat";
        QTest::newRow("target created with its parents") << "clip.mp4" << none << "<data>/Content/New/Deep"
                                                         << "clip" << 2 << "Content/New/Deep/clip-2.mp4";
        // A relative target resolves below the data folder, and index 0 adds no number, giving
        // "Samples/a.wav".
        QTest::newRow("relative target is below the data folder") << "a.wav" << none << "Samples" << "a" << 0
                                                                  << "Samples/a.wav";
        QTest::newRow("empty target") << "a.wav" << none << "" << "a" << 1 << "";
        QTest::newRow("blank target") << "a.wav" << none << "  " << "a" << 1 << "";
        QTest::newRow("target outside") << "a.wav" << none << "<root>/outside" << "a" << 1 << "";
        QTest::newRow("target in a sibling folder") << "a.wav" << none << "<root>/app2" << "a" << 1 << "";
        QTest::newRow("relative target climbing out") << "a.wav" << none << "../outside" << "a" << 1 << "";
        QTest::newRow("the data folder itself") << "a.wav" << none << "<data>" << "a" << 1 << "";
        // copyFileTo makes "Content/Out" a symbolic link to "<root>/outside". A target through the
        // link is outside the data folder on disk and must fail, whether it is the link itself or
        // a folder below it.
        QTest::newRow("linked folder leading out") << "a.wav" << none << "<data>/Content/Out" << "a" << 1 << "";
        QTest::newRow("below a linked folder leading out") << "a.wav" << none << "<data>/Content/Out/New" << "a"
                                                           << 1 << "";
        QTest::newRow("missing source") << "<missing>" << none << "<data>/Samples" << "a" << 1 << "";
        QTest::newRow("source is a folder") << "<folder>" << none << "<data>/Samples" << "a" << 1 << "";
    }

    void copyFileTo()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, existing);
        QFETCH(QString, target);
        QFETCH(QString, base);
        QFETCH(int, index);
        QFETCH(QString, stored);

        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("app"));
        for (const QString& entry : existing)
            QVERIFY(writeFile(QDir(data).filePath(entry), "old"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("outside"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("app2"))));
        QVERIFY(QDir().mkpath(QDir(data).filePath(QStringLiteral("Content"))));
        // QFile::link(target, linkName) creates the link at "<data>/Content/Out" pointing at the
        // outside folder.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside")), QDir(data).filePath(QStringLiteral("Content/Out"))));
        // A failed target must never fall back to the working directory.
        QTemporaryDir workingDir;
        const QString previousWorkingDir = QDir::currentPath();
        // The working directory is moved to an empty temporary folder, so a copy that lands
        // relative to it would show up in the failure check below.
        QVERIFY(QDir::setCurrent(workingDir.path()));

        const QByteArray content("sound bytes");
        QString sourcePath = root.filePath(QStringLiteral("src/") + source);
        // The folder is named "folder.wav" and so has a suffix. Only the fact that it is a folder
        // can make this copy fail. The source path is reassigned inside the QVERIFY expression.
        if (source == QLatin1String("<folder>"))
            QVERIFY(QDir().mkpath(sourcePath = root.filePath(QStringLiteral("src/folder.wav"))));
        else if (source != QLatin1String("<missing>"))
            QVERIFY(writeFile(sourcePath, content));
        target.replace(QStringLiteral("<data>"), data).replace(QStringLiteral("<root>"), root.path());

        QString copy;
        QString error;
        // copyFileTo reports failure by throwing std::runtime_error. The message is kept for the
        // comparison below.
        try {
            copy = ::copyFileTo(data, sourcePath, target, base, index);
        } catch (const std::runtime_error& e) {
            error = QString::fromUtf8(e.what());
        }
        // The working directory is restored before any QCOMPARE can end the test early and leave
        // it changed.
        QDir::setCurrent(previousWorkingDir);

        // A failure must leave both the working directory and the outside folder empty, since the
        // link can reach the outside folder.
        if (stored.isEmpty()) {
            QCOMPARE(error, QStringLiteral("file copy failed"));
            QCOMPARE(QDir(workingDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            QCOMPARE(QDir(root.filePath(QStringLiteral("outside"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            return;
        }
        QCOMPARE(error, QString());
        // The returned path is absolute under the data folder. absoluteToStored must turn it back
        // into exactly the stored form in the table.
        QCOMPARE(copy, QDir(data).filePath(stored));
        QCOMPARE(::absoluteToStored(data, copy), stored);
        QCOMPARE(readFile(copy), content);
        QCOMPARE(readFile(sourcePath), content);  // the source stays as it was
        QCOMPARE(::isVideoFileName(copy), ::isVideoFileName(sourcePath));
    }

    // Only the tool's standard output is read, with surrounding blanks trimmed. The exit code and
    // standard error are ignored. "N/A", non-finite, negative, huge, wordy or comma-decimal output
    // gives 0.0, the value that stands for an unknown duration.
    void probeDuration_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<double>("seconds");
        QTest::newRow("a number") << QByteArray("echo 12.5") << 12.5;
        QTest::newRow("blanks, exit code and errors not looked at")
            << QByteArray("printf '  7.25 \\n'; echo 'some warning' >&2; exit 1") << 7.25;
        QTest::newRow("N/A") << QByteArray("echo N/A") << 0.0;
        QTest::newRow("inf") << QByteArray("echo inf") << 0.0;
        QTest::newRow("nan") << QByteArray("echo nan") << 0.0;
        QTest::newRow("negative") << QByteArray("echo -3") << 0.0;
        QTest::newRow("absurd") << QByteArray("echo 1e300") << 0.0;
        QTest::newRow("text") << QByteArray("echo 'no duration'") << 0.0;
        QTest::newRow("decimal comma") << QByteArray("echo 1,5") << 0.0;
        QTest::newRow("nothing, failing") << QByteArray("exit 1") << 0.0;
    }

    // The fake tool sits in the data folder and PATH is hidden, so only it can answer. The media
    // file need not exist, because the script never reads its arguments.
    void probeDuration()
    {
#ifdef Q_OS_WIN
        QSKIP("fake tools are shell scripts");
#endif
        QFETCH(QByteArray, script);
        QTemporaryDir data;
        writeScript(bundledTool(data.path()), script);
        hideToolsOnPath();
        QTEST(::probeDuration(data.path(), data.filePath(QStringLiteral("Samples/a.wav"))), "seconds");
    }

    void probeArguments()
    {
#ifdef Q_OS_WIN
        QSKIP("fake tools are shell scripts");
#endif
        QTemporaryDir data;
        writeScript(bundledTool(data.path()),
                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"${0%/*}/args.txt\"; echo 1.5");
        hideToolsOnPath();
        const QString media = data.filePath(QStringLiteral("Samples/a b; $(x).wav"));
        QCOMPARE(::probeDuration(data.path(), media), 1.5);
        const QStringList expected = {"-v", "error", "-show_entries", "format=duration", "-of",
                                      "default=noprint_wrappers=1:nokey=1", media};
        QCOMPARE(QString::fromUtf8(readFile(data.filePath(QStringLiteral("ffmpeg/args.txt")))).split('\n', Qt::SkipEmptyParts),
                 expected);
    }

    // Without a timeout argument the probe waits about two seconds. If the tool has not finished
    // by then, its output is thrown away even though the number was printed at once, so the result
    // is 0.0.
    void probeGivesUpAfterTwoSeconds()
    {
#ifdef Q_OS_WIN
        QSKIP("fake tools are shell scripts");
#endif
        QTemporaryDir data;
        // The number comes out at once, but the tool does not finish in time.
        writeScript(bundledTool(data.path()), "echo 12.5; /bin/sleep 6");
        hideToolsOnPath();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(::probeDuration(data.path(), data.filePath(QStringLiteral("a.wav"))), 0.0);
        const qint64 elapsed = timer.elapsed();
        // Well short of the tool's 6 s, with room for a busy machine to end it.
        QVERIFY2(elapsed >= 1900 && elapsed < 4500, qPrintable(QString::number(elapsed)));
    }

    // Tool lookup goes first to the data folder's "ffmpeg/ffprobe" and then to PATH. A bundled
    // tool that cannot run gives 0.0 without falling back to the one on PATH.
    void toolLookup()
    {
#ifdef Q_OS_WIN
        QSKIP("fake tools are shell scripts");
#endif
        QTemporaryDir data;
        QTemporaryDir pathDir;
        const QString onPath = QDir(pathDir.path()).filePath(QStringLiteral("ffprobe"));
        writeScript(onPath, "echo 3.5");
        qputenv("PATH", QFile::encodeName(pathDir.path()));

        // Missing in the data folder: the one on PATH.
        QCOMPARE(::ffprobeProgram(data.path()), onPath);
        QCOMPARE(::probeDuration(data.path(), QStringLiteral("/x/a.wav")), 3.5);

        // Present in the data folder: that one.
        writeScript(bundledTool(data.path()), "echo 1.25");
        QCOMPARE(::ffprobeProgram(data.path()), bundledTool(data.path()));
        QCOMPARE(::probeDuration(data.path(), QStringLiteral("/x/a.wav")), 1.25);

        // Present but not runnable: unknown, no other tool is tried.
        QVERIFY(QFile::setPermissions(bundledTool(data.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(::probeDuration(data.path(), QStringLiteral("/x/a.wav")), 0.0);

        // Neither: unknown.
        QTemporaryDir bare;
        hideToolsOnPath();
        // With no tool in either place, ffprobeProgram gives an empty string and the probe gives
        // 0.0.
        QCOMPARE(::ffprobeProgram(bare.path()), QString());
        QCOMPARE(::probeDuration(bare.path(), QStringLiteral("/x/a.wav")), 0.0);
    }

    // Runs only when both ffmpeg and ffprobe are on PATH. ffmpeg generates a half-second 880 Hz
    // stereo tone with its lavfi source. The real probe must read back 0.5 seconds within 0.01.
    void realToolOnGeneratedSound()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            QSKIP("ffmpeg and ffprobe are not installed");
        QTemporaryDir data;
        const QString wav = data.filePath(QStringLiteral("Samples/beep.wav"));
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("Samples"))));
        QProcess generate;
        generate.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=880:duration=0.5", "-ac", "2",
                                "-ar", "44100", "-c:a", "pcm_s16le", wav});
        QVERIFY(generate.waitForFinished(TestTime::ceiling()));
        QCOMPARE(generate.exitCode(), 0);

        // All the time a busy machine needs: the reading is under test here,
        // the limit in probeGivesUpAfterTwoSeconds.
        const double seconds = ::probeDuration(data.path(), wav, TestTime::ceiling());
        QVERIFY2(qAbs(seconds - 0.5) < 0.01, qPrintable(QString::number(seconds)));
        // A missing file makes the real tool fail, which gives 0.0. This call uses the default
        // two-second limit.
        QCOMPARE(::probeDuration(data.path(), data.filePath(QStringLiteral("Samples/missing.wav"))), 0.0);
    }

    // The catalog imports with its own data folder: copies below it, stored
    // paths relative to it, its own ffprobe, new slide names beside its slides.
    void catalogImportsIntoItsDataFolder()
    {
        // On platforms other than Windows, a fake tool reporting 4.5 seconds sits in the data
        // folder. addSample copies the chosen file as base "song" with index 1, which gives
        // "Samples/song-1.wav".
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("app"));
#ifndef Q_OS_WIN
        writeScript(bundledTool(data), "echo 4.5");
#endif
        const QString source = root.filePath(QStringLiteral("song.wav"));
        QVERIFY(writeFile(source, "RIFF"));
        ScriptedChooser chooser;
        chooser.answer = {source};
        Catalog catalog(StorageLayout(data), &chooser, nullptr);
        catalog.loadAll();
        catalog.addSample();
        QCOMPARE(catalog.samplesModel()->at(0)->path, QStringLiteral("Samples/song-1.wav"));
        QVERIFY(QFileInfo::exists(QDir(data).filePath(QStringLiteral("Samples/song-1.wav"))));
#ifndef Q_OS_WIN
        QCOMPARE(catalog.samplesModel()->at(0)->duration, 4.5);
#endif

        SlideData first;
        first.folderName = QStringLiteral("Quiz");
        SlideData second;
        second.folderName = QStringLiteral("newslide_4");
        catalog.librarySlidesModel()->reset({first, second});
        // The existing names are "Quiz" and the lowercase "newslide_4", and the folder
        // "NewSlide_3" exists only on disk. The new slide is expected to be named "NewSlide_5":
        // above both 3 and 4, so slide names count regardless of case, and folders on disk count
        // too.
        QVERIFY(QDir(data).mkpath(QStringLiteral("Content/NewSlide_3")));
        catalog.createLibrarySlide();
        QCOMPARE(catalog.librarySlidesModel()->at(2)->folderName, QStringLiteral("NewSlide_5"));
    }

};

QTEST_MAIN(TestMediaImport)
#include "tst_mediaimport.moc"
