// Writes and reads back a large slide library the way the backend does:
// 1,000 slides of 20 media, every media with a cue sound.
// Targets: under 150 ms to write, under 150 ms to read and parse.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "store/jsonfile.h"
#include "store/jsonforms.h"
#include "largelibrary.h"

namespace {

constexpr int SlideCount = 1000;
constexpr int MediaPerSlide = 20;
constexpr int Runs = 15;
constexpr double TargetMs = 150.0;

double writeOnce(const QString& path, const QList<SlideData>& library)
{
    QElapsedTimer timer;
    timer.start();
    {
        QJsonArray array;
        for (const SlideData& slide : library)
            array.append(slideToJson(slide));
        writeJsonDocument(path, QJsonDocument(array));
    }  // releasing the JSON is part of the cost
    return timer.nsecsElapsed() / 1e6;
}

double readOnce(const QString& path, qsizetype* mediaRead)
{
    QElapsedTimer timer;
    timer.start();
    QList<SlideData> library;
    {
        const QJsonArray array = readJsonDocument(path).array();
        library.reserve(array.size());
        for (const QJsonValue& value : array)
            library.append(slideFromJson(value.toObject()));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    *mediaRead = 0;
    for (const SlideData& slide : library)
        *mediaRead += slide.media.size();
    return ms;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void report(const char* what, const QList<double>& ms)
{
    const double mid = median(ms);
    std::printf("%-14s median %7.1f ms   min %7.1f ms   max %7.1f ms   target < %.0f ms: %s\n", what, mid,
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), TargetMs,
                mid < TargetMs ? "met" : "MISSED");
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString path = dir.filePath(QStringLiteral("SaveData/slides.json"));
    const QList<SlideData> library = makeLargeLibrary(SlideCount, MediaPerSlide);

    // The first write has no previous version to keep; later ones also rotate the backup.
    const double first = writeOnce(path, library);
    QList<double> writes;
    for (int i = 0; i < Runs; ++i)
        writes.append(writeOnce(path, library));

    QList<double> reads;
    qsizetype mediaRead = 0;
    for (int i = 0; i < Runs; ++i)
        reads.append(readOnce(path, &mediaRead));
    if (mediaRead != qsizetype(SlideCount) * MediaPerSlide) {
        std::fprintf(stderr, "read back %lld media, expected %d\n", static_cast<long long>(mediaRead),
                     SlideCount * MediaPerSlide);
        return 1;
    }

    std::printf("slide library: %d slides x %d media, %.1f MiB of JSON, %d runs\n", SlideCount, MediaPerSlide,
                QFileInfo(path).size() / (1024.0 * 1024.0), Runs);
    std::printf("%-14s %7.1f ms (no backup yet)\n", "first write", first);
    report("write", writes);
    report("read + parse", reads);
    return 0;
}
