// The data folder layout, stored paths and file imports, as the backend offers them.
#include "samplerbackend.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "store/mediaimport.h"
#include "store/storagepaths.h"
#include "store/storelog.h"

QString SamplerBackend::saveDir() const
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("SaveData"));
}

QString SamplerBackend::samplesDir() const
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("Samples"));
}

QString SamplerBackend::contentDir() const
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("Content"));
}

QString SamplerBackend::absolutePath(const QString& storedPath) const
{
    return storedToAbsolute(dataFolder, storedPath);
}

QString SamplerBackend::urlForPath(const QString& storedPath) const
{
    const QString path = absolutePath(storedPath);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

bool SamplerBackend::isVideoPath(const QString& path) const
{
    return isVideoFileName(path);
}

void SamplerBackend::releaseStoredFile(const QString& storedPath, const QString& ownerFolder) const
{
    const QString path = absolutePath(storedPath);
    if (path.isEmpty())
        return;
    if (ownerFolder.isEmpty() || !isCanonicallyInside(ownerFolder, path)) {
        qCInfo(lcStore) << "kept" << storedPath << ": not inside the folder it belongs to";
        return;
    }
    if (isNamedByARecord(path)) {
        qCInfo(lcStore) << "kept" << storedPath << ": another record still names it";
        return;
    }
    removeStoredFile(dataFolder, storedPath);
}

// Quick slots hold copies of library slides, so the library speaks for them.
bool SamplerBackend::isNamedByARecord(const QString& absolutePath) const
{
    const QString target = QFileInfo(absolutePath).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const auto names = [&](const QString& stored) {
        return !stored.isEmpty() && QFileInfo(this->absolutePath(stored)).canonicalFilePath() == target;
    };
    for (const SampleListModel* model : {&samples, &fixedSamples}) {
        for (const SampleData& sample : model->items()) {
            if (names(sample.path))
                return true;
        }
    }
    for (const SlideData& slide : librarySlides.items()) {
        for (const QString& stored : storedPathsOf(slide)) {
            if (names(stored))
                return true;
        }
    }
    return false;
}

QString SamplerBackend::uniqueSlideName() const
{
    QStringList folderNames;
    for (const SlideData& slide : librarySlides.items())
        folderNames.append(slide.folderName);
    return ::uniqueSlideName(contentDir(), folderNames);
}
