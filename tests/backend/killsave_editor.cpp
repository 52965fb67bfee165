// The other side of the kill test: the real backend on a data folder, edited
// as fast as the event loop turns until it is killed.
//
//   killsave_editor <data folder> <label>
//
// Edit n (from 1) gives library slide n the type "<label>-<n>" and sample n
// the name "<label>-<n>" (rows taken modulo the row counts), and prints
// "edit <n>" once the call returned. "ready" comes first, once loaded.
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

#include "backend/samplerbackend.h"

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString label = QString::fromLocal8Bit(argv[2]);
    SamplerBackend backend(QString::fromLocal8Bit(argv[1]), nullptr);
    SlideListModel* slides = backend.librarySlidesModel();
    SampleListModel* samples = backend.samplesModel();
    if (slides->rowCount() == 0 || samples->rowCount() == 0)
        return 3;

    int n = 0;
    QTimer editor;
    editor.setInterval(1);
    QObject::connect(&editor, &QTimer::timeout, [&] {
        ++n;
        const QString text = QStringLiteral("%1-%2").arg(label).arg(n);
        const int slide = n % slides->rowCount();
        backend.updateLibrarySlide(slide, slides->at(slide)->folderName, text);
        backend.updateSample(n % samples->rowCount(), text, 1.0, false, QStringLiteral("#f2c94c"));
        std::printf("edit %d\n", n);
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    editor.start();
    return app.exec();
}
