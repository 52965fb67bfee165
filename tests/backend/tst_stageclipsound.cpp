// The clip sound with a stand-in ffmpeg, a script whose deed is in the
// clip's name: it copies a tone, fails with ffmpeg's words, finds no sound
// track, or hangs. What the operator is told, that one bad copy never holds
// the clips after it, and where the copies live and go.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/audioengine.h"
#include "steadyclock.h"
#include "backend/clipsoundfolder.h"
#include "backend/stageclipsound.h"
#include "messagelog.h"
#include "testmedia.h"
#include "testtime.h"

namespace {

// A process that ended and was not yet reaped counts as gone.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

// The copies below a folder, by file name.
QStringList copiesBelow(const QString& temp)
{
    QStringList names;
    QDirIterator it(temp, {QStringLiteral("clip-*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QFileInfo(it.next()).fileName());
    names.sort();
    return names;
}

// Everything below a folder, links not followed: each entry's relative
// path with its content (or size), its link target, or its mode and owner.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString what;
        if (info.isSymLink()) {
            what = QStringLiteral("link to ") + info.symLinkTarget();
        } else if (info.isDir()) {
            what = QStringLiteral("folder %1 of %2").arg(int(info.permissions()), 0, 16).arg(info.ownerId());
        } else {
            QFile file(info.filePath());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
            what = bytes.size() <= 64 ? QString::fromUtf8(bytes)
                                      : QStringLiteral("%1 bytes").arg(bytes.size());
        }
        entries.append(QDir(folder).relativeFilePath(info.filePath()) + QStringLiteral(": ") + what);
    }
    entries.sort();
    return entries;
}

// Another user's, where the test may give it away (as root).
bool giveToAnotherUser(const QString& path)
{
    constexpr uid_t Nobody = 65534;
    return ::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}

// The name the copies' folder once had in the shared temporary folder: any
// user could compute it from the data folder's path and take it first.
QString oldSharedName(const QString& dataFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(dataFolder).canonicalFilePath().toUtf8(), QCryptographicHash::Sha1);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vantrelo-clip-sound-")
                                           + QString::fromLatin1(hash.toHex().left(16)));
}

// An operator's folder of files named as copies are.
void makeOperatorsFiles(const QString& folder)
{
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("run-2023")));
    for (const QString& name : {QStringLiteral("run-2023/clip-1.wav"), QStringLiteral("run-2023/clip-2.wav"),
                                QStringLiteral("clip-1.wav"), QStringLiteral("notes.txt")}) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the operator's " + name.toUtf8());
    }
}

// A clip sound on a clock-driven engine of its own, with what it tells and logs.
struct Rig
{
    Rig(const QString& dataFolder, const ClipCopyLimit& limit)
        : sound(engine, dataFolder, nullptr, limit)
    {
    }
    void prepare(const QString& clip) { sound.prepare(QUrl::fromLocalFile(clip)); }
    // Each clip's picture showing from its beginning on.
    quint64 start(const QString& clip)
    {
        auto origin = std::make_shared<ClipSound::Origin>(steadyNowNs(), 1);
        return sound.start(QUrl::fromLocalFile(clip), origin, false);
    }
    QString firstTold() const { return told.isEmpty() ? QString() : told.first().first().toString(); }

    AudioEngine engine{AudioEngine::Output::Clock};
    MessageLog log{QtDebugMsg};
    StageClipSound sound;
    QSignalSpy told{&sound, &StageClipSound::statusReported};
};

} // namespace

class TestStageClipSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noFfmpegIsToldOnce();
    void failedCopyIsToldAndTheNextClipSounds();
    void hungCopyIsStoppedAtItsLimitAndTheNextClipSounds();
    void copiesGoWithTheRun();
    void realFfmpegCopiesATrackAndFindsNone();
    void killedRunsCopiesAreRemovedAtTheNextStart();
    void oldSharedNameIsNeverUsed_data();
    void oldSharedNameIsNeverUsed();
    void unfitPrivateFolderIsRefused_data();
    void unfitPrivateFolderIsRefused();

