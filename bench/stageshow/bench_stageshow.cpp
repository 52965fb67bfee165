// The stage in the real program, driven through its backend as the
// operator's buttons drive it, on a data folder made here (clips with sound,
// large stills). Run it through run.sh beside this file (two screens under
// Xvfb, a private PipeWire output). Modes:
//   steps  next pressed 50 times every 100 ms and every 300 ms over a slot of
//          clips and over a slot of stills, side by side: the GUI thread's
//          largest gap during each series, and how long the last media then
//          takes to show.
//   open   playQuickSlide to the first picture on the stage screen, with the
//          stage closed before, a still first and a clip first (10 each).
//   soak   1,000 switches over stills and clips with sound: resident memory
//          (and its peak), threads and descriptors every 100 switches.
//          soak-large: the same with two 6000 × 4000 photos among the stills.
//   stills next pressed 50 times every 300 ms and every 1,000 ms over a
//          still and a clip in turn, with 1920 × 1080 stills and with
//          6000 × 4000 photos, then every 1,000 ms over stills only: the
//          GUI thread's largest gap of each series.
//          stills-busy: the same beside two busy loops per core.
//   alternate  a full HD still and a looping 1080p clip with sound (1.5 s)
//          in turn, a step every 2 s (10 minutes unless given): resident
//          memory sampled every second, its minimum and maximum per minute,
//          the allocator's memory in use and kept free, the GUI thread's
//          largest gap. alternate-once: the same clip played once.
//   show   a show's media in turn, a step every 2 s (70 minutes unless
//          given): stills of 1920 x 1080, 6000 x 4000 and 12000 x 8000, a
//          phone photo stored turned (EXIF orientation 6), clips with sound
//          played once and looping; a sample played every 150 ms; memory
//          sampled every 150 ms, by 5 minutes.
// Every mode takes "-busy" for two busy loops per core beside the program.
// The benchmark copies itself into the data folder and runs the copy, since
// the program keeps its data beside its executable.
#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <thread>
#include <utility>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "../benchfigures.h"
#include "../onset/cpuload.h"
#include "memorywatch.h"
#include "startup.h"
#include "testmedia.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

constexpr int Steps = 50;
constexpr int SoakSwitches = 1000;
constexpr int ShowSamples = 4;
// The quick slots of the memory modes' slides.
constexpr int AlternateSlot = 7;
constexpr int AlternateOnceSlot = 8;
constexpr int ShowSlot = 9;

QTextStream out(stdout);

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// ---- the data folder --------------------------------------------------------

bool ffmpeg(const QString& folder, const QString& arguments)
{
    return TestMedia::runFfmpeg(QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")}
                                    + arguments.split(QLatin1Char(' ')),
                                folder);
}

QJsonObject slideJson(const QString& name, const QStringList& media)
{
    QJsonArray paths, samples, repeats;
    for (const QString& m : media) {
        paths.append(m);
        samples.append(QJsonValue(QJsonValue::Null));
        repeats.append(false);
    }
    return QJsonObject{{QStringLiteral("FolderName"), name},
                       {QStringLiteral("MediaPaths"), paths},
                       {QStringLiteral("MediaSamples"), samples},
                       {QStringLiteral("MediaRepeats"), repeats},
                       {QStringLiteral("IsSampleNeed"), false},
                       {QStringLiteral("Count"), int(media.size())},
                       {QStringLiteral("Type"), QStringLiteral("Default")},
                       {QStringLiteral("CatalogPath"), QStringLiteral("Content/") + name},
                       {QStringLiteral("Sample"), QJsonValue(QJsonValue::Null)}};
}

// Puts `source` (in `folder`) under `count` numbered names into the
// slide folder `slide`: the same media, a new file each time, as in a show
// (a hard link where the file system allows, so large photos cost no disk).
QStringList numbered(const QString& base, const QString& slide, const QString& source, const QString& pattern, int count)
{
    QStringList stored;
    QDir().mkpath(base + QStringLiteral("/Content/") + slide);
    for (int i = 0; i < count; ++i) {
        const QString relative = QStringLiteral("Content/%1/%2").arg(slide, pattern.arg(i, 2, 10, QLatin1Char('0')));
        std::error_code failed;
        std::filesystem::create_hard_link(source.toStdString(), (base + QLatin1Char('/') + relative).toStdString(), failed);
        if (failed)
            QFile::copy(source, base + QLatin1Char('/') + relative);
        stored << relative;
    }
    return stored;
}

