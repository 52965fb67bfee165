// Start-up load: the backend's loading of a data folder with 1,000 slides of
// 20 media each, 200 samples, every file present. Prints milliseconds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "backend/samplerbackend.h"
#include "store/jsonfile.h"
#include "store/jsonforms.h"

namespace {

void touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.path();
    QDir(base).mkpath("SaveData");
    QDir(base).mkpath("Samples");

    QJsonArray samples;
    for (int i = 0; i < 200; ++i) {
        SampleData s;
        s.name = QStringLiteral("Sample %1").arg(i);
        s.path = QStringLiteral("Samples/s%1.wav").arg(i);
        touch(base + "/" + s.path);
        samples.append(sampleToJson(s));
    }
    QJsonArray slides;
    for (int i = 0; i < 1000; ++i) {
        SlideData slide;
        slide.folderName = QStringLiteral("Slide_%1").arg(i);
        slide.catalogPath = "Content/" + slide.folderName;
        QDir(base).mkpath(slide.catalogPath);
        for (int m = 0; m < 20; ++m) {
            const QString media = slide.catalogPath + QStringLiteral("/media-%1.png").arg(m);
            touch(base + "/" + media);
            slide.mediaPaths.append(media);
            SlideData::MediaCue cue;
            if (m % 2 == 0) {
                cue.enabled = true;
                cue.sample.name = "cue";
                cue.sample.path = slide.catalogPath + QStringLiteral("/media-%1-cue.wav").arg(m);
                touch(base + "/" + cue.sample.path);
            }
            slide.mediaCues.append(cue);
        }
        slides.append(slideToJson(slide));
    }
    writeJsonDocument(base + "/SaveData/samples.json", QJsonDocument(samples));
    writeJsonDocument(base + "/SaveData/slides.json", QJsonDocument(slides));
    QJsonArray quick;
    for (int i = 0; i < 12; ++i)
        quick.append(slides.at(i));
    writeJsonDocument(base + "/SaveData/eightslides.json", QJsonDocument(quick));

    QList<qint64> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        SamplerBackend backend(base, nullptr);
        runs.append(timer.elapsed());
        if (backend.librarySlidesModel()->rowCount() != 1000 || backend.samplesModel()->rowCount() != 200) {
            QTextStream(stderr) << "unexpected load result\n";
            return 1;
        }
    }
    std::sort(runs.begin(), runs.end());
    QTextStream(stdout) << "backend construction with loadAll (1000 slides x 20 media, 200 samples): median "
                        << runs.at(runs.size() / 2) << " ms, best " << runs.first() << " ms\n";
    return 0;
}