private:
    // A data folder whose ffmpeg is the stand-in.
    QString dataFolderWithFfmpeg();
    QString clip(const QString& name) const { return QDir(clips.path()).filePath(name); }
    ClipCopyLimit testLimit() const
    {
        ClipCopyLimit limit;
        limit.allowanceMs = TestTime::scaled(3000);
        return limit;
    }

    QTemporaryDir temp;  // the system's temporary folder for this test
    QTemporaryDir runtime;  // the user's runtime folder for this test
    QTemporaryDir clips;
    QString tone;
    QByteArray path;
    std::unique_ptr<QTemporaryDir> data;
};

void TestStageClipSound::initTestCase()
{
    QVERIFY(temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    QVERIFY(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QVERIFY(clips.isValid());
    tone = TestMedia::makeTone(clips.path(), QStringLiteral("tone.wav"), 1.0, 48000);
    QVERIFY(!tone.isEmpty());
    path = qgetenv("PATH");
}

void TestStageClipSound::cleanup()
{
    // A stand-in that hangs and outlived a failed test.
    QFile pidFile(clip(QStringLiteral("hangs.mp4.pid")));
    if (pidFile.open(QIODevice::ReadOnly)) {
        const qint64 pid = pidFile.readAll().trimmed().toLongLong();
        if (pid > 0 && processRuns(pid))
            ::kill(pid_t(pid), SIGKILL);
        pidFile.remove();
    }
    qputenv("PATH", path);
    data.reset();
    // What a test left in the user's folder of runs (on purpose or not).
    const QString runs = QDir(runtime.path()).filePath(QStringLiteral("vantrelo-clip-sound"));
    QFile::remove(runs);
    QDir(runs).removeRecursively();
}

QString TestStageClipSound::dataFolderWithFfmpeg()
{
    data = std::make_unique<QTemporaryDir>();
    const QString script = QDir(data->path()).filePath(QStringLiteral("ffmpeg/ffmpeg"));
    QDir().mkpath(QFileInfo(script).path());
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n"
               "clip=; before=; for a; do [ \"$before\" = -i ] && clip=$a; before=$a; out=$a; done\n"
               "case \"$clip\" in\n"
               "*fails*) echo 'Input #0, mov' >&2; echo \"$clip: Invalid data found when processing input\" >&2;"
               " exit 1 ;;\n"
               "*silent*) echo \"Stream map '0:a:0' matches no streams.\" >&2;"
               " echo \"To ignore this, add a trailing '?' to the map.\" >&2; exit 1 ;;\n"
               "*hangs*) echo '  Duration: 00:00:01.00, start: 0.000000' >&2; echo $$ > \"$clip.pid\";"
               " exec sleep 600 ;;\n"
               "*) cp '" + QFile::encodeName(tone) + "' \"$out\" ;;\n"
               "esac\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return data->path();
}

void TestStageClipSound::noFfmpegIsToldOnce()
{
    QTemporaryDir noTools;
    qputenv("PATH", QFile::encodeName(noTools.path()));
    QTemporaryDir folder;
    Rig rig(folder.path(), testLimit());

    rig.prepare(clip(QStringLiteral("a.mp4")));
    rig.prepare(clip(QStringLiteral("b.mp4")));
    rig.start(clip(QStringLiteral("c.mp4")));
    VANTRELO_TRY_COMPARE(rig.told.count(), 1);
    const QString text = rig.firstTold();
    QVERIFY2(text.startsWith(QLatin1String("Clips play without sound: ffmpeg was not found in ")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(folder.path()).filePath(QStringLiteral("ffmpeg"))))
                 && text.contains(QLatin1String("PATH")),
             qPrintable(text));

    // Later clips say nothing more.
    rig.sound.stop(rig.start(clip(QStringLiteral("d.mp4"))));
    QSignalSpy more(&rig.sound, &StageClipSound::statusReported);
    QVERIFY(!more.wait(TestTime::scaled(300)));
    QCOMPARE(rig.told.count(), 1);
    QCOMPARE(rig.log.count(QStringLiteral("ffmpeg was not found")), 1);
    QCOMPARE(rig.log.count(QStringLiteral("no sound track")), 0);
    QCOMPARE(rig.engine.voiceCount(), 0);
}

void TestStageClipSound::failedCopyIsToldAndTheNextClipSounds()
{
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    Rig rig(folder, testLimit());

    const QString failing = clip(QStringLiteral("fails.mp4"));
    const QString silent = clip(QStringLiteral("silent.mp4"));
    rig.prepare(failing);
    rig.prepare(silent);
    rig.start(failing);
    VANTRELO_TRY_COMPARE(rig.told.count(), 1);
    QCOMPARE(rig.firstTold(),
             QStringLiteral("fails.mp4 plays without sound: ffmpeg ended with exit code 1: %1: Invalid data "
                            "found when processing input.").arg(failing));
    QCOMPARE(rig.log.count(QStringLiteral("could not be copied: ffmpeg ended with exit code 1")), 1);

    // The clip after it still gets its sound.
    rig.start(clip(QStringLiteral("good.mp4")));
    VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
    // A clip without a sound track is no failure: nothing on the status line.
    rig.start(silent);
    VANTRELO_TRY_COMPARE(rig.log.count(QStringLiteral("no sound track")), 1);
    QCOMPARE(rig.told.count(), 1);
    QCOMPARE(rig.engine.voiceCount(), 1);
    // The failed copy was no "no sound track".
    QCOMPARE(rig.log.count(QStringLiteral("no sound track to play in \"%1\"").arg(failing)), 0);
}

void TestStageClipSound::hungCopyIsStoppedAtItsLimitAndTheNextClipSounds()
{
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QElapsedTimer since;
    since.start();
    Rig rig(folder, testLimit());

    const QString hanging = clip(QStringLiteral("hangs.mp4"));
    rig.prepare(hanging);
    // Queued behind the hung copy (clip-2.wav), and one asked to sound while it hangs (clip-3.wav).
    rig.prepare(clip(QStringLiteral("queued.mp4")));
    rig.start(clip(QStringLiteral("shown.mp4")));
    VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
    QCOMPARE(copiesBelow(runtime.path()), QStringList{QStringLiteral("clip-3.wav")});

    // The stuck copy's limit: the allowance and half the clip's second, or
    // the allowance alone where a busy machine had the stand-in tell the
    // clip's length only after it.
    const int allowanceMs = testLimit().allowanceMs;
    VANTRELO_TRY_COMPARE(rig.told.count(), 1);
    QVERIFY2(since.elapsed() >= allowanceMs, qPrintable(QString::number(since.elapsed())));
    const QStringList limits{QString::number((allowanceMs + 999) / 1000), QString::number((allowanceMs + 500 + 999) / 1000)};
    QVERIFY2(limits.contains(rig.firstTold().section(QStringLiteral("longer than "), 1).section(QLatin1Char(' '), 0, 0))
                 && rig.firstTold().startsWith(QStringLiteral("hangs.mp4 plays without sound: the copy took longer than "))
                 && rig.firstTold().endsWith(QStringLiteral(" s and was stopped.")),
             qPrintable(rig.firstTold()));
    QFile pidFile(hanging + QStringLiteral(".pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    VANTRELO_TRY_VERIFY(!processRuns(pid));

    // The clip queued behind it is copied without being asked for.
    VANTRELO_TRY_COMPARE(copiesBelow(runtime.path()),
                         (QStringList{QStringLiteral("clip-2.wav"), QStringLiteral("clip-3.wav")}));
    // (Its file shows as the copy begins: the voice may still wait for its end.)
    rig.start(clip(QStringLiteral("queued.mp4")));
    VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 2);
}

void TestStageClipSound::copiesGoWithTheRun()
{
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QString runFolder;
    {
        Rig rig(folder, testLimit());
        rig.sound.stop(rig.start(clip(QStringLiteral("good.mp4"))));
        VANTRELO_TRY_VERIFY(!copiesBelow(runtime.path()).isEmpty());
        const QDir runsFolder(QDir(runtime.path()).filePath(QStringLiteral("vantrelo-clip-sound")));
        const QStringList own = runsFolder.entryList({QStringLiteral("run-*")}, QDir::Dirs);
        QCOMPARE(own.size(), 1);
        runFolder = runsFolder.filePath(own.first());
        QVERIFY(QFileInfo::exists(QDir(runFolder).filePath(QStringLiteral("clip-1.wav"))));
    }
    QVERIFY(!QFileInfo::exists(runFolder));
}

void TestStageClipSound::realFfmpegCopiesATrackAndFindsNone()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("no ffmpeg on PATH");
    const QString withSound = TestMedia::copyBuilt(
        QStringLiteral("clip-sound-640x360-5s.mp4"), clip(QStringLiteral("with-sound.mp4")),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=640x360:rate=25:duration=5"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=5"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-shortest")});
    const QString without = TestMedia::makeClip(clips.path(), QStringLiteral("without-sound.mp4"), 2);
    QVERIFY(!withSound.isEmpty() && !without.isEmpty());
    QTemporaryDir folder;
    Rig rig(folder.path(), ClipCopyLimit());

    rig.start(without);
    rig.start(withSound);
    VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
    VANTRELO_TRY_COMPARE(rig.log.count(QStringLiteral("no sound track to play in")), 1);
    QCOMPARE(rig.told.count(), 0);
}

void TestStageClipSound::killedRunsCopiesAreRemovedAtTheNextStart()
{
    QTemporaryDir dataFolder;
    auto living = std::make_unique<ClipSoundFolder>();
    QVERIFY(living->isValid());
    const QDir runs(living->runsPath());
    QFile(living->copyPath(1)).open(QIODevice::WriteOnly);

    // The lock file of a run whose process is gone: a real lock file, its
    // process id made that of a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted(TestTime::ceiling()));
    const qint64 endedPid = ended.processId();  // 0 once it has finished
    QVERIFY(ended.waitForFinished(TestTime::ceiling()));
    QByteArray lockText;
    {
        QLockFile lock(runs.filePath(QStringLiteral("sample.lock")));
        QVERIFY(lock.tryLock(0));
        QFile file(runs.filePath(QStringLiteral("sample.lock")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        lockText = file.readAll();
    }
    lockText.replace(0, lockText.indexOf('\n'), QByteArray::number(endedPid));

    const auto makeFile = [&](const QString& relative, const QByteArray& content = "x") {
        QDir().mkpath(QFileInfo(runs.filePath(relative)).path());
        QFile file(runs.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    makeFile(QStringLiteral("run-killed/run.lock"), lockText);
    makeFile(QStringLiteral("run-killed/clip-1.wav"));
    makeFile(QStringLiteral("run-killed/clip-12.wav"));
    makeFile(QStringLiteral("run-kept/run.lock"), lockText);
    makeFile(QStringLiteral("run-kept/clip-1.wav"));
    makeFile(QStringLiteral("run-kept/notes.txt"));
    makeFile(QStringLiteral("run-kept/clip-1.wav.txt"));
    makeFile(QStringLiteral("not-a-run/clip-1.wav"));
    makeFile(QStringLiteral("operator.wav"));

    {
        ClipSoundFolder next;
        QVERIFY(next.isValid());
        QCOMPARE(next.leftCopiesRemoved(), 3);
        QVERIFY(!QFileInfo::exists(runs.filePath(QStringLiteral("run-killed"))));
        QCOMPARE(QDir(runs.filePath(QStringLiteral("run-kept"))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("clip-1.wav.txt"), QStringLiteral("notes.txt")}));
        QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("not-a-run/clip-1.wav"))));
        QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("operator.wav"))));
        // The living run keeps its copy.
        QVERIFY(QFileInfo::exists(living->copyPath(1)));
    }
    const QString livingRun = living->path();
    living.reset();
    QVERIFY(!QFileInfo::exists(livingRun));
    QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("operator.wav"))));
}

