// What an edit of the slide library costs the interface: the largest gap of a
// 1 ms GUI-thread timer around one edit, and around a burst of 20 edits 10 ms
// apart, on a data folder of 1,000 slides × 20 media (an 8 MB slides.json),
// 200 samples and twelve assigned quick slots. Each edit changes one slide's
// type, which saves the library and the quick slots. Beside them the same
// window with no edit, as the harmless case; all of it quiet and again with
// busy threads on the machine. At the end the files on disk must hold the
// last edit of every slide. Also the time spent inside the edit calls.
//
//   bench_editsave [busy threads, default 4]
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "backend/samplerbackend.h"
#include "benchdata.h"
#include "benchfigures.h"
#include "gapprobe.h"

namespace {

constexpr int Runs = 10;
constexpr int BurstRuns = 5;
constexpr int BurstEdits = 20;
constexpr int BurstSpacingMs = 10;
constexpr int SettleMs = 400;  // after the last edit, inside the measured window

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Threads that keep cores busy while they live.
class BusyThreads {
public:
    explicit BusyThreads(int count)
    {
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }
    ~BusyThreads()
    {
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};

class EditRunner {
public:
    explicit EditRunner(SamplerBackend& backend) : backend(backend) {}

    // The largest gap while `edits` edits run `spacingMs` apart, from just
    // before the first until SettleMs after the last.
    double measure(int edits, int spacingMs)
    {
        GapProbe probe;
        longestCallMs = 0;
        probe.start();
        settle(20);
        for (int i = 0; i < edits; ++i) {
            if (i > 0)
                settle(spacingMs);
            editOne();
        }
        settle(SettleMs);
        probe.stop();
        return probe.largestMs();
    }

    // The type each edited slide was given last, by library row.
    std::map<int, QString> lastTypes;
    // The longest an edit call took, since the last measure().
    double longestCallMs = 0;

private:
    void editOne()
    {
        const int row = int((counter * 37) % LargeSlideCount);
        const QString type = QStringLiteral("Quiz %1").arg(++counter);
        const SlideData* slide = backend.librarySlidesModel()->at(row);
        QElapsedTimer call;
        call.start();
        backend.updateLibrarySlide(row, slide->folderName, type);
        longestCallMs = std::max(longestCallMs, call.nsecsElapsed() / 1e6);
        lastTypes[row] = type;
    }

    SamplerBackend& backend;
    qint64 counter = 0;
};

void report(const char* what, const QList<double>& gaps)
{
    std::printf("  %-32s %s\n", what, qPrintable(benchFigures(gaps, 1)));
}

void runCases(EditRunner& runner)
{
    QList<double> idle;
    QList<double> one;
    QList<double> oneCall;
    QList<double> burst;
    QList<double> burstCall;
    for (int run = 0; run < Runs; ++run) {
        idle.append(runner.measure(0, 0));
        one.append(runner.measure(1, 0));
        oneCall.append(runner.longestCallMs);
    }
    for (int run = 0; run < BurstRuns; ++run) {
        burst.append(runner.measure(BurstEdits, BurstSpacingMs));
        burstCall.append(runner.longestCallMs);
    }
    report("no edit (harmless case):", idle);
    report("one edit:", one);
    report("  inside the edit call:", oneCall);
    report("burst of 20 edits, 10 ms apart:", burst);
    report("  longest edit call:", burstCall);
}

// Whether slides.json holds the last type given to every edited slide.
bool libraryOnDiskHolds(const QString& base, const std::map<int, QString>& lastTypes)
{
    QFile file(QDir(base).filePath(QStringLiteral("SaveData/slides.json")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray library = QJsonDocument::fromJson(file.readAll()).array();
    if (library.size() != LargeSlideCount)
        return false;
    for (const auto& [row, type] : lastTypes) {
        if (library.at(row).toObject().value(QStringLiteral("Type")).toString() != type)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int busy = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 4;

    QTemporaryDir dir;
    const QString base = dir.path();
    writeLargeDataFolder(base);
    std::map<int, QString> lastTypes;
    {
        SamplerBackend backend(base, nullptr);
        if (backend.librarySlidesModel()->rowCount() != LargeSlideCount)
            return 1;
        EditRunner runner(backend);
        std::printf("edits of a library of %d slides x 20 media (slides.json %.1f MB): the largest GUI-thread gap"
                    " (target under 16 ms, beside the harmless case), and the time inside the edit calls\n",
                    LargeSlideCount,
                    QFileInfo(QDir(base).filePath(QStringLiteral("SaveData/slides.json"))).size() / 1e6);
        std::printf("quiet, load average %s\n", qPrintable(loadAverage()));
        runCases(runner);
        {
            BusyThreads threads(busy);
            settle(500);
            std::printf("with %d busy threads, load average %s\n", busy, qPrintable(loadAverage()));
            runCases(runner);
        }
        std::printf("load average at the end %s\n", qPrintable(loadAverage()));
        lastTypes = runner.lastTypes;
    }
    // The backend is gone: every edit must be on disk.
    const bool onDisk = libraryOnDiskHolds(base, lastTypes);
    std::printf("every edit on disk after exit: %s\n", onDisk ? "yes" : "NO");
    return onDisk ? 0 : 1;
}
