/*
 * Converts between stored and absolute paths, tests whether a path lies in the data folder, and
 * picks free names for copied files and new slide folders. Every input first goes through
 * normalizedRelative, so "\" and native separators become "/" and outer white space is dropped.
 * Containment rests on isBelow, which matches only at a "/" boundary and uses the platform's
 * letter case. removeStoredFile combines the textual and canonical tests before it deletes.
 */
#include "storagepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Windows file systems ignore letter case; elsewhere "/x/APP" is not "/x/app".
constexpr Qt::CaseSensitivity PathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

bool isBlank(const QString& text)
{
    // A path of only spaces counts as no path.
    return text.trimmed().isEmpty();
}

// cleanPath below cleanFolder, at a "/" boundary; the folder itself is not inside.
bool isBelow(const QString& cleanFolder, const QString& cleanPath)
{
    // With folder "/data", "/data2/x" fails because the prefix is "/data/", and "/data" itself
    // fails on length. A root of "/" is used as it is.
    const QString prefix = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    return cleanPath.size() > prefix.size() && cleanPath.startsWith(prefix, PathCase);
}

// The folder holds an entry of that name (a dangling link counts too).
bool isNameTaken(const QDir& folder, const QString& name)
{
    const QFileInfo info(folder.filePath(name));
    // QFileInfo::exists follows links, so a dangling link reports false; isSymLink still catches
    // it.
    return info.exists() || info.isSymLink();
}

} // namespace

QString normalizedRelative(const QString& text)
{
    QString result = QDir::fromNativeSeparators(text);
    // Stored paths written on Windows carry backslashes; read them anywhere.
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result.trimmed();
}

QString storedToAbsolute(const QString& dataFolder, const QString& storedPath)
{
    if (isBlank(storedPath))
        return {};
    const QString normalized = normalizedRelative(storedPath);
    // Absolute stored paths name files outside the data folder; they come back cleaned.
    if (QFileInfo(normalized).isAbsolute())
        return QDir::cleanPath(normalized);
    // A relative path is joined to the folder without cleaning, so ".." segments stay in the
    // result.
    return dataFolder + QLatin1Char('/') + normalized;
}

QString absoluteToStored(const QString& dataFolder, const QString& path)
{
    if (isBlank(path))
        return {};
    const QString cleanPath = QDir::cleanPath(normalizedRelative(path));
    const QString cleanFolder = QDir::cleanPath(dataFolder);
    if (isBelow(cleanFolder, cleanPath))
        return normalizedRelative(cleanPath.mid(cleanFolder.size() + (cleanFolder.endsWith(QLatin1Char('/')) ? 0 : 1)));
    return normalizedRelative(cleanPath);
}

bool isInsideDataFolder(const QString& dataFolder, const QString& path)
{
    if (isBlank(path))
        return false;
    const QString normalized = normalizedRelative(path);
    const QString joined = QFileInfo(normalized).isAbsolute()
        ? normalized : dataFolder + QLatin1Char('/') + normalized;
    // Both sides are cleaned here, so "Samples/../../x" resolves above the folder and fails.
    return isBelow(QDir::cleanPath(dataFolder), QDir::cleanPath(joined));
}

bool isCanonicallyInside(const QString& folder, const QString& path)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so a path that does not exist is never
    // inside.
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    return isBelow(canonicalFolder, canonicalPath);
}

void removeStoredFile(const QString& dataFolder, const QString& storedPath)
{
    const QString path = storedToAbsolute(dataFolder, storedPath);
    if (path.isEmpty() || !isInsideDataFolder(dataFolder, path))
        return;
    // Resolve links: a link inside may point at a file outside.
    if (!isCanonicallyInside(dataFolder, path) || !QFileInfo(path).isFile())
        return;
    QFile::remove(path);
}

bool isVideoFileName(const QString& path)
{
    static const QStringList videoSuffixes = {
        QStringLiteral("mp4"), QStringLiteral("avi"), QStringLiteral("wmv"), QStringLiteral("mov"),
        QStringLiteral("m4v"), QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("flv"),
    };
    // QFileInfo::suffix takes the text after the last dot, so "a.tar.MP4" gives "mp4".
    return videoSuffixes.contains(QFileInfo(path).suffix().toLower());
}

QString fileBaseNameForCopy(const QString& path)
{
    // The complete base name keeps inner dots: "a.b.wav" gives "a.b".
    const QString base = QFileInfo(path).completeBaseName();
    return isBlank(base) ? QStringLiteral("file") : base;
}

QString cleanFolderName(const QString& name)
{
    static const QRegularExpression unsafeRuns(QStringLiteral("[\\\\/:*?\"<>|\\s]+"));
    static const QRegularExpression underscoreRuns(QStringLiteral("_+"));
    QString result = name.trimmed();
    // Each run of path separators, wildcards, quotes, angle brackets, pipes or white space becomes
    // one underscore. For example, "My  Slide:1" becomes "My_Slide_1".
    result.replace(unsafeRuns, QStringLiteral("_"));
    result.replace(underscoreRuns, QStringLiteral("_"));
    result = result.trimmed();
    // "." and ".." would name the current or parent folder, so they are replaced.
    if (result == QLatin1String(".") || result == QLatin1String(".."))
        return QStringLiteral("Slide");
    return result;
}

QString mediaFileUrl(const QString& path)
{
    if (isBlank(path))
        return QString();
    const QFileInfo info(path);
    // Links are followed: a link to a folder is rejected, while a missing file passes through.
    if (info.exists() && !info.isFile())
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QString uniqueFileName(const QString& targetFolder, const QString& baseName, const QString& suffix, int index)
{
    QString base = cleanFolderName(baseName);
    if (base.isEmpty())
        base = QStringLiteral("file");
    const QString extension = suffix.startsWith(QLatin1Char('.')) ? suffix : QLatin1Char('.') + suffix;
    const QDir folder(targetFolder);
    // With base "song", suffix "wav" and index 0, the first try is "song.wav". If that is taken,
    // the loop tries "song-0-1.wav", "song-0-2.wav" and so on. Index 2 starts at "song-2.wav" and
    // then tries "song-2-1.wav".
    QString candidate = index <= 0 ? base + extension
                                   : base + QLatin1Char('-') + QString::number(index) + extension;
    for (int counter = 1; isNameTaken(folder, candidate); ++counter) {
        candidate = base + QLatin1Char('-') + QString::number(index) + QLatin1Char('-')
            + QString::number(counter) + extension;
    }
    return candidate;
}

QString uniqueSlideName(const QString& contentFolder, const QStringList& slideFolderNames)
{
    const QDir folder(contentFolder);
    // With 3 library slides the first try is "NewSlide_4". The loop only ends by returning a name
    // that neither the folder nor the list (letter case ignored) already holds.
    for (qsizetype n = slideFolderNames.size() + 1;; ++n) {
        const QString candidate = QStringLiteral("NewSlide_") + QString::number(n);
        if (!isNameTaken(folder, candidate) && !slideFolderNames.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}
