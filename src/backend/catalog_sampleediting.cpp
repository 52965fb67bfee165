// Editing the user samples and the fixed samples' sounds.
#include "catalog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <exception>
#include <functional>

#include "backendconstants.h"
#include "filechooser.h"
#include "store/mediaimport.h"
#include "store/storagepaths.h"
#include "ownerthread.h"

// Copies a chosen sound into the folder and fills path and duration of the
// record; leaves the old file alone. Throws when the copy fails.
void Catalog::importSoundInto(SampleData& record, const QString& chosen, const QString& folder,
                                     const QString& baseName, int index, const QString& rootFolder)
{
    const QString copy =
        ::copyFileTo(rootFolder.isEmpty() ? layout.root() : rootFolder, chosen, folder, baseName, index);
    record.path = layout.stored(copy);
    record.duration = ::probeDuration(layout.root(), copy);
}

// Deletes the file the record used before an import, unless the import wrote
// over the same path. Called once the record names the new file.
void Catalog::cleanupReplacedFile(const QString& oldStored, const QString& newStored,
                                         const QString& ownerFolder)
{
    const QString oldAbsolute = absolutePath(oldStored);
    if (oldAbsolute.isEmpty() || QDir::cleanPath(oldAbsolute) == QDir::cleanPath(absolutePath(newStored)))
        return;
    releaseStoredFiles({oldStored}, ownerFolder);
}

void Catalog::addSample()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const QString chosen = fileChooser->openFile(QStringLiteral("Select a sample"), QLatin1String(AudioImportFilter));
    if (chosen.isEmpty())
        return;
    SampleData sample;
    try {
        importSoundInto(sample, chosen, layout.samples(), fileBaseNameForCopy(chosen), samples.rowCount() + 1);
    } catch (const std::exception& error) {
        emit statusReported(QStringLiteral("Sample add failed: ") + QString::fromUtf8(error.what()));
        return;
    }
    sample.name = QFileInfo(chosen).completeBaseName();
    samples.append(sample);
    saveSamples();
    emit soundImported(sample.path);
    emit statusReported(QStringLiteral("Sample added."));
}

void Catalog::updateSample(int index, const QString& name, double volume, bool stopSounds, const QString& color)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    SampleData* sample = samples.at(index);
    if (!sample)
        return;
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        sample->name = trimmed;
    sample->volume = qBound(0.0, volume, 1.0);
    sample->stopSounds = stopSounds;
    const QColor parsed = QColor::fromString(color);
    if (parsed.isValid())
        sample->color = parsed;
    samples.notifyChanged(index);
    saveSamples();
}

// The shared steps of giving a sample row a new sound: ask, copy the chosen
// file into "Samples" under the name `baseName` gives it, let `finish` adjust
// the record, then the old file goes (where it may), the row is saved and its
// sound preloaded. The row is taken as it is after the dialog, with its
// playing flag as it is now. False when cancelled, gone or failed (reported
// after failurePrefix).
bool Catalog::replaceSampleSound(SampleListModel& model, int index, const QString& title,
                                        const std::function<QString(const QString&)>& baseName, int tag,
                                        const QString& failurePrefix,
                                        const std::function<void(SampleData&, const QString&)>& finish)
{
    QStringList files;
    SampleData* row = chooseFilesFor([&] { return model.at(index); }, title, AudioImportFilter, false, files);
    if (!row)
        return false;
    const QString chosen = files.first();
    SampleData updated = *row;
    const QString old = updated.path;
    try {
        importSoundInto(updated, chosen, layout.samples(), baseName(chosen), tag);
    } catch (const std::exception& error) {
        emit statusReported(failurePrefix + QString::fromUtf8(error.what()));
        return false;
    }
    finish(updated, chosen);
    *row = updated;
    cleanupReplacedFile(old, updated.path, layout.samples());
    model.notifyChanged(index);
    saveSamples();
    emit soundImported(updated.path);
    return true;
}

void Catalog::changeSampleFile(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const int tag = int(QDateTime::currentMSecsSinceEpoch() % 100000);
    const bool replaced = replaceSampleSound(
        samples, index, QStringLiteral("Choose replacement"), fileBaseNameForCopy, tag,
        QStringLiteral("Sample replace failed: "), [](SampleData& sample, const QString& chosen) {
            if (sample.name.trimmed().isEmpty())
                sample.name = QFileInfo(chosen).completeBaseName();
        });
    if (replaced)
        emit statusReported(QStringLiteral("Sample file replaced."));
}

void Catalog::deleteSample(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const SampleData* sample = samples.at(index);
    if (!sample)
        return;
    const QString path = sample->path;
    emit sampleDeleting(index);
    samples.removeAt(index);
    releaseStoredFiles({path}, layout.samples());
    saveSamples();
}

void Catalog::moveSample(int from, int to)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!samples.at(from) || !samples.at(to) || from == to)
        return;
    samples.moveItem(from, to);
    saveSamples();
}

void Catalog::replaceFixedSample(int index)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const QString baseName = QString::number(index + 1) + QStringLiteral("fixed-sample");
    const bool replaced = replaceSampleSound(
        fixedSamples, index, QStringLiteral("Choose fixed cue"), [&](const QString&) { return baseName; }, 0,
        QStringLiteral("Cue replace failed: "),
        [&](SampleData& fixed, const QString&) { fixed.name = QString::fromLatin1(FixedSampleNames[index]); });
    if (replaced)
        emit statusReported(QStringLiteral("Cue replaced."));
}
