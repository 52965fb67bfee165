#pragma once

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "clipcopyreport.h"

class QProcess;

// One run of ffmpeg that copies a clip's sound track into a WAV file at the
// engine's rate and channel count, within its time limit (ClipCopyLimit).
// When the limit comes, what happened decides, not the clock: an event loop
// held long enough comes to the limit only after a copy that ended
// meanwhile, and a copy that ended so is done. A copy still running then is
// killed (TimedOut). Says once how it ended.
//
// Thread: the GUI thread.
class ClipTrackCopy : public QObject
{
    Q_OBJECT

public:
    enum class Result { Ready, NoSoundTrack, Failed, TimedOut };

    ClipTrackCopy(const QString& ffmpeg, const QString& clip, const QString& wav, const QAudioFormat& format,
                  const ClipCopyLimit& limit, QObject* parent);
    // Kills a copy still running.
    ~ClipTrackCopy() override;

    void start();

signals:
    // `reason` says why a copy failed or was stopped; never sent from inside start().
    void ended(ClipTrackCopy::Result result, const QString& reason);

private:
    void readReport();
    void armLimit();
    void limitReached();
    void end(Result result, const QString& reason = QString());
    void endFailed(const CopyEnd& how);

    QString ffmpeg;
    QString clip;
    QString wav;
    QAudioFormat format;
    ClipCopyLimit limit;
    QProcess* process = nullptr;
    FfmpegReport report;
    QElapsedTimer running;
    QTimer limitTimer;
    bool done = false;
};
