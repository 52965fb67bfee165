// Editing the user samples and the fixed samples' sounds.
#include "samplerbackend.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>

#include "backendconstants.h"
#include "filechooser.h"
#include "store/mediaimport.h"
#include "store/storagepaths.h"

// Copies a chosen sound into the folder and fills path and duration of the
// record; leaves the old file alone. Throws when the copy fails.
void SamplerBackend::importSoundInto(SampleData& record, const QString& chosen, const QString& folder,
                                     const QString& baseName, int index, const QString& rootFolder)
{
    // An empty root folder falls back to baseDir(). The record is written only after the copy
    // returns, so a throwing copy leaves path and duration as they were; the path is stored
    // relative to dataFolder.
    const QString copy = ::copyFileTo(rootFolder.isEmpty() ? baseDir() : rootFolder, chosen, folder, baseName, index);
    record.path = absoluteToStored(dataFolder, copy);
    record.duration = ::probeDuration(dataFolder, copy);
}

// Deletes the file the record used before an import, unless the import wrote
// over the same path. Called once the record names the new file.
void SamplerBackend::cleanupReplacedFile(const QString& oldStored, const QString& newStored,
                                         const QString& ownerFolder)
{
    const QString oldAbsolute = absolutePath(oldStored);
    // Nothing is released when there was no file before, or when both paths clean to the same
    // file, e.g. "s/./a.wav" and "s/a.wav".
    if (oldAbsolute.isEmpty() || QDir::cleanPath(oldAbsolute) == QDir::cleanPath(absolutePath(newStored)))
        return;
    releaseStoredFile(oldStored, ownerFolder);
}

void SamplerBackend::addSample()
{
    const QString chosen = fileChooser->openFile(QStringLiteral("Select a sample"), QLatin1String(AudioImportFilter));
    if (chosen.isEmpty())
        return;
    SampleData sample;
    try {
        // The index is the row the new sample will take, counted from 1: with 4 rows it is 5.
        importSoundInto(sample, chosen, samplesDir(), fileBaseNameForCopy(chosen), samples.rowCount() + 1);
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Sample add failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    // The row is built and appended only after the import succeeds, so a failed copy adds no row.
    sample.name = QFileInfo(chosen).completeBaseName();
    samples.append(sample);
    saveSamples();
    preloadSample(sample.path);
    setStatus(QStringLiteral("Sample added."));
}

void SamplerBackend::updateSample(int index, const QString& name, double volume, bool stopSounds, const QString& color)
{
    SampleData* sample = samples.at(index);
    if (!sample)
        return;
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        sample->name = trimmed;
    // Out-of-range volumes are clamped: 1.4 becomes 1.0, -0.2 becomes 0.0. A blank name or an
    // unparsable color keeps the old value.
    sample->volume = qBound(0.0, volume, 1.0);
    sample->stopSounds = stopSounds;
    const QColor parsed = QColor::fromString(color);
    if (parsed.isValid())
        sample->color = parsed;
    samples.notifyChanged(index);
    saveSamples();
}

void SamplerBackend::changeSampleFile(int index)
{
    QStringList files;
    // The row as it is after the dialog, with its playing flag as it is now.
    SampleData* sample = chooseFilesFor([&] { return samples.at(index); }, QStringLiteral("Choose replacement"),
                                        AudioImportFilter, false, files);
    if (!sample)
        return;
    const QString chosen = files.first();
    // The import works on a copy, so a failed import leaves the row untouched.
    SampleData updated = *sample;
    const QString old = updated.path;
    // The last five digits of the millisecond clock: a reading ending in 1234567 gives 34567,
    // passed as the copy's index.
    const int tag = int(QDateTime::currentMSecsSinceEpoch() % 100000);
    try {
        importSoundInto(updated, chosen, samplesDir(), fileBaseNameForCopy(chosen), tag);
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Sample replace failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    // The row keeps its name unless that name is blank.
    if (updated.name.trimmed().isEmpty())
        updated.name = QFileInfo(chosen).completeBaseName();
    *sample = updated;
    // The old file is released before the model and the saved file learn of the change.
    cleanupReplacedFile(old, updated.path, samplesDir());
    samples.notifyChanged(index);
    saveSamples();
    preloadSample(updated.path);
    setStatus(QStringLiteral("Sample file replaced."));
}

void SamplerBackend::deleteSample(int index)
{
    const SampleData* sample = samples.at(index);
    if (!sample)
        return;
    const QString path = sample->path;
    // Sounds playing from the row are stopped while the row still exists; rows after it are
    // renumbered only once it is gone.
    removeActiveFor(&samples, index);
    samples.removeAt(index);
    releaseStoredFile(path, samplesDir());
    reindexActiveRowsAfterRemoval(&samples, index);
    saveSamples();
}

void SamplerBackend::moveSample(int from, int to)
{
    // Either index out of range, or both the same, changes nothing.
    if (!samples.at(from) || !samples.at(to) || from == to)
        return;
    samples.moveItem(from, to);
    // Playing rows are renumbered so they follow the items they belong to after the move.
    reindexActiveRowsAfterMove(&samples, from, to);
    saveSamples();
}

void SamplerBackend::replaceFixedSample(int index)
{
    QStringList files;
    SampleData* fixed = chooseFilesFor([&] { return fixedSamples.at(index); }, QStringLiteral("Choose fixed cue"),
                                       AudioImportFilter, false, files);
    if (!fixed)
        return;
    const QString chosen = files.first();
    SampleData updated = *fixed;
    const QString old = updated.path;
    try {
        // The base name depends only on the index (index 2 gives "3fixed-sample", with index 0),
        // so a replacement may land on the old path, which the cleanup then leaves alone.
        importSoundInto(updated, chosen, samplesDir(), QString::number(index + 1) + QStringLiteral("fixed-sample"), 0);
    } catch (const std::exception& error) {
        setStatus(QStringLiteral("Cue replace failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    // A fixed sample always takes its fixed name, whatever the chosen file is called.
    updated.name = QString::fromLatin1(FixedSampleNames[index]);
    *fixed = updated;
    cleanupReplacedFile(old, updated.path, samplesDir());
    fixedSamples.notifyChanged(index);
    saveSamples();
    preloadSample(updated.path);
    setStatus(QStringLiteral("Cue replaced."));
}