// The shared temporary folder is no place for the copies: whatever stands at
// the name they once had there (a link to the operator's files, another
// user's open or closed folder), the clips get their sound, and nothing
// there nor of the operator's changes.
void TestStageClipSound::oldSharedNameIsNeverUsed_data()
{
    QTest::addColumn<QString>("taken");  // "link", or a folder's mode in octal
    QTest::newRow("a link to the operator's folder") << QStringLiteral("link");
    QTest::newRow("another user's open folder") << QStringLiteral("777");
    QTest::newRow("another user's closed folder") << QStringLiteral("755");
}

void TestStageClipSound::oldSharedNameIsNeverUsed()
{
    QFETCH(QString, taken);
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QTemporaryDir mine;
    makeOperatorsFiles(mine.path());
    const QString old = oldSharedName(folder);
    if (taken == QLatin1String("link")) {
        QVERIFY(QFile::link(mine.path(), old));
    } else {
        makeOperatorsFiles(old);
        QVERIFY(::chmod(QFile::encodeName(old).constData(), mode_t(taken.toInt(nullptr, 8))) == 0);
        giveToAnotherUser(old);  // left the test's own where it may not
    }
    const QStringList operators = snapshot(mine.path());
    const QStringList atOldName = snapshot(old);
    {
        Rig rig(folder, testLimit());
        rig.start(clip(QStringLiteral("good.mp4")));
        VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
        QCOMPARE(rig.told.count(), 0);
        QCOMPARE(snapshot(mine.path()), operators);
        QCOMPARE(snapshot(old), atOldName);
        QCOMPARE(copiesBelow(runtime.path()), QStringList{QStringLiteral("clip-1.wav")});
    }
    QCOMPARE(snapshot(mine.path()), operators);
    QCOMPARE(snapshot(old), atOldName);
    QCOMPARE(copiesBelow(runtime.path()), QStringList());
    QFile::remove(old);
    QDir(old).removeRecursively();
}

