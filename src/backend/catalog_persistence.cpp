// Loading and saving the four JSON files, and the rules for usable slides.
#include "catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <optional>

#include "backendconstants.h"
#include "store/jsonfile.h"
#include "store/jsonforms.h"
#include "store/savedfiles.h"
#include "store/savequeue.h"
#include "store/storagepaths.h"
#include "ownerthread.h"

namespace {

QJsonArray toJsonArray(const QList<SampleData>& records)
{
    QJsonArray array;
    for (const SampleData& record : records)
        array.append(sampleToJson(record));
    return array;
}

QJsonArray toJsonArray(const QList<SlideData>& records)
{
    QJsonArray array;
    for (const SlideData& record : records)
        array.append(slideToJson(record));
    return array;
}

// Each saver hands the writer a copy of the records as they are now (shared
// until the next edit changes them); the JSON is made on the writer's thread.
template <typename Record>
SaveQueue::Render renderOf(const QList<Record>& records)
{
    return [records] { return QJsonDocument(toJsonArray(records)); };
}

// The records of a JSON array file by position: each object element read by
// fromJson, anything else as nothing. Every loader starts here and decides on
// its own what it keeps and what takes the place of the rest.
template <typename Record>
QList<std::optional<Record>> readRecords(const QString& path, Record (*fromJson)(const QJsonObject&))
{
    QList<std::optional<Record>> records;
    for (const QJsonValue& value : readJsonDocument(path).array())
        records.append(value.isObject() ? std::optional<Record>(fromJson(value.toObject())) : std::nullopt);
    return records;
}

} // namespace

QString Catalog::savePath(const QString& fileName) const
{
    return QDir(layout.saveData()).absoluteFilePath(fileName);
}

void Catalog::loadAll()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    QDir().mkpath(layout.saveData());
    QDir().mkpath(layout.samples());
    QDir().mkpath(layout.content());

    loadSamples();
    loadSlides();
    loadQuickSlides();
}

// A stored file that loading may keep: inside the data folder and present.
bool Catalog::isUsableStoredFile(const QString& storedPath) const
{
    const QString path = absolutePath(storedPath);
    return !path.isEmpty() && layout.contains(path) && QFileInfo::exists(path);
}

// A sound file that loading may keep: as above, and a file, not a folder.
bool Catalog::isUsableSoundFile(const QString& storedPath) const
{
    return isUsableStoredFile(storedPath) && QFileInfo(absolutePath(storedPath)).isFile();
}

void Catalog::loadSamples()
{
    QList<SampleData> kept;
    for (const std::optional<SampleData>& sample : readRecords(savePath(SavedFiles::Samples), sampleFromJson)) {
        if (sample && isUsableSoundFile(sample->path))
            kept.append(*sample);
    }
    samples.reset(kept);

    QList<SampleData> fixed;
    for (int i = 0; i < FixedSample::Count; ++i) {
        SampleData sample;
        sample.name = QString::fromLatin1(FixedSampleNames[i]);
        sample.path = QStringLiteral("Samples/%1fixed-sample.mp3").arg(i + 1);
        fixed.append(sample);
    }
    const QList<std::optional<SampleData>> stored = readRecords(savePath(SavedFiles::FixedSamples), sampleFromJson);
    for (int j = 0; j < FixedSample::Count && j < stored.size(); ++j) {
        if (!stored.at(j))
            continue;
        const SampleData& s = *stored.at(j);
        SampleData& target = fixed[j];
        if (!s.name.isEmpty())
            target.name = s.name;
        if (isUsableSoundFile(s.path))
            target.path = s.path;
        target.duration = s.duration;
        target.volume = s.volume;
        target.stopSounds = s.stopSounds;
        target.color = s.color;
    }
    fixedSamples.reset(fixed);
}

void Catalog::loadSlides()
{
    QList<SlideData> kept;
    for (const std::optional<SlideData>& slide : readRecords(savePath(SavedFiles::Slides), slideFromJson)) {
        if (slide && isSlideValid(*slide))
            kept.append(*slide);
    }
    librarySlides.reset(kept);
}

