// Start-up to first frame: the real start-up (backend, QML engine, main
// window) on a data folder of 1,000 slides of 20 media each and 200 samples,
// timed from process start to the main window's first swapped frame.
// Prints the median of 10 runs. Runs on the platform of QT_QPA_PLATFORM, else
// xcb when DISPLAY is set, else offscreen.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "benchdata.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir dir;
    const QString base = dir.path();
    writeLargeDataFolder(base);
    // The data folder is the executable's own folder.
    const QString exe = base + "/Vantrelo";
    if (!QFile::copy(QCoreApplication::applicationDirPath() + "/bench_firstframe_probe", exe)) {
        err << "bench_firstframe_probe not found beside the benchmark\n";
        return 1;
    }

    QList<qint64> runs;
    for (int run = 0; run < 10; ++run) {
        QProcess process;
        process.setWorkingDirectory(base);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(exe, {});
        qint64 firstFrame = -1;
        QByteArray lines;
        while (firstFrame < 0 && process.waitForReadyRead(30000)) {
            lines += process.readAllStandardOutput();
            if (lines.contains("first frame"))
                firstFrame = timer.elapsed();
        }
        process.waitForFinished(30000);
        if (firstFrame < 0 || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            err << "run " << run << ": no first frame or unclean exit\n" << process.readAllStandardError();
            return 1;
        }
        out << "run " << run << ": " << firstFrame << " ms (" << lines.trimmed() << ")\n";
        out.flush();
        runs.append(firstFrame);
    }
    std::sort(runs.begin(), runs.end());
    out << "start-up to first frame on " << qgetenv("QT_QPA_PLATFORM")
        << " (1000 slides x 20 media, 200 samples): median " << (runs.at(4) + runs.at(5)) / 2 << " ms, best "
        << runs.first() << " ms, worst " << runs.last() << " ms\n";
    return 0;
}