// A phone's photo: stored on its side with EXIF orientation 6 (turn a
// quarter clockwise to show), as a phone held upright writes it.
bool writePhonePhoto(const QString& folder)
{
    if (!ffmpeg(folder, QStringLiteral("-f lavfi -i testsrc2=s=4032x3024 -vf noise=alls=40:allf=t -frames:v 1 -q:v 3 stored.jpg")))
        return false;
    QFile stored(folder + QStringLiteral("/stored.jpg"));
    QFile phone(folder + QStringLiteral("/phone.jpg"));
    if (!stored.open(QIODevice::ReadOnly) || !phone.open(QIODevice::WriteOnly))
        return false;
    const QByteArray jpeg = stored.readAll();
    // Right after the start-of-image marker: an EXIF segment of a big-endian
    // TIFF header and one entry, Orientation (0x0112), SHORT, 6.
    static const char exif[] = "\xff\xe1\x00\x22"
                               "Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08"
                               "\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                               "\x00\x00\x00\x00";
    return phone.write(jpeg.left(2) + QByteArray(exif, sizeof exif - 1) + jpeg.mid(2)) > 0;
}

// The media the memory modes add: a looping 1080p clip of 1.5 s with a
// tone, a phone photo, and a 12000 x 8000 still.
bool writeShowMedia(const QString& folder)
{
    return ffmpeg(folder, QStringLiteral("-f lavfi -i testsrc2=s=1920x1080:r=25:d=1.5 -f lavfi -i sine=frequency=440:sample_rate=48000:d=1.5 "
                                         "-c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest loop.mp4"))
        && writePhonePhoto(folder)
        && ffmpeg(folder, QStringLiteral("-f lavfi -i color=c=yellow:s=12000x8000 -frames:v 1 -q:v 31 huge.jpg"));
}

