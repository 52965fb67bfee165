// The catalog's construction, and the files its records name.
#include "catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

#include "store/storagepaths.h"
#include "store/storelog.h"

// nativeFileChooser is a member, so when chooser is null the dialogs come from an object this
// Catalog owns.
Catalog::Catalog(const StorageLayout& layout, FileChooser* chooser, QObject* parent)
    : QObject(parent)
    , layout(layout)
    , saves(this)
    , fileChooser(chooser ? chooser : &nativeFileChooser)
{
    saves.setObjectName(QStringLiteral("saves"));
    // Connected before any save is queued, so no saveFailed or saved report from the first save is
    // missed.
    connectSaves();
    quickSlides.setLayout(layout);
    librarySlides.setLayout(layout);
}

void Catalog::releaseStoredFiles(const QStringList& storedPaths, const QString& ownerFolder) const
{
    std::optional<QSet<QString>> named;  // resolved once a file may go
    for (const QString& storedPath : storedPaths) {
        const QString path = absolutePath(storedPath);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        // Missing files are skipped, but a dangling symlink still counts as present and goes on to
        // the later checks.
        if (!info.exists() && !info.isSymLink()) {
            qCInfo(lcStore) << "nothing to delete:" << storedPath << "was missing";
            continue;
        }
        // With an empty ownerFolder every file is kept.
        if (ownerFolder.isEmpty() || !isCanonicallyInside(ownerFolder, path)) {
            qCInfo(lcStore) << "kept" << storedPath << ": not inside the folder it belongs to";
            continue;
        }
        // The records are scanned only after a file has passed both checks above. A call whose
        // files are all missing or lie outside ownerFolder scans nothing.
        if (!named)
            named = namedFiles();
        if (named->contains(info.canonicalFilePath())) {
            qCInfo(lcStore) << "kept" << storedPath << ": another record still names it";
            continue;
        }
        removeStoredFile(layout.root(), storedPath);
    }
}

// Quick slots hold copies of library slides, so the library speaks for them.
QSet<QString> Catalog::namedFiles() const
{
    QSet<QString> absolutePaths;
    // Fixed samples count too, so a file whose canonical path matches one of theirs is kept when a
    // user sample or slide lets it go.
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

QString Catalog::uniqueSlideName() const
{
    QStringList folderNames;
    for (const SlideData& slide : librarySlides.items())
        folderNames.append(slide.folderName);
    // The folder names of every library slide go to the free function along with the content
    // folder.
    return ::uniqueSlideName(layout.content(), folderNames);
}
