/*
 * Converts samples and slides between their records and the JSON objects of the saved files.
 * Reading is lenient: a missing key, or one of the wrong type, falls back to a default instead of
 * failing. Every path passes through normalizedRelative in both directions. A slide's media become
 * three parallel arrays indexed alike, and on reading MediaPaths decides the count; an older
 * slide-level "Sample" is moved onto the first media when it can be.
 */
#include "jsonforms.h"

#include <QJsonArray>
#include <QJsonValue>

#include "storagepaths.h"

namespace {

// Takes the colour as a string, or as an object holding it under "Color". Any other value, or text
// QColor cannot parse (the empty string from {"Color": 5}), gives the default colour of a new
// SampleData.
QColor colorFromJson(const QJsonValue& value)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isObject())
        text = value.toObject().value(QLatin1String("Color")).toString();
    else
        return SampleData().color;
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : SampleData().color;
}

} // namespace

QJsonObject sampleToJson(const SampleData& sample)
{
    // Filling in a copy of a finished object allocates far less than inserting
    // the members one by one; a large slide library writes thousands of these.
    static const QJsonObject shape{
        {QStringLiteral("sampleName"), QString()},   {QStringLiteral("samplePath"), QString()},
        {QStringLiteral("isPlaying"), false},        {QStringLiteral("duration"), 0.0},
        {QStringLiteral("sampleVolume"), 1.0},       {QStringLiteral("sampleStopSounds"), false},
        {QStringLiteral("foreColor"), QString()},
    };
    // isPlaying is never filled in, so every written sample carries false there.
    QJsonObject object = shape;
    object[QLatin1String("sampleName")] = sample.name;
    object[QLatin1String("samplePath")] = normalizedRelative(sample.path);
    object[QLatin1String("duration")] = sample.duration;
    object[QLatin1String("sampleVolume")] = sample.volume;
    object[QLatin1String("sampleStopSounds")] = sample.stopSounds;
    // name() writes "#rrggbb", so any alpha of the colour is not saved.
    object[QLatin1String("foreColor")] = sample.color.name();
    return object;
}

SampleData sampleFromJson(const QJsonObject& object)
{
    SampleData sample;
    sample.name = object.value(QLatin1String("sampleName")).toString();
    sample.path = normalizedRelative(object.value(QLatin1String("samplePath")).toString());
    // A hand-edited "inf" or 1e300 must never reach an integer conversion.
    sample.duration = sanitizedDuration(object.value(QLatin1String("duration")).toDouble(0.0));
    const QJsonValue volume = object.value(QLatin1String("sampleVolume"));
    // Only a JSON number is taken, and it is not clamped; a missing value or a string such as
    // "0.5" gives 1.0.
    sample.volume = volume.isDouble() ? volume.toDouble() : 1.0;
    sample.stopSounds = object.value(QLatin1String("sampleStopSounds")).toBool(false);
    sample.color = colorFromJson(object.value(QLatin1String("foreColor")));
    return sample;
}

// The file keeps a slide's media in three parallel arrays; only this file
// knows that.
QJsonObject slideToJson(const SlideData& slide)
{
    QJsonArray paths;
    QJsonArray samples;
    QJsonArray repeats;
    for (const SlideData::Media& media : slide.media) {
        paths.append(normalizedRelative(media.path));
        // A disabled cue is written as null so that index i still lines up across all three
        // arrays.
        samples.append(media.cue.enabled ? QJsonValue(sampleToJson(media.cue.sample)) : QJsonValue(QJsonValue::Null));
        // A repeat flag survives only on a video file name; on an image it is written false.
        repeats.append(media.cue.repeats && isVideoFileName(media.path));
    }

    QJsonObject object;
    object.insert(QLatin1String("FolderName"), slide.folderName);
    object.insert(QLatin1String("MediaPaths"), paths);
    object.insert(QLatin1String("MediaSamples"), samples);
    object.insert(QLatin1String("MediaRepeats"), repeats);
    // IsSampleNeed and Count are written, but slideFromJson never reads them.
    object.insert(QLatin1String("IsSampleNeed"), hasAnyMediaCue(slide));
    object.insert(QLatin1String("Count"), int(slide.media.size()));
    object.insert(QLatin1String("Type"), slide.type);
    object.insert(QLatin1String("CatalogPath"), normalizedRelative(slide.catalogPath));
    // Always null here, so rereading this output never takes the older-form branch.
    object.insert(QLatin1String("Sample"), QJsonValue(QJsonValue::Null));
    return object;
}

SlideData slideFromJson(const QJsonObject& object)
{
    SlideData slide;
    slide.folderName = object.value(QLatin1String("FolderName")).toString();
    const QJsonValue type = object.value(QLatin1String("Type"));
    slide.type = type.isString() ? type.toString() : QStringLiteral("Default");
    slide.catalogPath = normalizedRelative(object.value(QLatin1String("CatalogPath")).toString());

    // "MediaPaths" decides the media; the other arrays fill in what they
    // hold for each, and their extra elements are ignored.
    const QJsonArray paths = object.value(QLatin1String("MediaPaths")).toArray();
    const QJsonArray samples = object.value(QLatin1String("MediaSamples")).toArray();
    const QJsonArray repeats = object.value(QLatin1String("MediaRepeats")).toArray();
    for (int i = 0; i < paths.size(); ++i) {
        SlideData::Media media;
        media.path = normalizedRelative(paths.at(i).toString());
        if (i < samples.size() && samples.at(i).isObject()) {
            media.cue.sample = sampleFromJson(samples.at(i).toObject());
            // A cue object whose path is empty is still parsed, but it leaves the cue disabled.
            media.cue.enabled = !media.cue.sample.path.isEmpty();
        }
        media.cue.repeats = isAgainVideo(media.path) || (i < repeats.size() && repeats.at(i).toBool(false));
        slide.media.append(media);
    }

    // Older form: one slide-level cue, moved onto the first media when it can.
    const QJsonValue older = object.value(QLatin1String("Sample"));
    // With media and a non-empty path, a first media without a cue takes the sound, and one with
    // its own cue keeps it while the sound is dropped. With no media, or an empty path, the sound
    // stays on slide.sample.
    if (older.isObject()) {
        const SampleData sound = sampleFromJson(older.toObject());
        if (!sound.path.isEmpty() && !slide.media.isEmpty()) {
            SlideData::MediaCue& first = slide.media.first().cue;
            if (!first.enabled) {
                first.sample = sound;
                first.enabled = true;
            }
        } else {
            slide.sample = sound;
        }
    }
    return slide;
}
