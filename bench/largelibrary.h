#pragma once

#include <QList>

#include "store/records.h"

// A large slide library for the benchmarks: slides "Round_0001"… of type
// Quiz, each with `mediaPerSlide` media (every fourth a repeating video) and a
// cue sound on every media.
inline QList<SlideData> makeLargeLibrary(int slideCount, int mediaPerSlide)
{
    QList<SlideData> library;
    for (int s = 1; s <= slideCount; ++s) {
        SlideData slide;
        slide.folderName = QStringLiteral("Round_%1").arg(s, 4, 10, QLatin1Char('0'));
        slide.catalogPath = QStringLiteral("Content/") + slide.folderName;
        slide.type = QStringLiteral("Quiz");
        for (int m = 1; m <= mediaPerSlide; ++m) {
            const bool video = m % 4 == 0;
            const QString base = QStringLiteral("%1/media-%2").arg(slide.catalogPath).arg(m);
            SlideData::Media media;
            media.path = base + (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg"));
            SlideData::MediaCue& cue = media.cue;
            cue.sample.name = QStringLiteral("media-%1-cue").arg(m);
            cue.sample.path = base + QStringLiteral("-cue-%1.wav").arg(m);
            cue.sample.duration = 2.5 + m;
            cue.sample.volume = 0.8;
            cue.enabled = true;
            cue.repeats = video;
            slide.media.append(media);
        }
        library.append(slide);
    }
    return library;
}
