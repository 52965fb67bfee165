// One keystroke of the slide library's live search over 1,000 slides of 20
// media each, on the real backend: from the key press to the next frame shown
// with the filtered cards (their media strips are built asynchronously after
// it), and on to the frame that shows every strip complete. Keys come 120 ms
// apart, as from a fast typist; the largest gap of a 1 ms GUI-thread timer
// over the whole typing tells whether anything froze. Target: the filtered
// cards within one frame (16 ms), median and p95.
#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QQmlIncubationController>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "backend/samplerbackend.h"
#include "benchdata.h"
#include "largelibrary.h"

Q_IMPORT_QML_PLUGIN(VantreloPlugin)

namespace {

constexpr int SlideCount = 1000;
constexpr int MediaPerSlide = 20;
constexpr int Rounds = 8;
constexpr double TargetMs = 16.0;

const char* const Root = R"(
import QtQuick
import Vantrelo
Window {
    width: 712
    height: 430
    visible: true
    color: AppTheme.background
    SlideLibrary { objectName: "library"; anchors.fill: parent; backend: samplerBackend }
}
)";

// Runs the event loop until the window has shown a new frame; returns ms.
double untilNextFrame(QQuickWindow* window, const QElapsedTimer& since)
{
    bool swapped = false;
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, [&swapped]() { swapped = true; });
    window->requestUpdate();
    while (!swapped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return since.nsecsElapsed() / 1e6;
}

// After the first frame: runs the event loop until nothing is being built
// asynchronously any more and a frame has shown it; returns ms since `since`,
// or `firstFrame` when nothing was left to build.
double untilBuilt(QQmlEngine& engine, QQuickWindow* window, const QElapsedTimer& since, double firstFrame)
{
    QQmlIncubationController* incubation = engine.incubationController();
    if (!incubation || incubation->incubatingObjectCount() == 0)
        return firstFrame;
    while (incubation->incubatingObjectCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return untilNextFrame(window, since);
}

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size())));
}

} // namespace

int main(int argc, char* argv[])
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    layOutLibrary(dir.path(), makeLargeLibrary(SlideCount, MediaPerSlide));
    SamplerBackend backend(dir.path(), nullptr);
    if (backend.librarySlidesModel()->rowCount() != SlideCount) {
        std::fprintf(stderr, "the backend loaded %d slides\n", backend.librarySlidesModel()->rowCount());
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("samplerBackend"), &backend);
    engine.loadData(Root);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    const double created = untilNextFrame(window, timer);
    // Let the visible thumbnails finish loading.
    QTest::qWait(500);

    auto* library = window->findChild<QQuickItem*>(QStringLiteral("library"));
    auto* field = window->findChild<QQuickItem*>(QStringLiteral("searchField"));
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("cardList"));
    field->forceActiveFocus();
    QTest::qWait(200);

    // Narrowing to one slide, widening back to all, and a query every slide
    // matches through its cue names.
    const QStringList queries{QStringLiteral("round_0500"), QStringLiteral("media-20-cue")};
    QList<double> keystrokes;
    QList<double> complete;
    QElapsedTimer gapClock;
    double largestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        largestGap = std::max(largestGap, gapClock.nsecsElapsed() / 1e6);
        gapClock.restart();
    });
    gapClock.start();
    ticker.start();
    for (int round = 0; round < Rounds; ++round) {
        for (const QString& query : queries) {
            for (int n = 0; n < 2 * query.size(); ++n) {
                timer.restart();
                if (n < query.size())
                    QTest::keyClick(window, query.at(n).toLatin1());
                else
                    QTest::keyClick(window, Qt::Key_Backspace);
                keystrokes.append(untilNextFrame(window, timer));
                complete.append(untilBuilt(engine, window, timer, keystrokes.last()));
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("%-14s %8.2f ms %8.2f ms\n",
                                qPrintable(library->property("searchText").toString()), keystrokes.last(),
                                complete.last());
                QTest::qWait(std::max(0, 120 - int(timer.elapsed())));
            }
            if (!library->property("searchText").toString().isEmpty())
                return 1;
        }
    }
    ticker.stop();
    // Check once that the view filters: one slide matches.
    for (const QChar ch : QStringLiteral("round_0500"))
        QTest::keyClick(window, ch.toLatin1());
    untilNextFrame(window, timer);
    const double oneCardHeight = list->property("contentHeight").toDouble();

    const double median = percentile(keystrokes, 0.5);
    const double p95 = percentile(keystrokes, 0.95);
    std::printf("slide search: %d slides x %d media, view created and shown in %.0f ms\n", SlideCount,
                MediaPerSlide, created);
    std::printf("one keystroke to the next frame, %lld keystrokes: median %.2f ms, p95 %.2f ms, max %.2f ms"
                "   target < %.0f ms: %s\n",
                static_cast<long long>(keystrokes.size()), median, p95,
                *std::max_element(keystrokes.begin(), keystrokes.end()), TargetMs,
                p95 < TargetMs ? "met" : "MISSED");
    std::printf("to every media strip built and shown: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                percentile(complete, 0.5), percentile(complete, 0.95),
                *std::max_element(complete.begin(), complete.end()));
    std::printf("largest GUI-thread gap while typing: %.1f ms\n", largestGap);
    std::printf("(card list with one match: %.0f px of content)\n", oneCardHeight);
    return 0;
}