bool writeDataFolder(const QString& base)
{
    const QString media = base + QStringLiteral("/made");
    QDir().mkpath(media);
    QDir().mkpath(base + QStringLiteral("/SaveData"));
    // 720p H.264 with an AAC tone; a noisy 1080p JPEG, costly to decode as a photograph.
    const bool made =
        ffmpeg(media, QStringLiteral("-f lavfi -i testsrc2=s=1280x720:r=25:d=4 -f lavfi -i sine=frequency=440:sample_rate=48000:d=4 "
                                     "-c:v libx264 -pix_fmt yuv420p -g 25 -c:a aac -shortest clip.mp4"))
        && ffmpeg(media, QStringLiteral("-f lavfi -i testsrc2=s=1920x1080 -vf noise=alls=40:allf=t -frames:v 1 -q:v 3 still.jpg"))
        && ffmpeg(media, QStringLiteral("-f lavfi -i testsrc2=s=6000x4000 -vf noise=alls=40:allf=t -frames:v 1 -q:v 3 photo.jpg"));
    if (!made || !writeShowMedia(media))
        return false;
    const QString clip = media + QStringLiteral("/clip.mp4");
    const QString still = media + QStringLiteral("/still.jpg");
    const QStringList clips = numbered(base, QStringLiteral("Clips"), clip, QStringLiteral("clip-%1.mp4"), Steps + 1);
    const QStringList stills = numbered(base, QStringLiteral("Stills"), still, QStringLiteral("still-%1.jpg"), Steps + 1);
    // Stills and clips in turn, with a looping clip among them.
    QStringList mixed;
    const QStringList mixedStills = numbered(base, QStringLiteral("Mixed"), still, QStringLiteral("still-%1.jpg"), 10);
    const QStringList mixedClips = numbered(base, QStringLiteral("Mixed"), clip, QStringLiteral("clip-%1.mp4"), 9);
    for (int i = 0; i < 10; ++i) {
        mixed << mixedStills.at(i);
        mixed << (i < 9 ? mixedClips.at(i) : numbered(base, QStringLiteral("Mixed"), clip, QStringLiteral("AGAIN_clip-%1.mp4"), 1).first());
    }
    // The same with two of the stills 6000 × 4000 photos.
    QStringList mixedLarge = mixed;
    const QString photo = media + QStringLiteral("/photo.jpg");
    const QStringList mixedPhotos = numbered(base, QStringLiteral("MixedLarge"), photo, QStringLiteral("photo-%1.jpg"), 2);
    mixedLarge[0] = mixedPhotos.at(0);
    mixedLarge[10] = mixedPhotos.at(1);
    // A still and a clip in turn, Steps + 1 media: 1920 × 1080 stills, and
    // 6000 × 4000 photos.
    const auto stillsAndClips = [&](const QString& slide, const QString& still) {
        const QStringList pictures = numbered(base, slide, still, QStringLiteral("still-%1.jpg"), Steps / 2 + 1);
        const QStringList moving = numbered(base, slide, clip, QStringLiteral("clip-%1.mp4"), Steps / 2 + 1);
        QStringList media;
        for (int i = 0; i <= Steps; ++i)
            media << (i % 2 == 0 ? pictures.at(i / 2) : moving.at(i / 2));
        return media;
    };
    QJsonArray library{slideJson(QStringLiteral("Clips"), clips), slideJson(QStringLiteral("Stills"), stills),
                             slideJson(QStringLiteral("Mixed"), mixed),
                             slideJson(QStringLiteral("SmallStills"), stillsAndClips(QStringLiteral("SmallStills"), still)),
                             slideJson(QStringLiteral("LargeStills"), stillsAndClips(QStringLiteral("LargeStills"), photo)),
                             slideJson(QStringLiteral("MixedLarge"), mixedLarge),
                             slideJson(QStringLiteral("Photos"),
                                       numbered(base, QStringLiteral("Photos"), photo, QStringLiteral("photo-%1.jpg"), Steps + 1))};
    const auto named = [&base](const QString& slide, const QString& source, const QString& name) {
        return numbered(base, slide, source, name, 1).first();
    };
    const QString loop = media + QStringLiteral("/loop.mp4");
    const QString phone = media + QStringLiteral("/phone.jpg");
    const QString huge = media + QStringLiteral("/huge.jpg");
    library.append(slideJson(QStringLiteral("Alternate"), {named(QStringLiteral("Alternate"), still, QStringLiteral("still-%1.jpg")),
                                                           named(QStringLiteral("Alternate"), loop, QStringLiteral("AGAIN_loop-%1.mp4"))}));
    library.append(slideJson(QStringLiteral("AlternateOnce"),
                             {named(QStringLiteral("AlternateOnce"), still, QStringLiteral("still-%1.jpg")),
                              named(QStringLiteral("AlternateOnce"), loop, QStringLiteral("loop-%1.mp4"))}));
    const QString show = QStringLiteral("Show");
    library.append(slideJson(show, {named(show, still, QStringLiteral("a-still-%1.jpg")),
                                    named(show, loop, QStringLiteral("AGAIN_b-loop-%1.mp4")),
                                    named(show, photo, QStringLiteral("c-photo-%1.jpg")),
                                    named(show, clip, QStringLiteral("d-clip-%1.mp4")),
                                    named(show, phone, QStringLiteral("e-phone-%1.jpg")),
                                    named(show, clip, QStringLiteral("AGAIN_f-clip-%1.mp4")),
                                    named(show, huge, QStringLiteral("g-huge-%1.jpg")),
                                    named(show, loop, QStringLiteral("h-loop-%1.mp4")),
                                    named(show, still, QStringLiteral("i-still-%1.jpg")),
                                    named(show, loop, QStringLiteral("AGAIN_j-loop-%1.mp4"))}));
    QJsonArray quick = library;
    // The other slots empty: no folder, media or catalog path.
    while (quick.size() < 12)
        quick.append(QJsonObject{{QStringLiteral("FolderName"), QString()}, {QStringLiteral("MediaPaths"), QJsonArray()},
                               {QStringLiteral("MediaSamples"), QJsonArray()}, {QStringLiteral("MediaRepeats"), QJsonArray()},
                               {QStringLiteral("IsSampleNeed"), false}, {QStringLiteral("Count"), 0},
                               {QStringLiteral("Type"), QStringLiteral("Default")}, {QStringLiteral("CatalogPath"), QString()},
                               {QStringLiteral("Sample"), QJsonValue(QJsonValue::Null)}});
    const auto write = [&base](const QString& name, const QJsonArray& array) {
        QFile file(base + QStringLiteral("/SaveData/") + name);
        return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(array).toJson()) > 0;
    };
    // The samples the show plays, 0.1 s tones.
    QJsonArray samples;
    QDir().mkpath(base + QStringLiteral("/Samples"));
    for (int i = 0; i < ShowSamples; ++i) {
        const QString path = QStringLiteral("Samples/tone-%1.wav").arg(i);
        if (TestMedia::makeToneAt(base + QLatin1Char('/') + path, 0.1).isEmpty())
            return false;
        samples.append(QJsonObject{{QStringLiteral("sampleName"), QStringLiteral("tone %1").arg(i)},
                                   {QStringLiteral("samplePath"), path},
                                   {QStringLiteral("sampleVolume"), 0.4},
                                   {QStringLiteral("foreColor"), QStringLiteral("#123456")}});
    }
    return write(QStringLiteral("slides.json"), library) && write(QStringLiteral("eightslides.json"), quick)
        && write(QStringLiteral("samples.json"), samples);
}

