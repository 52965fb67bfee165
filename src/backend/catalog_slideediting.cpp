// Editing the slide library, its media and cues, and the quick slots.
#include "catalog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <exception>

#include "backendconstants.h"
#include "filechooser.h"
#include "store/mediaimport.h"
#include "store/storagepaths.h"
#include "ownerthread.h"

namespace {

// The last part of a path, used to carry each media file's name over into a renamed slide folder.
QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// A slide's own folder: a real folder (not a link) canonically below "Content".
// Only such a folder is ever renamed or removed, whatever a hand-edited
// catalog path says.
bool Catalog::isOwnSlideFolder(const QString& folder) const
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && !info.isSymLink() && isCanonicallyInside(layout.content(), folder);
}

// The slide's folder as an absolute path when it passes isOwnSlideFolder, else an empty string; it
// is passed as the owner folder when a slide's files are released.
QString Catalog::ownSlideFolder(const SlideData& slide) const
{
    const QString folder = absolutePath(slide.catalogPath);
    return isOwnSlideFolder(folder) ? folder : QString();
}

// Every change of the library ends alike: quick slots follow, both files saved.
void Catalog::libraryChanged()
{
    refreshAssignedSlides();
    saveSlides();
    saveQuickSlides();
}

// An edit of a slide drops its older slide-level cue: no media carries it,
// and the file has no place for it.
void Catalog::librarySlideChanged(int index)
{
    // The cue is cleared before notifyChanged so views see the slide without it; notifying and
    // saving still run when the index names no slide.
    if (SlideData* slide = librarySlides.at(index))
        slide->sample = SampleData();
    librarySlides.notifyChanged(index);
    libraryChanged();
}

void Catalog::assignQuickSlide(int quickIndex, int libraryIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = librarySlides.at(libraryIndex);
    // Checks both sides: the library row must exist, and quickIndex must lie in
    // 0..QuickSlideCount-1 with a row present in the quick slot model.
    if (!slide || quickIndex < 0 || quickIndex >= QuickSlideCount || !quickSlides.at(quickIndex))
        return;
    quickSlides.replace(quickIndex, *slide);
    emit quickSlotsChanged();
    saveQuickSlides();
}

void Catalog::clearQuickSlide(int quickIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (quickIndex < 0 || quickIndex >= QuickSlideCount || !quickSlides.at(quickIndex))
        return;
    // The slot is replaced by an empty SlideData rather than removed, so it stays in place,
    // emptied.
    quickSlides.replace(quickIndex, SlideData());
    emit quickSlotsChanged();
    saveQuickSlides();
}

void Catalog::createLibrarySlide()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const QString name = uniqueSlideName();
    // The folder is made on disk before the row exists, so a failed mkpath leaves the library
    // unchanged.
    if (!QDir().mkpath(layout.slideFolder(name))) {
        emit statusReported(QStringLiteral("Could not create slide folder."));
        return;
    }
    SlideData slide;
    slide.folderName = name;
    slide.catalogPath = StorageLayout::slideFolderStored(name);
    librarySlides.append(slide);
    // Only the library is saved: a new slide sits in no quick slot yet.
    saveSlides();
}

