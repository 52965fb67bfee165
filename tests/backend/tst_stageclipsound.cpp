// The clip sound with a stand-in ffmpeg, a script whose deed is in the
// clip's name: it copies a tone, fails with ffmpeg's words, finds no sound
// track, or hangs. What the operator is told, that one bad copy never holds
// the clips after it, and where the copies live and go.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/audioengine.h"
#include "steadyclock.h"
#include "backend/clipsoundfolder.h"
#include "backend/cliptrackcopy.h"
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

// The one copy below a folder; empty where there is none or more.
QString onlyCopyBelow(const QString& folder)
{
    QStringList paths;
    QDirIterator it(folder, {QStringLiteral("clip-*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    return paths.size() == 1 ? paths.first() : QString();
}

// A copy's length in frames and how many frames at its end are quiet (16-bit
// PCM, by its first channel); frames is -1 where the file is no such WAV, or
// its header's sizes are not the file's.
struct CopiedSound
{
    qint64 frames = -1;
    qint64 quietTail = 0;
};

CopiedSound readCopy(const QString& wav)
{
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto word = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 12 || word(4, 4) != quint32(bytes.size() - 8))
        return {};
    // Chunk by chunk: ffmpeg puts a LIST chunk between "fmt " and "data".
    int channels = 0;
    int bits = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = word(at + 4, 4);
        if (id == "fmt ") {
            channels = int(word(at + 10, 2));
            bits = int(word(at + 22, 2));
        }
        if (id == "data" && channels > 0 && bits == 16 && at + 8 + size == bytes.size()) {
            CopiedSound copy;
            const qsizetype count = size / (2 * channels);
            copy.frames = count;
            constexpr int Quiet = 64;  // a tone's samples step far more than this round its zero
            while (copy.quietTail < count
                   && qAbs(qint16(word(at + 8 + (count - 1 - copy.quietTail) * 2 * channels, 2))) <= Quiet)
                ++copy.quietTail;
            return copy;
        }
        at += 8 + size + (size & 1);
    }
    return {};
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

// Makes `how` stand at `path`: "link" (to `linkTo`), "file", or a folder of
// an operator's files with a mode in octal ("777"), another user's when the
// mode follows "nobody " (false where it cannot be given away: not root).
bool standAt(const QString& path, const QString& how, const QString& linkTo)
{
    if (how == QLatin1String("link"))
        return QFile::link(linkTo, path);
    if (how == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("the operator's") > 0;
    }
    makeOperatorsFiles(path);
    const bool nobody = how.startsWith(QLatin1String("nobody "));
    const mode_t mode = mode_t(how.section(QLatin1Char(' '), -1).toInt(nullptr, 8));
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0 && (!nobody || giveToAnotherUser(path));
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
        return sound.start(QUrl::fromLocalFile(clip), origin, 1, false);
    }
    QString firstTold() const { return told.isEmpty() ? QString() : told.first().first().toString(); }

    AudioEngine engine{AudioEngine::Output::Clock};
    MessageLog log{QtDebugMsg};
    StageClipSound sound;
    QSignalSpy told{&sound, &StageClipSound::statusHeld};
    QSignalSpy withdrawn{&sound, &StageClipSound::statusWithdrawn};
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
    void hungCopyIsStoppedAtItsLimitAndTriedAgainWhenShown();
    void copyEndedBeforeItsLimitIsHeardSounds();
    void copyGoesSafelyAfterTheProbeItLetGo();
    void copiesGoWithTheRun();
    void realFfmpegCopiesATrackAndFindsNone();
    void copyEndsWhereTheTrackIsStatedToEnd_data();
    void copyEndsWhereTheTrackIsStatedToEnd();
    void killedRunsCopiesAreRemovedAtTheNextStart_data();
    void killedRunsCopiesAreRemovedAtTheNextStart();
    void oldSharedNameIsNeverUsed_data();
    void oldSharedNameIsNeverUsed();
    void unfitRunsFolderIsPassedBy_data();
    void unfitRunsFolderIsPassedBy();
    void tempFolderServesWhereNoPrivateFolderIs_data();
    void tempFolderServesWhereNoPrivateFolderIs();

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
    QTemporaryDir cache;  // the user's cache folder for this test
    QByteArray home;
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
    QVERIFY(cache.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    home = qgetenv("HOME");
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
    QFile::remove(clip(QStringLiteral("hangs.mp4.hung")));
    qputenv("PATH", path);
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    qputenv("HOME", home);
    data.reset();
    // What a test left in the user's folders of runs (on purpose or not).
    for (const QString& base : {runtime.path(), cache.path()}) {
        const QString runs = QDir(base).filePath(QStringLiteral("vantrelo-clip-sound"));
        QFile::remove(runs);
        QDir(runs).removeRecursively();
    }
    for (const QString& name : QDir(temp.path()).entryList({QStringLiteral("vantrelo-clip-sound-run-*")},
                                                            QDir::AllEntries | QDir::System)) {
        QFile::remove(temp.filePath(name));
        QDir(temp.filePath(name)).removeRecursively();
    }
}

QString TestStageClipSound::dataFolderWithFfmpeg()
{
    data = std::make_unique<QTemporaryDir>();
    const QString script = QDir(data->path()).filePath(QStringLiteral("ffmpeg/ffmpeg"));
    QDir().mkpath(QFileInfo(script).path());
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray copy = "cp '" + QFile::encodeName(tone) + "' \"$out\"";
    file.write("#!/bin/sh\n"
               "clip=; before=; for a; do [ \"$before\" = -i ] && clip=$a; before=$a; out=$a; done\n"
               "case \"$clip\" in\n"
               "*fails*) echo 'Input #0, mov' >&2; echo \"$clip: Invalid data found when processing input\" >&2;"
               " exit 1 ;;\n"
               "*silent*) echo \"Stream map '0:a:0' matches no streams.\" >&2;"
               " echo \"To ignore this, add a trailing '?' to the map.\" >&2; exit 1 ;;\n"
               // Hangs the first time only.
               "*hangs*) echo '  Duration: 00:00:01.00, start: 0.000000' >&2;"
               " if [ -e \"$clip.hung\" ]; then " + copy + "; else : > \"$clip.hung\"; echo $$ > \"$clip.pid\";"
               " exec sleep 600; fi ;;\n"
               // Tells its process first.
               "*quick*) echo $$ > \"$clip.pid\"; " + copy + " ;;\n"
               "*) " + copy + " ;;\n"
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
    QSignalSpy more(&rig.sound, &StageClipSound::statusHeld);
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

// A hung copy is stopped at its limit, and the clips after it still sound;
// shown again, its clip is copied anew: a machine too slow for the limit
// once leaves no clip silent for the rest of the show.
void TestStageClipSound::hungCopyIsStoppedAtItsLimitAndTriedAgainWhenShown()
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

    // Put on the stage again: its copy runs anew, and this time ends.
    QVERIFY(!rig.sound.hasTrack(QUrl::fromLocalFile(hanging)));
    rig.sound.prepareFirst(QUrl::fromLocalFile(hanging));
    VANTRELO_TRY_VERIFY(rig.sound.hasTrack(QUrl::fromLocalFile(hanging)));
    QCOMPARE(rig.told.count(), 1);
    // What was told of it is so no more.
    QCOMPARE(rig.withdrawn.count(), 1);
    QCOMPARE(rig.withdrawn.first().first().toString(), rig.firstTold());
}

// The event loop of a busy GUI thread may come to a copy's time limit only
// after the copy has ended: ffmpeg wrote its whole file and is gone, but
// the program has not heard so yet. What happened decides, not the clock:
// the clip sounds, and nothing is told.
void TestStageClipSound::copyEndedBeforeItsLimitIsHeardSounds()
{
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    ClipCopyLimit limit;
    limit.allowanceMs = 1;
    Rig rig(folder, limit);
    const QString quick = clip(QStringLiteral("quick.mp4"));
    rig.start(quick);

    // The thread is held, as a busy GUI thread is, until the copy has ended.
    QElapsedTimer held;
    held.start();
    qint64 pid = 0;
    while (held.elapsed() < TestTime::ceiling() && (pid <= 0 || processRuns(pid))) {
        QFile pidFile(quick + QStringLiteral(".pid"));
        if (pid <= 0 && pidFile.open(QIODevice::ReadOnly))
            pid = pidFile.readAll().trimmed().toLongLong();
        QThread::msleep(5);
    }
    QVERIFY(pid > 0 && !processRuns(pid));
    VANTRELO_TRY_VERIFY(rig.sound.hasTrack(QUrl::fromLocalFile(quick)) || rig.told.count() > 0);
    QVERIFY2(rig.told.isEmpty(), qPrintable(rig.firstTold()));
    QVERIFY(rig.sound.hasTrack(QUrl::fromLocalFile(quick)));
}

// A copy that ends while its probe still runs kills the probe and lets it
// go: the probe's object goes by itself once its process has ended. Its
// owner may delete the copy at any time after that, and the copy touches
// nothing of the probe then.
void TestStageClipSound::copyGoesSafelyAfterTheProbeItLetGo()
{
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    const QString ffprobe = QDir(folder).filePath(QStringLiteral("ffmpeg/ffprobe"));
    QFile script(ffprobe);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 600\n");  // never answers
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    QTemporaryDir out;
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    auto* copy = new ClipTrackCopy(QDir(folder).filePath(QStringLiteral("ffmpeg/ffmpeg")), ffprobe,
                                   clip(QStringLiteral("fails.mp4")), out.filePath(QStringLiteral("clip-1.wav")),
                                   format, testLimit(), nullptr);
    QSignalSpy ended(copy, &ClipTrackCopy::ended);
    copy->start();
    QPointer<QProcess> probe;
    for (QProcess* process : copy->findChildren<QProcess*>()) {
        if (process->program() == ffprobe)
            probe = process;
    }
    QVERIFY(probe);

    VANTRELO_TRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().value<ClipTrackCopy::Result>(), ClipTrackCopy::Result::Failed);
    VANTRELO_TRY_VERIFY(probe.isNull());
    delete copy;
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

// A track codes whole frames (AAC: 1,024 samples) and its last one runs on
// in silence past the length the clip states for it; a looping clip would
// loop that silence at every seam. The copy ends where the track is stated
// to end, counted from its first sample wherever the track begins; a track
// whose length is not stated, and one that is PCM, is copied whole.
void TestStageClipSound::copyEndsWhereTheTrackIsStatedToEnd_data()
{
    QTest::addColumn<QString>("media");  // made at build time, or "wav": a PCM tone written here
    QTest::addColumn<QStringList>("ffmpegInput");  // where the build did not make it
    QTest::addColumn<qint64>("frames");  // at the engine's 48 kHz
    QTest::addColumn<bool>("stated");  // frames within two of these and no quiet tail, else at least these

    const QString tone = QStringLiteral("sine=frequency=550:sample_rate=48000:duration=");
    const auto clipOf = [&](const QString& seconds, const QStringList& before = {}) {
        return QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=160x120:rate=25:duration=") + seconds}
            + before
            + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), tone + seconds,
                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                          QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac")};
    };
    QTest::newRow("AAC of 71.25 frames") << QStringLiteral("clip-aac-1.52s.mp4") << clipOf(QStringLiteral("1.52"))
                                         << qint64(72960) << true;
    // Its stated 1.221 s count from its own beginning, 0.478 s into the clip.
    QTest::newRow("AAC beginning half a second late")
        << QStringLiteral("clip-aac-late-1.2s.mp4") << clipOf(QStringLiteral("1.2"), {QStringLiteral("-itsoffset"), QStringLiteral("0.5")})
        << qint64(58624) << true;
    // Matroska states the clip's length alone: 72 whole frames and more.
    QTest::newRow("AAC of no stated length") << QStringLiteral("clip-aac-1.52s.mkv") << clipOf(QStringLiteral("1.52"))
                                             << qint64(72 * 1024) << false;
    // 44,101 frames at 44.1 kHz: nothing of the last, partly heard at 48 kHz, is cut.
    QTest::newRow("PCM of an odd length") << QStringLiteral("wav") << QStringList() << qint64(48002) << false;
}

void TestStageClipSound::copyEndsWhereTheTrackIsStatedToEnd()
{
    QFETCH(QString, media);
    QFETCH(QStringList, ffmpegInput);
    QFETCH(qint64, frames);
    QFETCH(bool, stated);
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        QSKIP("no ffmpeg and ffprobe on PATH");
    const QString path = media == QLatin1String("wav")
        ? TestMedia::makeTone(clips.path(), QStringLiteral("odd.wav"), 44101.0 / 44100, 44100, TestMedia::OtherPitchHz)
        : TestMedia::copyBuilt(media, clip(media), ffmpegInput);
    QVERIFY(!path.isEmpty());
    QTemporaryDir folder;
    Rig rig(folder.path(), ClipCopyLimit());

    rig.start(path);
    VANTRELO_TRY_VERIFY(rig.sound.hasTrack(QUrl::fromLocalFile(path)));
    const CopiedSound copy = readCopy(onlyCopyBelow(runtime.path()));
    const QByteArray found = "frames " + QByteArray::number(copy.frames) + ", quiet at the end "
        + QByteArray::number(copy.quietTail);
    if (stated) {
        QVERIFY2(qAbs(copy.frames - frames) <= 2, found);
        QVERIFY2(copy.quietTail < 48, found);  // under a millisecond: a zero crossing at most
    } else {
        QVERIFY2(copy.frames >= frames, found);
    }
}

// A killed run's copies go at the next start, in the user's folder of runs
// and in the temporary folder alike; a living run's stay, and so does any
// folder that only looks like a run's: another user's, one others may
// write, a link, or one without a lock yet (a run that is starting).
void TestStageClipSound::killedRunsCopiesAreRemovedAtTheNextStart_data()
{
    QTest::addColumn<bool>("inTemp");  // no private folder of the user's: the runs are in the temporary folder
    QTest::addColumn<QString>("prefix");  // of a run folder's name
    QTest::newRow("the user's folder of runs") << false << QStringLiteral("run-");
    QTest::newRow("the temporary folder") << true << QStringLiteral("vantrelo-clip-sound-run-");
}

void TestStageClipSound::killedRunsCopiesAreRemovedAtTheNextStart()
{
    QFETCH(bool, inTemp);
    QFETCH(QString, prefix);
    QTemporaryDir mine;
    if (inTemp) {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(mine.filePath(QStringLiteral("not-a-folder"))));
        QFile file(mine.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto living = std::make_unique<ClipSoundFolder>();
    QVERIFY2(living->isValid(), qPrintable(living->problem()));
    const QDir runs(living->runsPath());
    QCOMPARE(runs.path(), inTemp ? temp.path() : QDir(runtime.path()).filePath(QStringLiteral("vantrelo-clip-sound")));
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
        QLockFile lock(mine.filePath(QStringLiteral("sample.lock")));
        QVERIFY(lock.tryLock(0));
        QFile file(mine.filePath(QStringLiteral("sample.lock")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        lockText = file.readAll();
    }
    lockText.replace(0, lockText.indexOf('\n'), QByteArray::number(endedPid));

    const auto makeFile = [&](const QDir& in, const QString& relative, const QByteArray& content = "x") {
        QDir().mkpath(QFileInfo(in.filePath(relative)).path());
        QFile file(in.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    const QString killed = prefix + QStringLiteral("killed");
    const QString kept = prefix + QStringLiteral("kept00");
    makeFile(runs, killed + QStringLiteral("/run.lock"), lockText);
    makeFile(runs, killed + QStringLiteral("/clip-1.wav"));
    makeFile(runs, killed + QStringLiteral("/clip-12.wav"));
    makeFile(runs, kept + QStringLiteral("/run.lock"), lockText);
    makeFile(runs, kept + QStringLiteral("/clip-1.wav"));
    makeFile(runs, kept + QStringLiteral("/notes.txt"));
    makeFile(runs, kept + QStringLiteral("/clip-1.wav.txt"));
    makeFile(runs, kept + QStringLiteral("/clip-2.wav\n"));
    // A copy's name on another user's file (only root can make one): not
    // one this user's runs made.
    makeFile(runs, kept + QStringLiteral("/clip-3.wav"));
    const bool othersCopy = giveToAnotherUser(runs.filePath(kept + QStringLiteral("/clip-3.wav")));
    if (!othersCopy)
        QVERIFY(QFile::remove(runs.filePath(kept + QStringLiteral("/clip-3.wav"))));
    makeFile(runs, QStringLiteral("not-a-run/clip-1.wav"));
    makeFile(runs, QStringLiteral("operator.wav"));
    // Look-alikes of a killed run's folder.
    QStringList lookAlikes;
    for (const QString& name : {QStringLiteral("others"), QStringLiteral("opened"), QStringLiteral("linked"),
                                QStringLiteral("nolock")}) {
        lookAlikes.append(prefix + name);
        const QDir folder(name == QLatin1String("linked") ? mine.filePath(name) : runs.filePath(prefix + name));
        if (name != QLatin1String("nolock"))
            makeFile(folder, QStringLiteral("run.lock"), lockText);
        makeFile(folder, QStringLiteral("clip-1.wav"));
    }
    if (!giveToAnotherUser(runs.filePath(prefix + QStringLiteral("others"))))
        QVERIFY(::chmod(QFile::encodeName(runs.filePath(prefix + QStringLiteral("others"))).constData(), 0775) == 0);
    QVERIFY(::chmod(QFile::encodeName(runs.filePath(prefix + QStringLiteral("opened"))).constData(), 0777) == 0);
    QVERIFY(QFile::link(mine.filePath(QStringLiteral("linked")), runs.filePath(prefix + QStringLiteral("linked"))));
    const QStringList operators = snapshot(mine.path());
    QStringList lookAlikesBefore;
    for (const QString& name : lookAlikes)
        lookAlikesBefore.append(snapshot(runs.filePath(name)));

    {
        ClipSoundFolder next;
        QVERIFY(next.isValid());
        QCOMPARE(next.runsPath(), runs.path());
        QCOMPARE(next.leftCopiesRemoved(), 3);
        QVERIFY(!QFileInfo::exists(runs.filePath(killed)));
        QStringList keptFiles{QStringLiteral("clip-1.wav.txt"), QStringLiteral("clip-2.wav\n"),
                              QStringLiteral("notes.txt")};
        if (othersCopy)
            keptFiles.insert(2, QStringLiteral("clip-3.wav"));
        QCOMPARE(QDir(runs.filePath(kept)).entryList(QDir::Files), keptFiles);
        QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("not-a-run/clip-1.wav"))));
        QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("operator.wav"))));
        QStringList lookAlikesAfter;
        for (const QString& name : lookAlikes)
            lookAlikesAfter.append(snapshot(runs.filePath(name)));
        QCOMPARE(lookAlikesAfter, lookAlikesBefore);
        QVERIFY(QFileInfo(runs.filePath(prefix + QStringLiteral("linked"))).isSymLink());
        QCOMPARE(snapshot(mine.path()), operators);
        // The living run keeps its copy.
        QVERIFY(QFileInfo::exists(living->copyPath(1)));
    }
    const QString livingRun = living->path();
    living.reset();
    QVERIFY(!QFileInfo::exists(livingRun));
    QVERIFY(QFileInfo::exists(runs.filePath(QStringLiteral("operator.wav"))));
    for (const QString& name : lookAlikes + QStringList{kept, QStringLiteral("not-a-run"), QStringLiteral("operator.wav")}) {
        QFile::remove(runs.filePath(name));
        QDir(runs.filePath(name)).removeRecursively();
    }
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

// Whatever stands at the user's folder of runs in the runtime folder (a
// link, another user's folder, one others may write, a file), the clips
// sound from the next of the user's own folders, and nothing of what stands
// there changes.
void TestStageClipSound::unfitRunsFolderIsPassedBy_data()
{
    QTest::addColumn<QString>("standing");  // see standAt()
    QTest::newRow("a link to the operator's folder") << QStringLiteral("link");
    QTest::newRow("another user's folder") << QStringLiteral("nobody 700");
    QTest::newRow("a folder others may write") << QStringLiteral("777");
    QTest::newRow("a file") << QStringLiteral("file");
}

void TestStageClipSound::unfitRunsFolderIsPassedBy()
{
    QFETCH(QString, standing);
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QTemporaryDir mine;
    makeOperatorsFiles(mine.path());
    const QString runs = QDir(runtime.path()).filePath(QStringLiteral("vantrelo-clip-sound"));
    QVERIFY(QDir(runs).removeRecursively());
    if (!standAt(runs, standing, mine.path()))
        QSKIP("needs to give a folder to another user: run as root");
    const QStringList operators = snapshot(mine.path());
    const QStringList atRuntime = snapshot(runtime.path());
    {
        Rig rig(folder, testLimit());
        rig.start(clip(QStringLiteral("good.mp4")));
        VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
        QCOMPARE(copiesBelow(cache.path()), QStringList{QStringLiteral("clip-1.wav")});
        QCOMPARE(rig.told.count(), 0);
        QCOMPARE(snapshot(mine.path()), operators);
        QCOMPARE(snapshot(runtime.path()), atRuntime);
    }
    QCOMPARE(copiesBelow(cache.path()), QStringList());
    QCOMPARE(snapshot(mine.path()), operators);
    QCOMPARE(snapshot(runtime.path()), atRuntime);
}

// Where neither the runtime folder nor the cache folder is the user's alone
// (a start from su or cron, a ~/.cache left root's by an earlier sudo, a
// link), the copies go to a folder of a random name made in the temporary
// folder, the user's alone, and gone at the close. Only where the temporary
// folder is no fit place either do the clips play silent, told which
// folders were tried and why. Nothing of what stands in the way changes.
void TestStageClipSound::tempFolderServesWhereNoPrivateFolderIs_data()
{
    QTest::addColumn<QString>("runtimeStanding");  // see standAt(); "unset": no runtime folder
    QTest::addColumn<bool>("cacheInHome");  // ~/.cache rather than $XDG_CACHE_HOME
    QTest::addColumn<QString>("cacheStanding");
    // Its mode in octal, another user's after "nobody "; or "missing".
    QTest::addColumn<QString>("tempStanding");
    QTest::addColumn<QString>("told");  // empty when the clip sounds

    QTest::newRow("no runtime folder, ~/.cache another user's")
        << QStringLiteral("unset") << true << QStringLiteral("nobody 755") << QStringLiteral("1777") << QString();
    QTest::newRow("no runtime folder, a cache folder others may write")
        << QStringLiteral("unset") << false << QStringLiteral("777") << QStringLiteral("1777") << QString();
    QTest::newRow("a runtime folder that is a link, a cache folder that is a link")
        << QStringLiteral("link") << false << QStringLiteral("link") << QStringLiteral("700") << QString();
    QTest::newRow("another user's runtime folder, a file for the cache folder")
        << QStringLiteral("nobody 700") << true << QStringLiteral("file") << QStringLiteral("1777") << QString();
    QTest::newRow("nowhere the user's alone: the temporary folder another user's")
        << QStringLiteral("link") << false << QStringLiteral("file") << QStringLiteral("nobody 1777")
        << QStringLiteral("Clips play without sound: no folder for their sound could be made: "
                          "%1 is a symbolic link, not a folder; %2 is not a folder; %3 belongs to another user.");
    QTest::newRow("nowhere the user's alone")
        << QStringLiteral("link") << false << QStringLiteral("nobody 700") << QStringLiteral("777")
        << QStringLiteral("Clips play without sound: no folder for their sound could be made: "
                          "%1 is a symbolic link, not a folder; %2 belongs to another user; "
                          "%3 can be written by other users and is not sticky.");
    // Named as $TMPDIR gives it, though it does not exist.
    QTest::newRow("nowhere the user's alone, no temporary folder")
        << QStringLiteral("link") << false << QStringLiteral("file") << QStringLiteral("missing")
        << QStringLiteral("Clips play without sound: no folder for their sound could be made: "
                          "%1 is a symbolic link, not a folder; %2 is not a folder; "
                          "%3 cannot be opened (No such file or directory).");
}

void TestStageClipSound::tempFolderServesWhereNoPrivateFolderIs()
{
    QFETCH(QString, runtimeStanding);
    QFETCH(bool, cacheInHome);
    QFETCH(QString, cacheStanding);
    QFETCH(QString, tempStanding);
    QFETCH(QString, told);
    const QString folder = dataFolderWithFfmpeg();
    QVERIFY(!folder.isEmpty());
    QTemporaryDir mine;
    makeOperatorsFiles(mine.path());
    QTemporaryDir places;  // where the folders of this case stand
    const QDir at(places.path());
    const QString runtimeFolder = at.filePath(QStringLiteral("runtime"));
    const QString cacheFolder = at.filePath(cacheInHome ? QStringLiteral("home/.cache") : QStringLiteral("cache"));
    const QString tempFolder = at.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(at.filePath(QStringLiteral("home"))));
    if (runtimeStanding == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else if (standAt(runtimeFolder, runtimeStanding, mine.path()))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    else
        QSKIP("needs to give a folder to another user: run as root");
    if (!standAt(cacheFolder, cacheStanding, mine.path()))
        QSKIP("needs to give a folder to another user: run as root");
    if (cacheInHome) {
        qunsetenv("XDG_CACHE_HOME");
        qputenv("HOME", QFile::encodeName(at.filePath(QStringLiteral("home"))));
    } else {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder));
    }
    if (tempStanding != QLatin1String("missing")) {
        QVERIFY(QDir().mkdir(tempFolder));
        const mode_t tempMode = mode_t(tempStanding.section(QLatin1Char(' '), -1).toInt(nullptr, 8));
        QVERIFY(::chmod(QFile::encodeName(tempFolder).constData(), tempMode) == 0);
        if (tempStanding.startsWith(QLatin1String("nobody ")) && !giveToAnotherUser(tempFolder))
            QSKIP("needs to give a folder to another user: run as root");
    }
    qputenv("TMPDIR", QFile::encodeName(tempFolder));
    const QStringList operators = snapshot(mine.path());
    const QStringList standing = snapshot(places.path());
    {
        Rig rig(folder, testLimit());
        rig.start(clip(QStringLiteral("good.mp4")));
        if (told.isEmpty()) {
            VANTRELO_TRY_COMPARE(rig.engine.voiceCount(), 1);
            QCOMPARE(rig.told.count(), 0);
            const QStringList made = QDir(tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            QCOMPARE(made.size(), 1);
            QVERIFY2(QRegularExpression(QStringLiteral("^vantrelo-clip-sound-run-[A-Za-z0-9]{6}$")).match(made.first()).hasMatch(),
                     qPrintable(made.first()));
            const QString run = QDir(tempFolder).filePath(made.first());
            struct stat found;
            QVERIFY(::lstat(QFile::encodeName(run).constData(), &found) == 0);
            QVERIFY(S_ISDIR(found.st_mode));
            QCOMPARE(found.st_mode & 07777, mode_t(0700));
            QCOMPARE(found.st_uid, ::geteuid());
            QCOMPARE(copiesBelow(tempFolder), QStringList{QStringLiteral("clip-1.wav")});
        } else {
            VANTRELO_TRY_COMPARE(rig.told.count(), 1);
            QCOMPARE(rig.firstTold(), told.arg(runtimeFolder, cacheFolder, tempFolder));
            QCOMPARE(rig.engine.voiceCount(), 0);
        }
        QCOMPARE(snapshot(mine.path()), operators);
    }
    // Its folder goes with the run.
    QCOMPARE(snapshot(places.path()), standing);
    QCOMPARE(snapshot(mine.path()), operators);
}

QTEST_GUILESS_MAIN(TestStageClipSound)
#include "tst_stageclipsound.moc"
