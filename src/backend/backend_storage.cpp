// Stored paths and stored files, as the backend offers them.
#include "samplerbackend.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

#include "store/storagepaths.h"
#include "store/storelog.h"

// Resolution is left entirely to the layout. An empty result is what releaseStoredFiles and
// namedFiles treat as a path that names no file.
QString SamplerBackend::absolutePath(const QString& storedPath) const
{
    return layout.absolute(storedPath);
}

QString SamplerBackend::urlForPath(const QString& storedPath) const
{
    // The stored path is made absolute first, and mediaFileUrl turns that absolute path into the
    // URL.
    return mediaFileUrl(absolutePath(storedPath));
}

bool SamplerBackend::isVideoPath(const QString& path) const
{
    // Judged from the name alone. The stage code calls it both on media URLs and on stored paths.
    return isVideoFileName(path);
}

void SamplerBackend::releaseStoredFiles(const QStringList& storedPaths, const QString& ownerFolder) const
{
    std::optional<QSet<QString>> named;  // resolved once a file may go
    for (const QString& storedPath : storedPaths) {
        const QString path = absolutePath(storedPath);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        // A dangling symlink reports exists() as false, but isSymLink() keeps it from being
        // skipped as missing, so the link itself can still be deleted.
        if (!info.exists() && !info.isSymLink()) {
            qCInfo(lcStore) << "nothing to delete:" << storedPath << "was missing";
            continue;
        }
        // An empty ownerFolder keeps every file. Only files whose canonical location lies under
        // that folder may be removed.
        if (ownerFolder.isEmpty() || !isCanonicallyInside(ownerFolder, path)) {
            qCInfo(lcStore) << "kept" << storedPath << ": not inside the folder it belongs to";
            continue;
        }
        if (!named)
            named = namedFiles();
        // A dangling link has an empty canonical path, which namedFiles never holds, so it is not
        // kept on this ground.
        if (named->contains(info.canonicalFilePath())) {
            qCInfo(lcStore) << "kept" << storedPath << ": another record still names it";
            continue;
        }
        removeStoredFile(layout.root(), storedPath);
    }
}

// Quick slots hold copies of library slides, so the library speaks for them.
QSet<QString> SamplerBackend::namedFiles() const
{
    QSet<QString> absolutePaths;
    for (const SampleListModel* model : {&samples, &fixedSamples}) {
        for (const SampleData& sample : model->items())
            absolutePaths.insert(absolutePath(sample.path));
    }
    for (const SlideData& slide : librarySlides.items()) {
        for (const QString& stored : storedPathsOf(slide))
            absolutePaths.insert(absolutePath(stored));
    }
    // Each distinct path resolved once; a missing file names nothing.
    QSet<QString> canonicalPaths;
    for (const QString& path : std::as_const(absolutePaths)) {
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            canonicalPaths.insert(canonical);
    }
    return canonicalPaths;
}

QString SamplerBackend::uniqueSlideName() const
{
    QStringList folderNames;
    for (const SlideData& slide : librarySlides.items())
        folderNames.append(slide.folderName);
    return ::uniqueSlideName(layout.content(), folderNames);
}
