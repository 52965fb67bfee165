#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One sound: a user sample, a fixed sample or the cue sound of one media.
struct SampleData {
    QString name;
    QString path;            // stored path of the sound file
    bool isPlaying = false;  // run time only, never read from a file
    double duration = 0.0;   // seconds; 0 when not measured
    double volume = 1.0;
    bool stopSounds = false;
    QColor color = QColor(QStringLiteral("#f2c94c"));
};

// One slide: a library entry or the copy of one held by a quick slot.
struct SlideData {
    // What one media carries besides its path.
    struct MediaCue {
        SampleData sample;
        bool enabled = false;  // a cue sound is attached
        bool repeats = false;  // the media loops on the stage
    };
    // One media of the slide.
    struct Media {
        QString path;  // stored path
        MediaCue cue;
    };

    QString folderName;
    QList<Media> media;         // display order
    // Slide-level cue, only from the older file form, which had no media to
    // carry it; it counts while it has a path. The file form has no place
    // for it, so an edit of the slide drops it.
    SampleData sample;
    QString type = QStringLiteral("Default");
    QString catalogPath;        // stored path of the slide's folder under "Content"
};

// A slide with nothing in it: what an empty quick slot holds.
bool isDefaultSlide(const SlideData& slide);

// The slide has a cue sound: an attached media cue or the older slide-level one.
bool hasSample(const SlideData& slide);

// The stored paths of the slide's media, in display order.
QStringList mediaPathsOf(const SlideData& slide);

// Derivations over a slide's media cues, one element per media.
bool hasAnyMediaCue(const SlideData& slide);
QString firstMediaCueName(const SlideData& slide);
QStringList mediaCueNames(const SlideData& slide);
QVariantList mediaCueFlags(const SlideData& slide);
QVariantList mediaRepeatFlags(const SlideData& slide);

// Every stored path the slide names: its media, attached cues and the older
// slide-level cue.
QStringList storedPathsOf(const SlideData& slide);

// A video whose file name begins with "again" (any letter case) always loops.
bool isAgainVideo(const QString& mediaPath);

// A cue counts as attached only when enabled and its sound has a path.
inline bool isCueAttached(const SlideData::MediaCue& cue)
{
    return cue.enabled && !cue.sample.path.isEmpty();
}

// A duration usable in arithmetic: non-finite, negative or absurd values
// (beyond a year) count as 0, "not measured".
double sanitizedDuration(double seconds);

// "mm:ss" with at least two digits each; defined for any double.
QString formatDuration(double seconds);
