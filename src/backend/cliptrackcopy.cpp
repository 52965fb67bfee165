#include "cliptrackcopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "backendlog.h"
#include "wavcut.h"

namespace {

// A process still running is killed and let go, never waited for: a
// killed process may take seconds to end on a busy machine (a hung one
// longer), and destroying its process object would wait for it. The object
// goes by itself once its process has ended, so the pointer to it is
// cleared: nothing here may touch it again.
void stopRunning(QProcess*& process, QObject* listener)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->disconnect(listener);
    process->kill();
    process->setParent(nullptr);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process = nullptr;
}

// Kills a process still running and gives it a moment to end; one that
// outlives the moment is let go.
void killWithin(QProcess*& process, QObject* listener, int ms)
{
    if (process && process->state() != QProcess::NotRunning) {
        process->disconnect(listener);
        process->kill();
        process->waitForFinished(ms);
    }
    stopRunning(process, listener);
}

} // namespace

ClipTrackCopy::ClipTrackCopy(const QString& ffmpeg, const QString& ffprobe, const QString& clip, const QString& wav,
                             const QAudioFormat& format, const ClipCopyLimit& limit, QObject* parent)
    : QObject(parent)
    , ffmpeg(ffmpeg)
    , ffprobe(ffprobe)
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
    // The run's folder goes next: a moment is given for the kill to take, so
    // that no copy still writes there.
    killWithin(process, this, 1000);
    killWithin(probe, this, 1000);
}

void ClipTrackCopy::start()
{
    startCopy();
    if (!ffprobe.isEmpty())
        startProbe();
}

void ClipTrackCopy::startCopy()
{
    process = new QProcess(this);
    connect(process, &QProcess::readyReadStandardError, this, &ClipTrackCopy::readReport);
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readReport();
        if (status == QProcess::NormalExit && code == 0) {
            // An empty track copies to a header alone.
            if (QFileInfo(wav).size() <= 44) {
                end(Result::NoSoundTrack);
                return;
            }
            copied = true;
            if (!probing)
                endReady();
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
    // At the engine's rate and channel count; info level for the input's
    // length; -nostats keeps progress lines out; -n: a file already at the
    // copy's name is never overwritten.
    process->start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-v"),
                            QStringLiteral("info"), QStringLiteral("-nostdin"), QStringLiteral("-n"),
                            QStringLiteral("-i"), clip, QStringLiteral("-vn"), QStringLiteral("-map"),
                            QStringLiteral("0:a:0"), QStringLiteral("-ac"), QString::number(format.channelCount()),
                            QStringLiteral("-ar"), QString::number(format.sampleRate()), QStringLiteral("-c:a"),
                            QStringLiteral("pcm_s16le"), wav});
}

void ClipTrackCopy::startProbe()
{
    probing = true;
    probe = new QProcess(this);
    probe->setStandardErrorFile(QProcess::nullDevice());  // never read
    connect(probe, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const bool answered = status == QProcess::NormalExit && code == 0;
        probeEnded(answered ? parseStatedLengthUs(probe->readAllStandardOutput()) : std::nullopt);
    });
    connect(probe, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            probeEnded(std::nullopt);
    }, Qt::QueuedConnection);
    // The same track as the copy's.
    probe->start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                           QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=duration"),
                           QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"), clip});
}

void ClipTrackCopy::probeEnded(std::optional<qint64> stated)
{
    if (!probing || done)
        return;
    probing = false;
    statedUs = stated;
    if (copied)
        endReady();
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
    // Whatever the processes did while the event loop was held is taken in
    // first, their words and their ends, without waiting; an end found so
    // is handled as it would have been.
    process->waitForFinished(0);
    if (probing && !done)  // (once done, a probe still running is let go)
        probe->waitForFinished(0);
    if (done)
        return;
    if (copied) {
        qCInfo(lcAudio).noquote() << "the length of the sound track of" << clip
                                  << "could not be read in time: it is copied whole";
        stopRunning(probe, this);
        probing = false;
        endReady();
        return;
    }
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

void ClipTrackCopy::endReady()
{
    if (statedUs) {
        // Rounded up to a whole frame, so that nothing stated is cut.
        const qint64 rate = format.sampleRate();
        const qint64 frames = (*statedUs * rate + 999999) / 1000000;
        if (!cutWavAt(wav, frames))
            qCInfo(lcAudio).noquote() << "the copy of the sound track of" << clip << "could not be cut: it plays whole";
    }
    end(Result::Ready);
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
    stopRunning(process, this);
    stopRunning(probe, this);
    if (result != Result::Ready)
        QFile::remove(wav);  // a part copy is no track
    emit ended(result, reason);
}
