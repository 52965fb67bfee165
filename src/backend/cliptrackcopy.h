#pragma once

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

#include "clipcopyreport.h"

class QProcess;

// One copy of a clip's sound track into a WAV file at the engine's rate and
// channel count, by ffmpeg, cut where the clip states the track ends: an
// encoder codes whole frames (AAC: 1,024 samples), its last one running on
// in silence past that length, and a looping clip would loop that silence as
// sound. ffprobe reads the stated length beside the copy, not before it, so
// that it costs the copy no time. A track of no stated length (or where
// ffprobe is missing or fails) is copied whole, and so is one shorter than
// stated.
//
// The copy runs within its time limit (ClipCopyLimit). When the limit comes,
// what happened decides, not the clock: an event loop held long enough comes
// to the limit only after a process that ended meanwhile, and a copy that
// ended so is done. A copy still running then is killed (TimedOut); a probe
// still running once the copy is done is let go, and the track copied whole.
// Says once how it ended.
//
// Thread: the GUI thread.
class ClipTrackCopy : public QObject
{
    Q_OBJECT

public:
    enum class Result { Ready, NoSoundTrack, Failed, TimedOut };

    // Without `ffprobe` (empty) the track is copied whole.
    ClipTrackCopy(const QString& ffmpeg, const QString& ffprobe, const QString& clip, const QString& wav,
                  const QAudioFormat& format, const ClipCopyLimit& limit, QObject* parent);
    // Kills a copy or probe still running, waiting a moment for its end.
    ~ClipTrackCopy() override;

    void start();

signals:
    // `reason` says why a copy failed or was stopped; never sent from inside start().
    void ended(ClipTrackCopy::Result result, const QString& reason);

private:
    void startCopy();
    void startProbe();
    void probeEnded(std::optional<qint64> statedUs);
    void readReport();
    void armLimit();
    void limitReached();
    void endReady();
    void end(Result result, const QString& reason = QString());
    void endFailed(const CopyEnd& how);

    QString ffmpeg;
    QString ffprobe;
    QString clip;
    QString wav;
    QAudioFormat format;
    ClipCopyLimit limit;
    // Null once let go: a process let go deletes its object by itself.
    QProcess* process = nullptr;  // the copy
    QProcess* probe = nullptr;
    bool probing = false;  // the probe has not answered yet
    std::optional<qint64> statedUs;  // the track's stated length, once the probe answered
    bool copied = false;  // the copy is out whole, and waits for the probe
    FfmpegReport report;
    QElapsedTimer running;
    QTimer limitTimer;
    bool done = false;
};
