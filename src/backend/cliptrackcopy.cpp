#include "cliptrackcopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

ClipTrackCopy::ClipTrackCopy(const QString& ffmpeg, const QString& clip, const QString& wav,
                             const QAudioFormat& format, const ClipCopyLimit& limit, QObject* parent)
    : QObject(parent)
    , ffmpeg(ffmpeg)
    , clip(clip)
    , wav(wav)
    , format(format)
    , limit(limit)
{
    limitTimer.setSingleShot(true);
    connect(&limitTimer, &QTimer::timeout, this, &ClipTrackCopy::limitReached);
}

ClipTrackCopy::~ClipTrackCopy()
{
    if (process && process->state() != QProcess::NotRunning) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void ClipTrackCopy::start()
{
    process = new QProcess(this);
    connect(process, &QProcess::readyReadStandardError, this, &ClipTrackCopy::readReport);
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readReport();
        if (status == QProcess::NormalExit && code == 0) {
            // An empty track copies to a header alone.
            end(QFileInfo(wav).size() > 44 ? Result::Ready : Result::NoSoundTrack);
        } else if (report.noSoundTrack()) {
            end(Result::NoSoundTrack);
        } else {
            CopyEnd how;
            how.kind = status == QProcess::NormalExit ? CopyEnd::Kind::Exited : CopyEnd::Kind::Crashed;
            how.exitCode = code;
            how.lastLine = report.lastLine();
            endFailed(how);
        }
    });
    // Queued: a start that fails at once is still told after start() returns.
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        CopyEnd how;
        how.kind = CopyEnd::Kind::FailedToStart;
        how.startError = process->errorString();
        endFailed(how);
    }, Qt::QueuedConnection);

    running.start();
    limitTimer.start(limit.limitMs(report));
    // Info level for the input's length; -nostats keeps progress lines out;
    // -n: a file already at the copy's name is never overwritten.
    process->start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-v"),
                            QStringLiteral("info"), QStringLiteral("-nostdin"), QStringLiteral("-n"),
                            QStringLiteral("-i"), clip, QStringLiteral("-vn"), QStringLiteral("-map"),
                            QStringLiteral("0:a:0"), QStringLiteral("-ac"), QString::number(format.channelCount()),
                            QStringLiteral("-ar"), QString::number(format.sampleRate()), QStringLiteral("-c:a"),
                            QStringLiteral("pcm_s16le"), wav});
}

void ClipTrackCopy::readReport()
{
    const bool inputWasRead = report.inputRead();
    report.add(process->readAllStandardError());
    if (!inputWasRead && report.inputRead() && !done)
        armLimit();
}

void ClipTrackCopy::armLimit()
{
    // The limit counts from the start, now that the clip's length is known.
    limitTimer.start(int(qMax<qint64>(0, limit.limitMs(report) - running.elapsed())));
}

void ClipTrackCopy::limitReached()
{
    // Whatever the process did while the event loop was held is taken in
    // first, its words and its end, without waiting; an end found so is
    // handled as it would have been.
    process->waitForFinished(0);
    if (done)
        return;
    const qint64 leftMs = limit.limitMs(report) - running.elapsed();
    if (leftMs > 0) {
        limitTimer.start(int(leftMs));  // the clip's length, heard only now, moved it on
        return;
    }
    CopyEnd how;
    how.kind = CopyEnd::Kind::TimedOut;
    how.limitMs = limit.limitMs(report);
    end(Result::TimedOut, copyFailureReason(how));
}

void ClipTrackCopy::endFailed(const CopyEnd& how)
{
    end(Result::Failed, copyFailureReason(how));
}

void ClipTrackCopy::end(Result result, const QString& reason)
{
    if (done)
        return;
    done = true;
    limitTimer.stop();
    if (process->state() != QProcess::NotRunning) {
        process->disconnect(this);
        process->kill();
        // The kill of a hung process is not waited for: it ends when the
        // system ends it, and its process object with this one.
    }
    if (result != Result::Ready)
        QFile::remove(wav);  // a part copy is no track
    emit ended(result, reason);
}