// ---- the probe, inside the running program ---------------------------------

QElapsedTimer clock;
std::atomic<qint64> lastSwapNs{0};
std::atomic<int> blockedMessages{0};
QtMessageHandler previousHandler = nullptr;

void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("main thread blocked")))
        ++blockedMessages;
    if (previousHandler)
        previousHandler(type, context, message);
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// With VANTRELO_STALL_STACKS=<ms> set, the GUI thread's stack is written to
// stderr every 50 ms while it has been held longer than that: where a gap
// comes from.
std::atomic<qint64> lastTickNs{0};
pthread_t guiThread;

void writeStack(int)
{
    void* frames[48];
    const int count = backtrace(frames, 48);
    const char mark[] = "--- GUI thread held\n";
    (void)!write(STDERR_FILENO, mark, sizeof mark - 1);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void watchStalls()
{
    const int limitMs = qEnvironmentVariableIntValue("VANTRELO_STALL_STACKS");
    if (limitMs <= 0)
        return;
    guiThread = pthread_self();
    signal(SIGUSR2, writeStack);
    void* warm[1];
    backtrace(warm, 1); // loads the unwinder outside the signal handler
    std::thread([limitMs] {
        qint64 sampled = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const qint64 tick = lastTickNs.load();
            const qint64 now = clock.nsecsElapsed();
            if (tick > 0 && now - tick > limitMs * 1000000LL && now - sampled > 50000000LL) {
                sampled = now;
                pthread_kill(guiThread, SIGUSR2);
            }
        }
    }).detach();
}

// The largest gap between ticks of a 5 ms timer on the GUI thread, over
// the whole measure and since it was last taken.
class GapMeter
{
public:
    GapMeter()
    {
        ticker.setInterval(5);
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            const qint64 gap = sinceTick.restart();
            largest = qMax(largest, gap);
            recent = qMax(recent, gap);
            lastTickNs.store(clock.nsecsElapsed());
        });
    }
    void start()
    {
        largest = 0;
        recent = 0;
        sinceTick.start();
        ticker.start();
    }
    qint64 takeRecent()
    {
        return std::exchange(recent, 0);
    }
    qint64 stop()
    {
        ticker.stop();
        lastTickNs.store(0);
        return largest;
    }

private:
    QTimer ticker;
    QElapsedTimer sinceTick;
    qint64 largest = 0;
    qint64 recent = 0;
};

