/*
 * Writes the on-disk fixtures the benchmarks load: layOutLibrary creates every media and cue file
 * a library names and its SaveData/slides.json, and writeLargeDataFolder adds empty sample files,
 * SaveData/samples.json and a quick-slot file built from the first slides of the same library.
 */
#include "benchdata.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "largelibrary.h"
#include "store/jsonfile.h"
#include "store/jsonforms.h"

namespace {

constexpr int LargeMediaPerSlide = 20;
constexpr int QuickSlotCount = 12;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace

void layOutLibrary(const QString& base, const QList<SlideData>& library)
{
    // Encoded once and shared by every still, so the library of 20,000 media costs one JPEG
    // encode.
    QByteArray picture;
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(QStringLiteral("#8b1e2d")));
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
    }
    const QDir root(base);
    QJsonArray array;
    for (const SlideData& slide : library) {
        // The slide folder must exist before its media and cue files can be created inside it.
        root.mkpath(slide.catalogPath);
        for (const SlideData::Media& media : slide.media) {
            writeFile(root.filePath(media.path),
                      media.path.endsWith(QLatin1String(".jpg")) ? picture : QByteArrayLiteral("x"));
            writeFile(root.filePath(media.cue.sample.path), QByteArrayLiteral("x"));
        }
        array.append(slideToJson(slide));
    }
    // Created here, before the first JSON write, since writeLargeDataFolder later writes its other
    // SaveData files into it too.
    root.mkpath(QStringLiteral("SaveData"));
    writeJsonDocument(root.filePath(QStringLiteral("SaveData/slides.json")), QJsonDocument(array));
}

void writeLargeDataFolder(const QString& base)
{
    const QDir root(base);
    root.mkpath(QStringLiteral("Samples"));
    QJsonArray samples;
    for (int i = 0; i < LargeSampleCount; ++i) {
        SampleData s;
        s.name = QStringLiteral("Sample %1").arg(i);
        s.path = QStringLiteral("Samples/s%1.wav").arg(i);
        writeFile(root.filePath(s.path), QByteArray());
        samples.append(sampleToJson(s));
    }
    const QList<SlideData> library = makeLargeLibrary(LargeSlideCount, LargeMediaPerSlide);
    layOutLibrary(base, library);
    writeJsonDocument(root.filePath(QStringLiteral("SaveData/samples.json")), QJsonDocument(samples));
    QJsonArray quick;
    // Needs a library of at least QuickSlotCount slides; with 1,000 the index stays in range.
    for (int i = 0; i < QuickSlotCount; ++i)
        quick.append(slideToJson(library.at(i)));
    writeJsonDocument(root.filePath(QStringLiteral("SaveData/eightslides.json")), QJsonDocument(quick));
}