// The user's own folder for the copies is used only when it is the user's
// alone: otherwise the clips play silent, told why, and nothing is made or
// removed there.
void TestStageClipSound::unfitPrivateFolderIsRefused_data()
{
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("told");  // what is wrong with it
    QTest::newRow("a link to the operator's folder") << QStringLiteral("link")
                                                     << QStringLiteral("it is a symbolic link, not a folder");
    QTest::newRow("another user's folder") << QStringLiteral("700") << QStringLiteral("it belongs to another user");
    QTest::newRow("a folder others may write") << QStringLiteral("777")
                                               << QStringLiteral("it can be written by other users");
    QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("it is not a folder");
}

void TestStageClipSound::unfitPrivateFolderIsRefused()
{
    QFETCH(QString, standing);
    QFETCH(QString, told);
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QTemporaryDir mine;
    makeOperatorsFiles(mine.path());
    const QString runs = QDir(runtime.path()).filePath(QStringLiteral("vantrelo-clip-sound"));
    QVERIFY(QDir(runs).removeRecursively());
    if (standing == QLatin1String("link")) {
        QVERIFY(QFile::link(mine.path(), runs));
    } else if (standing == QLatin1String("file")) {
        QFile file(runs);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        makeOperatorsFiles(runs);
        QVERIFY(::chmod(QFile::encodeName(runs).constData(), mode_t(standing.toInt(nullptr, 8))) == 0);
        if (standing == QLatin1String("700") && !giveToAnotherUser(runs))
            QSKIP("needs to give a folder to another user: run as root");
    }
    const QStringList operators = snapshot(mine.path());
    const QStringList atRuns = snapshot(runs);
    {
        Rig rig(folder, testLimit());
        rig.start(clip(QStringLiteral("good.mp4")));
        VANTRELO_TRY_COMPARE(rig.told.count(), 1);
        QCOMPARE(rig.firstTold(), QStringLiteral("Clips play without sound: no folder for their sound could be "
                                                 "made in %1: %2.").arg(runs, told));
        QCOMPARE(rig.engine.voiceCount(), 0);
    }
    QCOMPARE(snapshot(mine.path()), operators);
    QCOMPARE(snapshot(runs), atRuns);
    QFile::remove(runs);
    QDir(runs).removeRecursively();
}

QTEST_GUILESS_MAIN(TestStageClipSound)
#include "tst_stageclipsound.moc"