struct Show
{
    QObject* backend = nullptr;
    QQuickWindow* stage = nullptr;

    void call(const char* method, int argument = -1) const
    {
        if (argument < 0)
            QMetaObject::invokeMethod(backend, method);
        else
            QMetaObject::invokeMethod(backend, method, Q_ARG(int, argument));
    }
    QObject* activeSurface() const
    {
        const int index = stage->property("activeSurfaceIndex").toInt();
        return stage->findChild<QObject*>(index == 0 ? QStringLiteral("surfaceA") : QStringLiteral("surfaceB"));
    }
    // The media the backend asks for is the one the stage shows, with its picture.
    bool showsRequest() const
    {
        const QString wanted = backend->property("currentMediaUrl").toString();
        QObject* surface = activeSurface();
        return backend->property("stageActive").toBool() && surface && !wanted.isEmpty()
            && surface->property("mediaUrl").toString() == wanted && surface->property("frameReady").toBool();
    }
    // Waits until the request shows and a frame swapped after that; -1 on time-out.
    qint64 waitShown(const QElapsedTimer& since, int limitMs) const
    {
        if (showsRequest())
            return 0;
        while (since.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (showsRequest()) {
                const qint64 cutNs = clock.nsecsElapsed();
                while (since.elapsed() < limitMs && lastSwapNs.load() < cutNs)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                return lastSwapNs.load() >= cutNs ? since.elapsed() : -1;
            }
        }
        return -1;
    }
    void closeStage() const
    {
        call("closeStage");
        settle(1000);
    }
};

// Opens quick slot `slot` and presses next Steps times, `interval` ms
// apart; writes after `label` the GUI thread's largest gap meanwhile, and
// the figures of the largest gap of each step.
void stepSeries(const Show& show, int slot, int interval, const QString& label)
{
    show.call("playQuickSlide", slot);
    QElapsedTimer opened;
    opened.start();
    show.waitShown(opened, 10000);
    settle(1500);
    const int blockedBefore = blockedMessages.load();
    GapMeter meter;
    meter.start();
    QList<double> stepGaps;
    for (int i = 0; i < Steps; ++i) {
        show.call("nextSlide");
        settle(interval);
        stepGaps << double(meter.takeRecent());
    }
    QElapsedTimer last;
    last.start();
    const qint64 lastShown = show.waitShown(last, 5000);
    const qint64 gap = meter.stop();
    out << label << ", next every " << interval << " ms: largest GUI gap " << gap << " ms; per step "
        << benchFigures(stepGaps, 0) << "; last media shown "
        << lastShown << " ms after the series; 'main thread blocked' " << (blockedMessages.load() - blockedBefore)
        << "; load " << loadAverage() << "\n";
    out.flush();
    show.closeStage();
}

void runSteps(const Show& show)
{
    out << "load average before: " << loadAverage() << "\n";
    for (const int interval : {100, 300}) {
        stepSeries(show, 0, interval, QStringLiteral("clip -> clip  "));
        stepSeries(show, 1, interval, QStringLiteral("still -> still"));
    }
}

// A still and a clip in turn, 1920 × 1080 stills beside 6000 × 4000 photos.
void runStillSteps(const Show& show)
{
    out << "load average before: " << loadAverage() << "\n";
    for (const int interval : {300, 1000}) {
        stepSeries(show, 3, interval, QStringLiteral("1920x1080 still <-> clip"));
        stepSeries(show, 4, interval, QStringLiteral("6000x4000 still <-> clip"));
    }
    stepSeries(show, 1, 1000, QStringLiteral("stills only, 1920x1080 still <-> still"));
    stepSeries(show, 6, 1000, QStringLiteral("stills only, 6000x4000 still <-> still"));
}