void Catalog::updateLibrarySlide(int index, const QString& folderName, const QString& type)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SlideData* found = librarySlides.at(index);
    if (!found)
        return;
    // Works on a copy so that a refused or failed rename returns with the row untouched.
    SlideData slide = *found;
    QString name = cleanFolderName(folderName);
    if (name.isEmpty())
        name = QStringLiteral("Slide");
    const QString old = slide.catalogPath;
    QString target = StorageLayout::slideFolderStored(name);

    // Folder work happens only when the stored path changes; a slide with no path simply takes the
    // target.
    if (!old.isEmpty() && old != target) {
        QString candidate = target;
        // Adds underscores until no folder holds the name, stopping at the slide's own old path.
        // Example: old path "…/Intro_", new name "Intro", and another slide owns "…/Intro": the
        // candidate becomes "…/Intro_", equals old, so nothing is renamed.
        while (QFileInfo(absolutePath(candidate)).isDir() && candidate != old)
            candidate += QLatin1Char('_');
        target = candidate;
        // folderName follows the chosen candidate, underscores included, so it matches the folder
        // on disk.
        name = fileNameOf(candidate);
        const QString oldFolder = absolutePath(old);
        // A missing old folder is no error; the row just takes the new path. An old folder that is
        // not the slide's own refuses the whole edit.
        if (candidate != old && QFileInfo(oldFolder).isDir()) {
            if (!isOwnSlideFolder(oldFolder) || !QDir().rename(oldFolder, absolutePath(candidate))) {
                emit statusReported(QStringLiteral("Could not rename slide folder."));
                return;
            }
        }
    }

    slide.folderName = name;
    const QString trimmedType = type.trimmed();
    slide.type = trimmedType.isEmpty() ? QStringLiteral("Default") : trimmedType;
    slide.catalogPath = target;
    // Media paths, and the cue path only when the cue is enabled, are rebuilt from the target plus
    // each file's name to follow the moved folder.
    for (SlideData::Media& media : slide.media) {
        media.path = target + QLatin1Char('/') + fileNameOf(media.path);
        if (media.cue.enabled)
            media.cue.sample.path = target + QLatin1Char('/') + fileNameOf(media.cue.sample.path);
    }
    *found = slide;
    // Saves through librarySlideChanged, which also drops the slide-level cue.
    librarySlideChanged(index);
}

void Catalog::deleteLibrarySlide(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = librarySlides.at(index);
    if (!slide)
        return;
    const QString folder = absolutePath(slide->catalogPath);
    // Only the slide's own folder is deleted from disk; the row goes either way.
    if (isOwnSlideFolder(folder))
        QDir(folder).removeRecursively();
    librarySlides.removeAt(index);
    libraryChanged();
}

void Catalog::addMediaToLibrarySlide(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    QStringList chosen;
    SlideData* slide = chooseFilesFor([&] { return librarySlides.at(index); }, QStringLiteral("Choose slide media"),
                                      MediaImportFilter, true, chosen);
    if (!slide)
        return;
    // The copy creates the folder, and only strictly below "Content": a
    // hand-edited catalog path naming another folder takes no imports.
    const QString folder = absolutePath(slide->catalogPath);

    // Numbering continues after the existing media: with 2 media, the first new copy gets 3.
    int next = int(slide->media.size()) + 1;
    QStringList copies;
    QStringList newMedia;
    try {
        for (const QString& file : chosen) {
            const QString copy = ::copyFileTo(layout.content(), file, folder, fileBaseNameForCopy(file), next++);
            copies.append(QDir::cleanPath(copy));
            newMedia.append(layout.stored(copy));
        }
    } catch (const std::exception& error) {
        // Copies made before the failure are removed, so either every chosen file joins the slide
        // or none does.
        for (const QString& copy : std::as_const(copies))
            QFile::remove(copy);
        emit statusReported(QStringLiteral("Slide media update failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    // Media are appended only once every copy has succeeded.
    for (const QString& media : std::as_const(newMedia))
        slide->media.append(SlideData::Media{media, {}});
    librarySlideChanged(index);
    emit statusReported(QStringLiteral("Slide media added."));
}

// The slide at slideIndex when mediaIndex names one of its media; null otherwise.
SlideData* Catalog::librarySlideWithMedia(int slideIndex, int mediaIndex)
{
    SlideData* slide = librarySlides.at(slideIndex);
    // mediaIndex must lie in 0..media.size()-1.
    if (!slide || mediaIndex < 0 || mediaIndex >= slide->media.size())
        return nullptr;
    return slide;
}

void Catalog::moveLibrarySlideMedia(int slideIndex, int from, int to)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SlideData* slide = librarySlideWithMedia(slideIndex, from);
    // The target index gets its own bounds check, since librarySlideWithMedia only checks `from`.
    if (!slide || to < 0 || to >= slide->media.size() || from == to)
        return;
    slide->media.move(from, to);
    librarySlideChanged(slideIndex);
}

void Catalog::deleteLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SlideData* slide = librarySlideWithMedia(slideIndex, mediaIndex);
    if (!slide)
        return;
    // The media leaves the list before its files are released; an enabled cue's sound goes with
    // it.
    const SlideData::Media media = slide->media.takeAt(mediaIndex);
    QStringList released{media.path};
    if (media.cue.enabled)
        released.append(media.cue.sample.path);
    releaseStoredFiles(released, ownSlideFolder(*slide));
    librarySlideChanged(slideIndex);
    emit statusReported(QStringLiteral("Slide media removed."));
}

void Catalog::setLibrarySlideMediaRepeats(int slideIndex, int mediaIndex, bool repeats)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SlideData* slide = librarySlideWithMedia(slideIndex, mediaIndex);
    if (!slide)
        return;
    // Only a video can loop.
    if (!isVideoFileName(slide->media.at(mediaIndex).path))
        repeats = false;
    // The repeat flag lives in the media's cue, so it is kept whether or not a cue sound is
    // enabled.
    SlideData::MediaCue& cue = slide->media[mediaIndex].cue;
    // An unchanged value returns with no save and no signals; a non-video asked to repeat ends
    // here once it is already off.
    if (cue.repeats == repeats)
        return;
    cue.repeats = repeats;
    librarySlideChanged(slideIndex);
    emit mediaRepeatsChanged();
    emit statusReported(repeats ? QStringLiteral("Video repeat enabled.") : QStringLiteral("Video repeat disabled."));
}

