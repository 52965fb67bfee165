/*
 * Free functions that derive facts from SlideData and SampleData records: whether a slide is empty
 * or has a cue, which stored paths it names, and per-media lists of cue names, cue flags and
 * repeat flags for the slide model. Each per-media list walks slide.media in display order and
 * yields one element per media, so it stays index-aligned with mediaPathsOf. Durations pass
 * through sanitizedDuration before they are formatted.
 */
#include "records.h"

#include <QFileInfo>

#include <cmath>

#include "storagepaths.h"

bool isAgainVideo(const QString& mediaPath)
{
    // The name test runs on the file name only, so "clips/Again_intro.mp4" loops but
    // "again/intro.mp4" does not.
    return isVideoFileName(mediaPath)
        && QFileInfo(mediaPath).fileName().startsWith(QLatin1String("again"), Qt::CaseInsensitive);
}

bool isDefaultSlide(const SlideData& slide)
{
    return slide.folderName.isEmpty() && slide.media.isEmpty() && !hasSample(slide) && slide.catalogPath.isEmpty();
}

bool hasSample(const SlideData& slide)
{
    return !slide.sample.path.isEmpty() || hasAnyMediaCue(slide);
}

QStringList mediaPathsOf(const SlideData& slide)
{
    QStringList paths;
    for (const SlideData::Media& media : slide.media)
        paths.append(media.path);
    return paths;
}

bool hasAnyMediaCue(const SlideData& slide)
{
    for (const SlideData::Media& media : slide.media) {
        if (isCueAttached(media.cue))
            return true;
    }
    return false;
}

QString firstMediaCueName(const SlideData& slide)
{
    for (const SlideData::Media& media : slide.media) {
        // Unlike isCueAttached, this asks for a name rather than a path, so an enabled cue without
        // a path can still give the name.
        if (media.cue.enabled && !media.cue.sample.name.isEmpty())
            return media.cue.sample.name;
    }
    return {};
}

QStringList storedPathsOf(const SlideData& slide)
{
    QStringList paths = mediaPathsOf(slide);
    for (const SlideData::Media& media : slide.media) {
        if (media.cue.enabled)
            paths.append(media.cue.sample.path);
    }
    // The older slide-level cue is listed only while it has a path.
    if (!slide.sample.path.isEmpty())
        paths.append(slide.sample.path);
    return paths;
}

QStringList mediaCueNames(const SlideData& slide)
{
    QStringList names;
    for (const SlideData::Media& media : slide.media)
        names.append(media.cue.enabled ? media.cue.sample.name : QString());
    return names;
}

QVariantList mediaCueFlags(const SlideData& slide)
{
    QVariantList flags;
    for (const SlideData::Media& media : slide.media)
        flags.append(isCueAttached(media.cue));
    return flags;
}

QVariantList mediaRepeatFlags(const SlideData& slide)
{
    QVariantList flags;
    for (const SlideData::Media& media : slide.media)
        flags.append(isAgainVideo(media.path) || media.cue.repeats);
    return flags;
}

double sanitizedDuration(double seconds)
{
    constexpr double OneYear = 365.0 * 24 * 3600;
    // OneYear is 31,536,000 seconds; NaN, -1 and 40,000,000 all come back as 0.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > OneYear)
        return 0.0;
    return seconds;
}

QString formatDuration(double seconds)
{
    // For 125.6 s the rounded value is 126, giving "02:06". The minutes are not capped at 59, so
    // 6000 s gives "100:00".
    const qint64 whole = qint64(std::round(sanitizedDuration(seconds)));
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}