void runOpen(const Show& show)
{
    QList<double> still, clip;
    int failed = 0;
    out << "load average before: " << loadAverage() << "\n";
    for (int run = 0; run < 10; ++run) {
        for (const int slot : {1, 0}) {
            QElapsedTimer since;
            since.start();
            show.call("playQuickSlide", slot);
            const qint64 ms = show.waitShown(since, 10000);
            if (ms < 0)
                ++failed;
            else
                (slot == 1 ? still : clip) << double(ms);
            settle(500);
            show.closeStage();
        }
    }
    const auto list = [](const QList<double>& values) {
        QStringList texts;
        for (double v : values)
            texts << QString::number(v, 'f', 0);
        return texts.join(QLatin1Char(' '));
    };
    out << "open, still first: " << (still.isEmpty() ? QStringLiteral("none") : benchFigures(still, 0))
        << " (in order: " << list(still) << ")\n";
    out << "open, clip first:  " << (clip.isEmpty() ? QStringLiteral("none") : benchFigures(clip, 0))
        << " (in order: " << list(clip) << ")\n";
    if (failed)
        out << failed << " openings not shown within 10 s\n";
    out << "load average after: " << loadAverage() << "\n";
}

QString processFigures()
{
    QFile status(QStringLiteral("/proc/self/status"));
    QString rss, peak, threads;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = QString::fromLatin1(line.mid(6).trimmed());
            else if (line.startsWith("VmHWM:"))
                peak = QString::fromLatin1(line.mid(6).trimmed());
            else if (line.startsWith("Threads:"))
                threads = QString::fromLatin1(line.mid(8).trimmed());
        }
    }
    const qsizetype fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
    const qint64 kib = rss.section(QLatin1Char(' '), 0, 0).toLongLong();
    const qint64 peakKib = peak.section(QLatin1Char(' '), 0, 0).toLongLong();
    return QStringLiteral("RSS %1 MiB (peak %2 MiB), %3 threads, %4 descriptors")
        .arg(kib / 1024)
        .arg(peakKib / 1024)
        .arg(threads)
        .arg(fds);
}

void runSoak(const Show& show, int slot)
{
    GapMeter meter;
    out << "load average before: " << loadAverage() << "\n";
    show.call("playQuickSlide", slot);
    QElapsedTimer opened;
    opened.start();
    show.waitShown(opened, 10000);
    out << "switch 0: " << processFigures() << "\n";
    out.flush();
    int forward = 1;
    int notShown = 0;
    meter.start();
    for (int done = 1; done <= SoakSwitches; ++done) {
        const int index = show.backend->property("currentMediaIndex").toInt();
        if (index >= 19)
            forward = -1;
        else if (index <= 0)
            forward = 1;
        show.call(forward > 0 ? "nextSlide" : "previousSlide");
        QElapsedTimer since;
        since.start();
        if (show.waitShown(since, 3000) < 0)
            ++notShown;
        settle(150);
        if (done % 100 == 0) {
            out << "switch " << done << ": " << processFigures() << "; load " << loadAverage() << "\n";
            out.flush();
        }
    }
    out << "largest GUI gap " << meter.stop() << " ms; " << notShown << " switches not shown within 3 s\n";
    show.closeStage();
}

// ---- memory through a show ---------------------------------------------------

// Runs the event loop for `ms` without spinning a core.
void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QString mib(qint64 kib)
{
    return QString::number(kib / 1024);
}