void Catalog::addSampleToLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    QStringList files;
    SlideData* slide = chooseFilesFor([&] { return librarySlideWithMedia(slideIndex, mediaIndex); },
                                      QStringLiteral("Choose slide sample"), AudioImportFilter, false, files);
    if (!slide)
        return;
    const QString chosen = files.first();
    // As for media: only strictly below "Content".
    const QString folder = absolutePath(slide->catalogPath);
    SlideData::MediaCue& cue = slide->media[mediaIndex].cue;
    // Only an enabled cue has a file to replace; otherwise there is nothing old to clean up.
    const QString old = cue.enabled ? cue.sample.path : QString();
    SampleData sound;
    sound.name = QFileInfo(chosen).completeBaseName();
    try {
        // Named after the media file: media "intro.mp4" at index 0 gives base "intro-cue" with
        // number 1.
        const QString base = QFileInfo(slide->media.at(mediaIndex).path).completeBaseName() + QStringLiteral("-cue");
        importSoundInto(sound, chosen, folder, base, mediaIndex + 1, layout.content());
    } catch (const std::exception& error) {
        emit statusReported(QStringLiteral("Media cue update failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    // The cue names the new file before cleanupReplacedFile runs, as it requires; a copy that
    // landed on the old path is not deleted.
    cue.sample = sound;
    cue.enabled = true;
    cleanupReplacedFile(old, sound.path, ownSlideFolder(*slide));
    librarySlideChanged(slideIndex);
    emit soundImported(sound.path);
    emit statusReported(QStringLiteral("Media cue updated."));
}

void Catalog::clearSampleFromLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SlideData* slide = librarySlideWithMedia(slideIndex, mediaIndex);
    if (!slide)
        return;
    SlideData::MediaCue& cue = slide->media[mediaIndex].cue;
    if (!cue.enabled)
        return;
    const QString sound = cue.sample.path;
    // The repeat choice survives removing the cue sound; every other cue field is reset.
    const bool repeats = cue.repeats;
    cue = SlideData::MediaCue();
    cue.repeats = repeats;
    releaseStoredFiles({sound}, ownSlideFolder(*slide));
    librarySlideChanged(slideIndex);
    emit statusReported(QStringLiteral("Media cue removed."));
}

void Catalog::addSampleToLibrarySlide(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = librarySlides.at(index);
    if (!slide)
        return;
    // A slide-level cue has no place of its own, so it is attached to the first media's cue
    // instead.
    if (slide->media.isEmpty()) {
        emit statusReported(QStringLiteral("Add media before adding a cue."));
        return;
    }
    addSampleToLibrarySlideMedia(index, 0);
}

void Catalog::openLibraryFolder(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SlideData* slide = librarySlides.at(index);
    if (!slide)
        return;
    const QString folder = absolutePath(slide->catalogPath);
    // Opens only a folder that exists; an empty or stale path does nothing.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void Catalog::openDataFolder()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // Opens the storage root, whatever slide is selected.
    QDesktopServices::openUrl(QUrl::fromLocalFile(layout.root()));
}
