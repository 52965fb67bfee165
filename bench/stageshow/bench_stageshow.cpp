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
// The benchmark copies itself into the data folder and runs the copy, since
// the program keeps its data beside its executable.
#include <QtQml/qqmlextensionplugin.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "../benchfigures.h"
#include "../onset/cpuload.h"
#include "startup.h"
#include "testmedia.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

constexpr int Steps = 50;
constexpr int SoakSwitches = 1000;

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
    if (!made)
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
    const QJsonArray library{slideJson(QStringLiteral("Clips"), clips), slideJson(QStringLiteral("Stills"), stills),
                             slideJson(QStringLiteral("Mixed"), mixed),
                             slideJson(QStringLiteral("SmallStills"), stillsAndClips(QStringLiteral("SmallStills"), still)),
                             slideJson(QStringLiteral("LargeStills"), stillsAndClips(QStringLiteral("LargeStills"), photo)),
                             slideJson(QStringLiteral("MixedLarge"), mixedLarge),
                             slideJson(QStringLiteral("Photos"),
                                       numbered(base, QStringLiteral("Photos"), photo, QStringLiteral("photo-%1.jpg"), Steps + 1))};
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
    return write(QStringLiteral("slides.json"), library) && write(QStringLiteral("eightslides.json"), quick);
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

int probe(int argc, char* argv[], const QString& mode)
{
    previousHandler = qInstallMessageHandler(countingHandler);
    clock.start();
    watchStalls();
    return runApplication(argc, argv, mainQmlUrl(), [mode](QObject* root) {
        auto* stage = root->findChild<QQuickWindow*>(QStringLiteral("stageWindow"));
        auto* backend = qvariant_cast<QObject*>(root->property("backend"));
        if (!stage || !backend) {
            out << "no stage window or backend\n";
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return;
        }
        QObject::connect(stage, &QQuickWindow::frameSwapped, stage, [] { lastSwapNs.store(clock.nsecsElapsed()); },
                         Qt::DirectConnection);
        QTimer::singleShot(1500, stage, [mode, stage, backend] {
            const Show show{backend, stage};
            out << "platform " << QGuiApplication::platformName() << ", " << QGuiApplication::screens().size()
                << " screens\n";
            if (mode == QLatin1String("steps"))
                runSteps(show);
            else if (mode == QLatin1String("stills"))
                runStillSteps(show);
            else if (mode == QLatin1String("open"))
                runOpen(show);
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
    if (argc >= 3 && QByteArray(argv[1]) == "--probe")
        return probe(argc, argv, QString::fromLatin1(argv[2]));

    QString mode = argc >= 2 ? QString::fromLatin1(argv[1]) : QString();
    const QStringList modes{QStringLiteral("steps"), QStringLiteral("stills"), QStringLiteral("stills-busy"),
                            QStringLiteral("open"), QStringLiteral("soak"), QStringLiteral("soak-large")};
    if (!modes.contains(mode)) {
        std::fprintf(stderr, "usage: bench_stageshow steps|stills|stills-busy|open|soak|soak-large\n");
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
    program.start(copy, {QStringLiteral("--probe"), mode});
    program.waitForFinished(-1);
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 1;
}
