#include "mediaimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

#include "records.h"
#include "storagepaths.h"
#include "storelog.h"

QString copyFileTo(const QString& rootFolder, const QString& sourcePath,
                   const QString& targetFolder, const QString& baseName, int index)
{
    // Only a regular file is copied, links followed: reading a named pipe
    // waits for a writer that may never come, a device never ends or gives
    // nothing, and either would hold the thread.
    if (!QFileInfo(sourcePath).isFile()) {
        qCWarning(lcStore) << "copy refused:" << sourcePath << "is no regular file";
        throw std::runtime_error("file copy failed");
    }

    // Resolve the folder as a stored path would be, so the check and the copy
    // see the same folder: a blank or relative folder never means the working
    // directory, and nothing is written outside the root folder.
    const QString folder = QDir::cleanPath(storedToAbsolute(rootFolder, targetFolder));
    if (folder.isEmpty() || !isInsideDataFolder(rootFolder, folder)) {
        qCWarning(lcStore) << "copy refused: folder" << targetFolder << "is not below" << rootFolder;
        throw std::runtime_error("file copy failed");
    }

    // Links are followed only where they stay inside: the deepest folder that
    // exists already must lie in the root, or creating the rest would write
    // through a link to somewhere else.
    QDir().mkpath(rootFolder);
    QString existing = folder;
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QString canonicalRoot = QFileInfo(rootFolder).canonicalFilePath();
    if (canonicalRoot.isEmpty()
        || (QFileInfo(existing).canonicalFilePath() != canonicalRoot && !isCanonicallyInside(rootFolder, existing))) {
        qCWarning(lcStore) << "copy refused: folder" << folder << "leads out of" << rootFolder << "through a link";
        throw std::runtime_error("file copy failed");
    }

    QDir().mkpath(folder);  // a failure shows as a failed check or copy below
    if (!QFileInfo(folder).isDir() || !isCanonicallyInside(rootFolder, folder)) {
        qCWarning(lcStore) << "copy refused: folder" << folder << "is no real folder below" << rootFolder;
        throw std::runtime_error("file copy failed");
    }

    QString suffix = QFileInfo(sourcePath).suffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("dat");
    const QString target = QDir(folder).absoluteFilePath(uniqueFileName(folder, baseName, suffix, index));
    QFile source(sourcePath);
    if (!source.copy(target)) {
        qCWarning(lcStore) << "could not copy" << sourcePath << "to" << target << ":" << source.errorString();
        throw std::runtime_error("file copy failed");
    }
    return target;
}

QString bundledFfmpegTool(const QString& dataFolder, const QString& tool)
{
#ifdef Q_OS_WIN
    return QDir(dataFolder).filePath(QStringLiteral("ffmpeg/%1.exe").arg(tool));
#else
    return QDir(dataFolder).filePath(QStringLiteral("ffmpeg/%1").arg(tool));
#endif
}

QString ffmpegToolProgram(const QString& dataFolder, const QString& tool)
{
    const QString bundled = bundledFfmpegTool(dataFolder, tool);
    if (QFileInfo::exists(bundled))
        return bundled;
    return QStandardPaths::findExecutable(tool);
}

QString ffprobeProgram(const QString& dataFolder)
{
    return ffmpegToolProgram(dataFolder, QStringLiteral("ffprobe"));
}

double probeDuration(const QString& dataFolder, const QString& path, int timeoutMs)
{
    const QString program = ffprobeProgram(dataFolder);
    if (program.isEmpty())
        return 0.0;

    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());  // never read
    process.start(program, {QStringLiteral("-v"), QStringLiteral("error"),
                            QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"),
                            path});
    // Counts the start as well: the whole probe stays within the limit.
    if (!process.waitForFinished(timeoutMs)) {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(timeoutMs);
        }
        return 0.0;
    }

    bool ok = false;
    const double seconds = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    // "inf" and "nan" parse as numbers; they mean "unknown" like "N/A".
    return ok ? sanitizedDuration(seconds) : 0.0;
}