// "min–max" of one figure of the samples, in MiB.
QString spread(const QList<MemorySample>& samples, qint64 MemorySample::*field)
{
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    for (const MemorySample& s : samples) {
        low = qMin(low, s.*field);
        high = qMax(high, s.*field);
    }
    return samples.isEmpty() || low < 0 ? QStringLiteral("–") : mib(low) + QStringLiteral("–") + mib(high);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct MemoryRun
{
    int slot = AlternateSlot;
    int mediaCount = 2;
    int minutes = 10;
    int windowMinutes = 1;
    int samplePeriodMs = 1000;
    bool playSamples = false;
};

// A step every 2 s through the slot's media (back and forth), for the run's
// minutes: per window, resident memory, the allocator's memory in use and
// kept free (MiB, min–max), the GUI thread's largest gap, the process's CPU
// and the load; then per media, the median of each step's largest figures.
void runMemory(const Show& show, const MemoryRun& run)
{
    out << "load average before: " << loadAverage() << "\n";
    show.call("playQuickSlide", run.slot);
    QElapsedTimer opened;
    opened.start();
    show.waitShown(opened, 10000);
    const int count = run.mediaCount;
    QStringList names(count);

    MemoryWatch watch(run.samplePeriodMs);
    GapMeter meter;
    QTimer samples;
    int played = 0;
    QObject::connect(&samples, &QTimer::timeout, [&show, &played] { show.call("playSample", played++ % ShowSamples); });
    watch.media = show.backend->property("currentMediaIndex").toInt();
    watch.start();
    meter.start();
    if (run.playSamples)
        samples.start(150);

    // Per media: each step's largest resident and in-use figures.
    QList<QList<double>> residentPerMedia(count), inUsePerMedia(count), inUseMedianPerMedia(count);
    QList<MemorySample> window;
    const qint64 windowMs = qint64(run.windowMinutes) * 60000;
    qint64 windowEnd = windowMs;
    qint64 windowGap = 0;
    int windowHitches = 0, notShown = 0, steps = 0;
    QList<double> shownTimes;
    QList<int> notShownPerMedia(count, 0);
    double cpuBefore = processCpuSeconds();
    int forward = 1;
    while (watch.elapsed() < qint64(run.minutes) * 60000) {
        const int index = show.backend->property("currentMediaIndex").toInt();
        if (index >= count - 1)
            forward = -1;
        else if (index <= 0)
            forward = 1;
        show.call(forward > 0 ? "nextSlide" : "previousSlide");
        const int shown = show.backend->property("currentMediaIndex").toInt();
        watch.media = shown;
        if (shown >= 0 && shown < count)
            names[shown] = QFileInfo(show.backend->property("currentMediaPath").toString()).fileName();
        // The step's media shown: polled every 5 ms until the next step.
        QElapsedTimer stepped;
        stepped.start();
        qint64 shownAfter = -1;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (show.showsRequest()) {
                shownAfter = stepped.elapsed();
                poll.stop();
            }
        });
        poll.start(5);
        waitEvents(2000);
        ++steps;
        if (shownAfter < 0) {
            ++notShown;
            if (shown >= 0 && shown < count)
                ++notShownPerMedia[shown];
        } else {
            shownTimes << double(shownAfter);
        }
        const qint64 gap = meter.takeRecent();
        windowGap = qMax(windowGap, gap);
        if (gap > 100)
            ++windowHitches;
        const QList<MemorySample> taken = watch.take();
        qint64 resident = 0, inUse = 0;
        QList<double> inUseSamples;
        int media = -1;
        for (const MemorySample& s : taken) {
            resident = qMax(resident, s.residentKib);
            inUse = qMax(inUse, s.inUseKib);
            inUseSamples << double(s.inUseKib) / 1024;
            media = s.media;
        }
        if (media >= 0 && media < count) {
            residentPerMedia[media] << double(resident) / 1024;
            inUsePerMedia[media] << double(inUse) / 1024;
            inUseMedianPerMedia[media] << median(inUseSamples);
        }
        window += taken;
        if (watch.elapsed() >= windowEnd) {
            const double cpu = processCpuSeconds();
            out << "minutes " << (windowEnd - windowMs) / 60000 << "–" << windowEnd / 60000 << ": RSS "
                << spread(window, &MemorySample::residentKib) << " MiB, in use " << spread(window, &MemorySample::inUseKib)
                << ", free in the allocator " << spread(window, &MemorySample::freeKib) << "; largest GUI gap "
                << windowGap << " ms, steps with a gap over 100 ms " << windowHitches << "; CPU "
                << QString::number(100 * (cpu - cpuBefore) / (double(windowMs) / 1000), 'f', 0) << " %; load "
                << loadAverage() << "\n";
            out.flush();
            cpuBefore = cpu;
            window.clear();
            windowGap = 0;
            windowHitches = 0;
            windowEnd += windowMs;
        }
    }
    samples.stop();
    watch.stop();
    out << "largest GUI gap " << meter.stop() << " ms over " << steps << " steps; " << notShown
        << " steps not shown within 2 s; step to its media shown: "
        << (shownTimes.isEmpty() ? QStringLiteral("never") : benchFigures(shownTimes, 0)) << "; " << played
        << " samples played\n";
    out << "per media, over its steps the median of each step's largest RSS, largest in use, and median in use (MiB):\n";
    for (int i = 0; i < count; ++i)
        out << "  " << names.at(i) << ": " << QString::number(median(residentPerMedia.at(i)), 'f', 0) << " / "
            << QString::number(median(inUsePerMedia.at(i)), 'f', 0) << " / "
            << QString::number(median(inUseMedianPerMedia.at(i)), 'f', 0) << " (" << residentPerMedia.at(i).size()
            << " steps, " << notShownPerMedia.at(i) << " not shown within 2 s)\n";
    out.flush();
    show.closeStage();
}

