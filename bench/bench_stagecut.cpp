// Stage cut latency: the time from the backend's stageChanged to the first
// picture of the new media that the stage window puts on screen (the first
// frame swapped after a scene sync that follows the cut), over 50 switches
// each for an uncached 1920×1080 JPEG, a cached image and the first frame of
// a 1080p H.264 clip. Each cut is checked in a grab of the window, outside
// the timing. Also the largest gap of a 5 ms GUI-thread timer during each
// series: how long the interface froze. Prints milliseconds. Run it with real
// pixels:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb ./build/bench/bench_stagecut
#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <atomic>

#include "benchfigures.h"
#include "fakebackend.h"
#include "testmedia.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

constexpr int Switches = 50;

QElapsedTimer benchClock;
std::atomic<qint64> lastSyncNs{0};
std::atomic<qint64> lastSwapNs{0};

bool ffmpeg(const QString& folder, const QString& arguments)
{
    return TestMedia::runFfmpeg(QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")}
                                    + arguments.split(QLatin1Char(' ')),
                                folder);
}

// Copies a file under numbered names: the same picture, a new URL each time.
QStringList numberedCopies(const QString& folder, const QString& file, const QString& pattern)
{
    QStringList urls;
    for (int i = 0; i < Switches; ++i) {
        const QString path = QDir(folder).absoluteFilePath(pattern.arg(i));
        QFile::copy(QDir(folder).absoluteFilePath(file), path);
        urls << QUrl::fromLocalFile(path).toString();
    }
    return urls;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool centreIsPicture(QQuickWindow* window)
{
    const QImage grab = window->grabWindow();
    const QColor c = grab.pixelColor(grab.width() / 2, grab.height() / 2);
    return c.red() + c.green() + c.blue() > 60;
}

// One switch: ms from stageChanged to the swap of the first frame synced
// after the cut, or -1 when the media was not cut to within 5 s.
double measureSwitch(FakeBackend* backend, QQuickWindow* window, const QString& url, bool video)
{
    bool cut = false;
    QQmlProperty active(window, QStringLiteral("activeSurfaceIndex"));
    qint64 cutNs = 0;
    const int before = active.read().toInt();

    backend->setState({{QStringLiteral("currentMediaIsVideo"), video}});
    const qint64 startNs = benchClock.nsecsElapsed();
    backend->setState({{QStringLiteral("currentMediaUrl"), url}});

    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!cut && active.read().toInt() != before) {
            cut = true;
            cutNs = benchClock.nsecsElapsed();
        }
        if (cut && lastSyncNs.load() > cutNs && lastSwapNs.load() > lastSyncNs.load())
            break;
    }
    if (!cut || lastSwapNs.load() <= lastSyncNs.load())
        return -1;
    const double ms = (lastSwapNs.load() - startNs) / 1e6;
    if (!centreIsPicture(window))
        return -1;
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    benchClock.start();
    QTextStream out(stdout);

    QTemporaryDir folder;
    const QString f = folder.path();
    // Noise makes the JPEG as costly to decode as a photograph.
    const bool made = ffmpeg(f, QStringLiteral("-f lavfi -i testsrc2=s=1920x1080 -vf noise=alls=40:allf=t -frames:v 1 -q:v 3 photo.jpg"))
        && ffmpeg(f, QStringLiteral("-f lavfi -i testsrc2=s=320x180 -frames:v 1 small-a.png"))
        && ffmpeg(f, QStringLiteral("-f lavfi -i testsrc=s=320x180 -frames:v 1 small-b.png"))
        && ffmpeg(f, QStringLiteral("-f lavfi -i testsrc2=s=1920x1080:r=25:d=2 -c:v libx264 -pix_fmt yuv420p -g 25 clip.mp4"));
    if (!made) {
        out << "ffmpeg could not make the media\n";
        return 1;
    }
    const QStringList photos = numberedCopies(f, QStringLiteral("photo.jpg"), QStringLiteral("photo-%1.jpg"));
    const QStringList clips = numberedCopies(f, QStringLiteral("clip.mp4"), QStringLiteral("clip-%1.mp4"));
    const QStringList small{QUrl::fromLocalFile(f + QStringLiteral("/small-a.png")).toString(),
                            QUrl::fromLocalFile(f + QStringLiteral("/small-b.png")).toString()};

    FakeBackend backend;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Vantrelo\nStageWindow {}\n", QUrl());
    QObject* root = component.createWithInitialProperties({{QStringLiteral("backend"), QVariant::fromValue(&backend)}});
    auto* window = qobject_cast<QQuickWindow*>(root);
    if (!window) {
        out << "the stage window did not load: " << component.errorString() << "\n";
        return 1;
    }
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window,
                     [] { lastSyncNs.store(benchClock.nsecsElapsed()); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window,
                     [] { lastSwapNs.store(benchClock.nsecsElapsed()); }, Qt::DirectConnection);

    // Open the stage on a first picture.
    backend.setState({{QStringLiteral("currentMediaUrl"), small.at(1)}});
    backend.setState({{QStringLiteral("stageActive"), true}});
    settle(1000);

    QElapsedTimer sinceTick;
    qint64 largestGapMs = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        largestGapMs = qMax(largestGapMs, sinceTick.restart());
    });

    const auto run = [&](const QString& name, const QStringList& urls, bool video, int pause) {
        QList<double> values;
        largestGapMs = 0;
        sinceTick.start();
        ticker.start();
        int failed = 0;
        for (int i = 0; i < Switches; ++i) {
            const double ms = measureSwitch(&backend, window, urls.at(i % urls.size()), video);
            if (ms < 0)
                ++failed;
            else
                values << ms;
            settle(pause);
        }
        out << name << ": "
            << (values.isEmpty() ? QStringLiteral("no cut")
                                 : benchFigures(values, 1) + QStringLiteral(" (%1 switches)").arg(values.size()));
        ticker.stop();
        if (failed)
            out << ", " << failed << " not cut";
        out << "; largest GUI gap " << largestGapMs << " ms\n";
        out.flush();
    };

    out << "platform " << QGuiApplication::platformName() << ", stage window "
        << window->width() << "x" << window->height() << "\n";
    // One switch a second, an operator's quick pace: the outgoing clip is
    // emptied in that time, off the next cut.
    run(QStringLiteral("uncached 1920x1080 JPEG"), photos, false, 1000);
    // Shown once before: each comes back from the image cache.
    run(QStringLiteral("cached image (320x180 PNG)"), small, false, 1000);
    run(QStringLiteral("1080p H.264 first frame"), clips, true, 1000);

    backend.setState({{QStringLiteral("stageActive"), false}});
    settle(300);
    delete root;
    return 0;
}
