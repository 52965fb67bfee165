#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "datafolder.h"
#include "testmedia.h"

// A user sample as "samples.json" holds it, with a volume and colour of its own.
inline QJsonObject sampleObject(const QString& name, const QString& path)
{
    return QJsonObject{{"sampleName", name}, {"samplePath", path}, {"sampleVolume", 0.4},
                       {"foreColor", "#123456"}};
}

// Samples s0..s(count-1), each with its file in "Samples": a tone of
// `seconds` for tests that play it, else a stand-in file.
inline void layOutSamples(const DataFolder& data, int count, double seconds = 0)
{
    QJsonArray samples;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("Samples/s%1.wav").arg(i);
        if (seconds > 0)
            TestMedia::makeToneAt(data.filePath(path), seconds);
        else
            data.touch(path);
        samples.append(sampleObject(QStringLiteral("s%1").arg(i), path));
    }
    data.writeJson("samples.json", samples);
}