int probe(int argc, char* argv[], const QString& mode, int minutes)
{
    previousHandler = qInstallMessageHandler(countingHandler);
    clock.start();
    watchStalls();
    return runApplication(argc, argv, mainQmlUrl(), [mode, minutes](QObject* root) {
        auto* stage = root->findChild<QQuickWindow*>(QStringLiteral("stageWindow"));
        auto* backend = qvariant_cast<QObject*>(root->property("backend"));
        if (!stage || !backend) {
            out << "no stage window or backend\n";
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return;
        }
        QObject::connect(stage, &QQuickWindow::frameSwapped, stage, [] { lastSwapNs.store(clock.nsecsElapsed()); },
                         Qt::DirectConnection);
        QTimer::singleShot(1500, stage, [mode, minutes, stage, backend] {
            const Show show{backend, stage};
            out << "platform " << QGuiApplication::platformName() << ", " << QGuiApplication::screens().size()
                << " screens\n";
            if (mode == QLatin1String("steps"))
                runSteps(show);
            else if (mode == QLatin1String("stills"))
                runStillSteps(show);
            else if (mode == QLatin1String("open"))
                runOpen(show);
            else if (mode == QLatin1String("alternate") || mode == QLatin1String("alternate-once"))
                runMemory(show, {mode == QLatin1String("alternate") ? AlternateSlot : AlternateOnceSlot, 2,
                                 minutes > 0 ? minutes : 10, 1, 1000, false});
            else if (mode == QLatin1String("show"))
                runMemory(show, {ShowSlot, 10, minutes > 0 ? minutes : 70, 5, 150, true});
            else
                runSoak(show, mode == QLatin1String("soak-large") ? 5 : 2);
            out.flush();
            QCoreApplication::quit();
        });
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && QByteArray(argv[1]) == "--probe")
        return probe(argc, argv, QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());

    QString mode = argc >= 2 ? QString::fromLatin1(argv[1]) : QString();
    const int minutes = argc >= 3 ? QByteArray(argv[2]).toInt() : 0;
    const QStringList modes{QStringLiteral("steps"), QStringLiteral("stills"), QStringLiteral("open"),
                            QStringLiteral("soak"), QStringLiteral("soak-large"), QStringLiteral("alternate"),
                            QStringLiteral("alternate-once"), QStringLiteral("show")};
    if (!modes.contains(QString(mode).remove(QLatin1String("-busy")))) {
        std::fprintf(stderr, "usage: bench_stageshow steps|stills|open|soak|soak-large|alternate|alternate-once|show"
                             "[-busy] [minutes]\n");
        return 2;
    }
    const bool busy = mode.endsWith(QLatin1String("-busy"));
    if (busy)
        mode.chop(5);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !writeDataFolder(folder.path())) {
        out << "could not make the data folder\n";
        return 1;
    }
    const QString copy = folder.filePath(QStringLiteral("Vantrelo"));
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy)) {
        out << "could not copy the benchmark into its data folder\n";
        return 1;
    }
    // The busy loops run in this process, beside the program.
    CpuLoad load;
    if (busy) {
        load.start();
        out << load.loops() << " busy loops\n";
        out.flush();
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setWorkingDirectory(folder.path());
    program.start(copy, {QStringLiteral("--probe"), mode, QString::number(minutes)});
    program.waitForFinished(-1);
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
