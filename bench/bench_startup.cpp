// Start-up load: the backend's loading of a data folder with 1,000 slides of
// 20 media each, 200 samples, every file present. Prints milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "backend/samplerbackend.h"
#include "benchdata.h"

// Builds the large data folder once in a temporary directory, then constructs the backend on it
// five times, each with a fresh timer read before the backend is destroyed, so destruction is not
// counted. Every run must load exactly LargeSlideCount slides and LargeSampleCount samples or the
// program exits with 1. The sorted times give the median (the third of five) and the best. The
// offscreen platform is set before QGuiApplication so no display is needed.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.path();
    writeLargeDataFolder(base);

    QList<qint64> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        SamplerBackend backend(base, nullptr);
        runs.append(timer.elapsed());
        if (backend.librarySlidesModel()->rowCount() != LargeSlideCount
            || backend.samplesModel()->rowCount() != LargeSampleCount) {
            QTextStream(stderr) << "unexpected load result\n";
            return 1;
        }
    }
    std::sort(runs.begin(), runs.end());
    QTextStream(stdout) << "backend construction with loadAll (1000 slides x 20 media, 200 samples): median "
                        << runs.at(runs.size() / 2) << " ms, best " << runs.first() << " ms\n";
    return 0;
}