void Catalog::loadQuickSlides()
{
    const QList<std::optional<SlideData>> stored = readRecords(savePath(SavedFiles::QuickSlides), slideFromJson);
    QList<SlideData> slotRecords;
    for (int i = 0; i < QuickSlideCount; ++i) {
        const std::optional<SlideData> slide = stored.value(i);
        slotRecords.append(slide && isSlideValid(*slide) ? *slide : SlideData());
    }
    quickSlides.reset(slotRecords);
}

// A file that cannot be written is skipped and the rest saved as ever; the
// operator must not believe it saved. The report arrives queued, once the
// edit that saved has written its own status, so the failure is what stays
// on the line.
void Catalog::connectSaves()
{
    const auto couldNotSave = [](const QString& path) {
        return QStringLiteral("Could not save %1.").arg(QFileInfo(path).fileName());
    };
    connect(&saves, &SaveQueue::saveFailed, this,
            [this, couldNotSave](const QString& path) { emit statusHeld(couldNotSave(path)); });
    connect(&saves, &SaveQueue::saved, this,
            [this, couldNotSave](const QString& path) { emit statusWithdrawn(couldNotSave(path)); });
}

void Catalog::saveFile(const QString& fileName, SaveQueue::Render render)
{
    saves.save(savePath(fileName), std::move(render));
}

void Catalog::saveSamples()
{
    saveFile(SavedFiles::Samples, renderOf(samples.items()));
    saveFile(SavedFiles::FixedSamples, renderOf(fixedSamples.items()));
}

void Catalog::saveSlides()
{
    saveFile(SavedFiles::Slides, renderOf(librarySlides.items()));
}

void Catalog::saveQuickSlides()
{
    saveFile(SavedFiles::QuickSlides, renderOf(quickSlides.items()));
}

void Catalog::saveAll()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    saveSamples();
    saveSlides();
    saveQuickSlides();
}

bool Catalog::isSlideValid(const SlideData& slide) const
{
    if (isDefaultSlide(slide))
        return true;
    if (slide.catalogPath.isEmpty())
        return false;
    const QString folder = absolutePath(slide.catalogPath);
    if (!layout.contains(folder) || !QFileInfo(folder).isDir())
        return false;
    if (!slide.folderName.isEmpty()
        && QFileInfo(QDir::cleanPath(folder)).fileName().compare(slide.folderName, Qt::CaseInsensitive) != 0)
        return false;
    for (const SlideData::Media& media : slide.media) {
        if (!isUsableStoredFile(media.path))
            return false;
    }
    if (!slide.sample.path.isEmpty() && !isUsableStoredFile(slide.sample.path))
        return false;
    for (const SlideData::Media& media : slide.media) {
        if (media.cue.enabled && !isUsableStoredFile(media.cue.sample.path))
            return false;
    }
    return true;
}

void Catalog::refreshAssignedSlides()
{
    const QList<SlideData>& library = librarySlides.items();
    for (int i = 0; i < quickSlides.rowCount(); ++i) {
        const SlideData slot = *quickSlides.at(i);
        if (isDefaultSlide(slot))
            continue;
        // Match only on non-empty values, so an empty name never matches an empty entry.
        const SlideData* match = nullptr;
        for (const SlideData& entry : library) {
            const bool samePath = !slot.catalogPath.isEmpty()
                && entry.catalogPath.compare(slot.catalogPath, Qt::CaseInsensitive) == 0;
            const bool sameName = !slot.folderName.isEmpty()
                && entry.folderName.compare(slot.folderName, Qt::CaseInsensitive) == 0;
            if (samePath || sameName) {
                match = &entry;
                break;
            }
        }
        quickSlides.replace(i, match && isSlideValid(*match) ? *match : SlideData());
    }
    emit quickSlotsChanged();
}
