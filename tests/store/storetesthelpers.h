#pragma once

// Small helpers shared by the content store tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "store/records.h"

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline SlideData::MediaCue makeCue(const QString& name, const QString& path, bool enabled, bool repeats = false)
{
    SlideData::MediaCue cue;
    cue.sample.name = name;
    cue.sample.path = path;
    cue.enabled = enabled;
    cue.repeats = repeats;
    return cue;
}

// A slide whose media are the paths with the cues, in order; media without a
// cue of their own get the default one.
inline SlideData slideWithMedia(const QStringList& paths, const QList<SlideData::MediaCue>& cues = {})
{
    SlideData slide;
    for (int i = 0; i < paths.size(); ++i)
        slide.media.append(SlideData::Media{paths.at(i), cues.value(i)});
    return slide;
}
