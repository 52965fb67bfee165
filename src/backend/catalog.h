#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "filechooser.h"
#include "store/records.h"
#include "store/samplelistmodel.h"
#include "store/savequeue.h"
#include "store/slidelistmodel.h"
#include "store/storagelayout.h"

// The content of the data folder as the operator edits it: the user
// samples, the four fixed samples, the slide library and the quick slots.
// It loads them at start, saves each file after every edit that changes it,
// holds the rules for usable slides, and imports and deletes their files.
// It plays nothing and shows nothing.
//
// Texts for the operator go out through statusReported, and through
// statusHeld what stays true until withdrawn. What the rest of the system
// must follow goes out by the other signals, each emitted at the moment the
// façade must act: a user sample about to be deleted (its sounds
// stop first), the quick slots changed (an open stage re-reads its slot), a
// sound imported (it can be decoded ahead), a media's loop flag changed.
//
// Thread: owned by the GUI thread, which makes every call; the save queue's
// failures arrive queued on it. It takes no lock.
class Catalog : public QObject {
    Q_OBJECT
public:
    // Stored paths resolve in `layout`. File dialogs are answered by
    // `chooser` (not owned; null: the native dialogs). The save queue is
    // the child named "saves".
    Catalog(const StorageLayout& layout, FileChooser* chooser, QObject* parent);

    SampleListModel* samplesModel() { return &samples; }
    SampleListModel* fixedSamplesModel() { return &fixedSamples; }
    SlideListModel* quickSlidesModel() { return &quickSlides; }
    SlideListModel* librarySlidesModel() { return &librarySlides; }

    // Creates the data folders when missing and fills the four models from
    // their files; called once, at start.
    void loadAll();
    void saveAll();

    void addSample();
    void updateSample(int index, const QString& name, double volume, bool stopSounds, const QString& color);
    void changeSampleFile(int index);
    void deleteSample(int index);
    void moveSample(int from, int to);
    void replaceFixedSample(int index);

    void assignQuickSlide(int quickIndex, int libraryIndex);
    void clearQuickSlide(int quickIndex);
    void createLibrarySlide();
    void updateLibrarySlide(int index, const QString& folderName, const QString& type);
    void deleteLibrarySlide(int index);
    void addMediaToLibrarySlide(int index);
    void addSampleToLibrarySlide(int index);
    void moveLibrarySlideMedia(int slideIndex, int from, int to);
    void deleteLibrarySlideMedia(int slideIndex, int mediaIndex);
    void addSampleToLibrarySlideMedia(int slideIndex, int mediaIndex);
    void clearSampleFromLibrarySlideMedia(int slideIndex, int mediaIndex);
    void setLibrarySlideMediaRepeats(int slideIndex, int mediaIndex, bool repeats);
    void openLibraryFolder(int index);
    void openDataFolder();

signals:
    void statusReported(const QString& text);
    // A text of a condition that lasts (a file could not be saved) ...
    void statusHeld(const QString& text);
    // ... until it is no longer true (the file has been saved since).
    void statusWithdrawn(const QString& text);
    // The user sample at `row` is about to be deleted; it is still there.
    void sampleDeleting(int row);
    // Quick slots were replaced; an open stage must re-read its slot.
    void quickSlotsChanged();
    // A sound file was imported (stored path): it can be decoded ahead.
    void soundImported(const QString& storedPath);
    // A library media's loop flag changed.
    void mediaRepeatsChanged();

private:
    QString absolutePath(const QString& storedPath) const { return layout.absolute(storedPath); }

    // Stored files.
    // Deletes the files no record names any more, each only when it lies
    // canonically inside ownerFolder: the file of a hand-edited path, or one
    // that another record shares, stays. The records are resolved once a call.
    void releaseStoredFiles(const QStringList& storedPaths, const QString& ownerFolder) const;
    // The canonical path of every existing file a record names.
    QSet<QString> namedFiles() const;
    // The slide's own folder when it is one (see isOwnSlideFolder); else empty.
    QString ownSlideFolder(const SlideData& slide) const;
    QString uniqueSlideName() const;

    // Loading and saving.
    void loadSamples();
    void loadSlides();
    void loadQuickSlides();
    void saveSamples();
    void saveSlides();
    void saveQuickSlides();
    bool isSlideValid(const SlideData& slide) const;
    // Quick slots take their library slide again, or empty when it is gone.
    void refreshAssignedSlides();

    void connectSaves();

    bool isUsableStoredFile(const QString& storedPath) const;
    bool isUsableSoundFile(const QString& storedPath) const;
    // Queues the write of a file of SaveData; `render` gives its content.
    void saveFile(const QString& fileName, SaveQueue::Render render);
    QString savePath(const QString& fileName) const;
    void importSoundInto(SampleData& record, const QString& chosen, const QString& folder, const QString& baseName,
                         int index, const QString& rootFolder = QString());
    bool replaceSampleSound(SampleListModel& model, int index, const QString& title,
                            const std::function<QString(const QString&)>& baseName, int tag,
                            const QString& failurePrefix,
                            const std::function<void(SampleData&, const QString&)>& finish);
    void cleanupReplacedFile(const QString& oldStored, const QString& newStored, const QString& ownerFolder);
    bool isOwnSlideFolder(const QString& folder) const;
    // The first step of an edit that imports: asks for files only while the
    // row exists, then looks the row up again, since the dialog runs an event
    // loop in which rows can go or move. Null when there is no row, the
    // dialog was cancelled or the row went; else the row, with `chosen` filled.
    template <typename FindRow>
    auto chooseFilesFor(FindRow findRow, const QString& title, const char* filter, bool several,
                        QStringList& chosen) -> decltype(findRow());
    void libraryChanged();
    void librarySlideChanged(int index);
    SlideData* librarySlideWithMedia(int slideIndex, int mediaIndex);

    SampleListModel samples;
    SampleListModel fixedSamples;
    SlideListModel quickSlides;
    SlideListModel librarySlides;

    const StorageLayout layout;
    // Writes the JSON files off the GUI thread; the child named "saves".
    // Destroyed after the owner's last save, which it still writes.
    SaveQueue saves;
    NativeFileChooser nativeFileChooser;
    FileChooser* fileChooser;
};

template <typename FindRow>
auto Catalog::chooseFilesFor(FindRow findRow, const QString& title, const char* filter, bool several,
                             QStringList& chosen) -> decltype(findRow())
{
    if (!findRow())
        return nullptr;
    const QString filterText = QLatin1String(filter);
    if (several) {
        chosen = fileChooser->openFiles(title, filterText);
    } else {
        const QString one = fileChooser->openFile(title, filterText);
        chosen = one.isEmpty() ? QStringList() : QStringList{one};
    }
    return chosen.isEmpty() ? nullptr : findRow();
}
