// Opening the cue window on a quick slot of 50 photos of 6000 × 4000 pixels:
// the largest gap of a 1 ms GUI-thread timer from the moment the slot opens
// until every tile's picture is ready, and how long that takes.
//
//   bench_cuewindow shown    the slot opens while the cue window is shown
//   bench_cuewindow reopen   the slot opens while the cue window is closed,
//                            then it is opened again
//   bench_cuewindow hidden   the slot opens, then the cue window is opened
//                            for the first time
//   bench_cuewindow empty    for comparison: the cue window's first opening
//                            with no slot on stage
//
// Run each in its own process (the picture cache would serve a second run),
// for real rendering under Xvfb:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb bench_cuewindow shown
// The photos are generated once into <temp>/vantrelo-bench-cuewindow.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "backend/samplerbackend.h"
#include "gapprobe.h"
#include "store/jsonfile.h"
#include "store/jsonforms.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

constexpr int PhotoCount = 50;
constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;

// A photo-like picture: smooth colour fields, shapes and fine grain, so the
// JPEG is of a camera's size and decodes like one.
void writePhoto(const QString& path, int seed)
{
    QImage image(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    quint32 noise = 2463534242u + seed;
    for (int y = 0; y < PhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < PhotoWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = int(noise & 15) - 8;
            const int r = 128 + int(90 * std::sin((x + seed * 300) * 0.0011)) + grain;
            const int g = 128 + int(80 * std::cos((y - seed * 200) * 0.0017)) + grain;
            const int b = 128 + int(70 * std::sin((x + y) * 0.0007 + seed)) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 41 + i * 29) % 360, 180, 220));
        painter.drawEllipse(QPoint((i * 977 + seed * 131) % PhotoWidth, (i * 613 + seed * 71) % PhotoHeight),
                            300 + i * 40, 200 + i * 30);
    }
    painter.end();
    image.save(path, "JPG", 90);
}

// A data folder with one library slide of the photos, assigned to quick slot 1.
QString prepareDataFolder()
{
    const QString base = QDir::temp().filePath(QStringLiteral("vantrelo-bench-cuewindow"));
    const QString folder = QStringLiteral("Content/Photos");
    QDir(base).mkpath(folder);
    QDir(base).mkpath(QStringLiteral("SaveData"));
    QDir(base).mkpath(QStringLiteral("Samples"));

    SlideData slide;
    slide.folderName = QStringLiteral("Photos");
    slide.catalogPath = folder;
    std::vector<int> missing;
    for (int i = 0; i < PhotoCount; ++i) {
        const QString media = folder + QStringLiteral("/photo-%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        slide.media.append(SlideData::Media{media, {}});
        if (!QFileInfo::exists(base + "/" + media))
            missing.push_back(i);
    }
    if (!missing.empty()) {
        QTextStream(stdout) << "generating " << missing.size() << " photos in " << base << "\n" << Qt::flush;
        std::vector<std::thread> workers;
        const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
        for (unsigned w = 0; w < threads; ++w) {
            workers.emplace_back([&, w] {
                for (size_t k = w; k < missing.size(); k += threads)
                    writePhoto(base + "/" + slide.media.at(missing[k]).path, missing[k]);
            });
        }
        for (auto& worker : workers)
            worker.join();
    }
    writeJsonDocument(base + "/SaveData/slides.json", QJsonDocument(QJsonArray{slideToJson(slide)}));
    QJsonArray quick{slideToJson(slide)};
    for (int i = 1; i < 12; ++i)
        quick.append(slideToJson(SlideData()));
    writeJsonDocument(base + "/SaveData/eightslides.json", QJsonDocument(quick));
    return base;
}

// The tiles' pictures, found in the visual tree (the Repeater's tiles are
// no QObject children of the window).
void collectPictures(QQuickItem* item, QList<QQuickItem*>* pictures)
{
    if (item->objectName() == QLatin1String("picture"))
        pictures->append(item);
    for (QQuickItem* child : item->childItems())
        collectPictures(child, pictures);
}

int readyPictures(QQuickWindow* window, int* total)
{
    QList<QQuickItem*> pictures;
    collectPictures(window->contentItem(), &pictures);
    *total = int(pictures.size());
    return int(std::count_if(pictures.begin(), pictures.end(),
                             [](QQuickItem* p) { return p->property("status").toInt() == 1; }));
}

} // namespace

int main(int argc, char* argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shown");
    const QStringList modes{QStringLiteral("shown"), QStringLiteral("reopen"), QStringLiteral("hidden"),
                            QStringLiteral("empty")};
    if (!modes.contains(mode)) {
        QTextStream(stderr) << "usage: bench_cuewindow " << modes.join(QLatin1Char('|')) << "\n";
        return 2;
    }

    SamplerBackend backend(prepareDataFolder(), nullptr);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("samplerBackend"), &backend);
    engine.loadData("import Vantrelo\nPreviewSelectWindow { backend: samplerBackend }");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    GapProbe probe;
    QElapsedTimer elapsed;
    const auto settle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };

    if (mode == QLatin1String("shown") || mode == QLatin1String("reopen")) {
        QMetaObject::invokeMethod(window, "openPreview");
        settle(1000);
    }
    if (mode == QLatin1String("reopen")) {
        window->hide();
        settle(500);
    }
    probe.start();
    elapsed.start();
    QElapsedTimer inside;
    inside.start();
    if (mode != QLatin1String("empty"))
        backend.playQuickSlide(0);
    const qint64 openCallMs = inside.elapsed();
    if (mode != QLatin1String("shown"))
        QMetaObject::invokeMethod(window, "openPreview");

    int total = 0;
    int ready = 0;
    qint64 allReadyMs = -1;
    const int expected = mode == QLatin1String("empty") ? 0 : PhotoCount;
    while (elapsed.elapsed() < 60000) {
        settle(5);
        ready = readyPictures(window, &total);
        if (total == expected && ready == total) {
            allReadyMs = elapsed.elapsed();
            break;
        }
    }
    settle(500); // the frames that show the last pictures
    QTextStream(stdout) << "opening the slot (tiles made inside) took " << openCallMs << " ms\n";
    QTextStream(stdout) << "mode " << mode << " (" << QGuiApplication::platformName() << "): "
                        << ready << "/" << total << " pictures ready after " << allReadyMs << " ms; "
                        << "largest GUI gap " << QString::number(probe.largestMs(), 'f', 1) << " ms\n";
    QTextStream out(stdout);
    out << "gaps over 12 ms (at ms: length):";
    for (const auto& gap : probe.longGaps)
        out << " " << gap.first << ": " << gap.second;
    out << "\n";
    return allReadyMs < 0 ? 1 : 0;
}
