#include "benchdata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "store/jsonfile.h"
#include "store/jsonforms.h"

namespace {

void touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

} // namespace

void writeLargeDataFolder(const QString& base)
{
    QDir(base).mkpath("SaveData");
    QDir(base).mkpath("Samples");

    QJsonArray samples;
    for (int i = 0; i < LargeSampleCount; ++i) {
        SampleData s;
        s.name = QStringLiteral("Sample %1").arg(i);
        s.path = QStringLiteral("Samples/s%1.wav").arg(i);
        touch(base + "/" + s.path);
        samples.append(sampleToJson(s));
    }
    QJsonArray slides;
    for (int i = 0; i < LargeSlideCount; ++i) {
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
}
