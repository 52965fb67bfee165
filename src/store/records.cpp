#include "records.h"

#include <QFileInfo>

#include <cmath>

#include "storagepaths.h"

bool isAgainVideo(const QString& mediaPath)
{
    return isVideoFileName(mediaPath)
        && QFileInfo(mediaPath).fileName().startsWith(QLatin1String("again"), Qt::CaseInsensitive);
}

bool isDefaultSlide(const SlideData& slide)
{
    return slide.folderName.isEmpty() && slide.mediaPaths.isEmpty() && !slide.hasSample && !slide.isSampleNeed
        && slide.catalogPath.isEmpty();
}

bool hasAnyMediaCue(const SlideData& slide)
{
    for (const SlideData::MediaCue& cue : slide.mediaCues) {
        if (isCueAttached(cue))
            return true;
    }
    return false;
}

QString firstMediaCueName(const SlideData& slide)
{
    for (const SlideData::MediaCue& cue : slide.mediaCues) {
        if (cue.enabled && !cue.sample.name.isEmpty())
            return cue.sample.name;
    }
    return {};
}

QStringList storedPathsOf(const SlideData& slide)
{
    QStringList paths = slide.mediaPaths;
    for (const SlideData::MediaCue& cue : slide.mediaCues) {
        if (cue.enabled)
            paths.append(cue.sample.path);
    }
    if (!slide.sample.path.isEmpty())
        paths.append(slide.sample.path);
    return paths;
}

QStringList mediaCueNames(const SlideData& slide)
{
    QStringList names;
    for (int i = 0; i < slide.mediaPaths.size(); ++i) {
        const bool enabled = i < slide.mediaCues.size() && slide.mediaCues.at(i).enabled;
        names.append(enabled ? slide.mediaCues.at(i).sample.name : QString());
    }
    return names;
}

QVariantList mediaCueFlags(const SlideData& slide)
{
    QVariantList flags;
    for (int i = 0; i < slide.mediaPaths.size(); ++i)
        flags.append(i < slide.mediaCues.size() && isCueAttached(slide.mediaCues.at(i)));
    return flags;
}

QVariantList mediaRepeatFlags(const SlideData& slide)
{
    QVariantList flags;
    for (int i = 0; i < slide.mediaPaths.size(); ++i) {
        flags.append(isAgainVideo(slide.mediaPaths.at(i))
                     || (i < slide.mediaCues.size() && slide.mediaCues.at(i).repeats));
    }
    return flags;
}

double sanitizedDuration(double seconds)
{
    constexpr double OneYear = 365.0 * 24 * 3600;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > OneYear)
        return 0.0;
    return seconds;
}

QString formatDuration(double seconds)
{
    const qint64 whole = qint64(std::round(sanitizedDuration(seconds)));
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}
