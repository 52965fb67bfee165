#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QString>
#include <functional>

#include "filechooser.h"
#include "hostlink/hostlink.h"
#include "playback.h"
#include "store/previewlistmodel.h"
#include "store/records.h"
#include "store/samplelistmodel.h"
#include "store/savequeue.h"
#include "store/slidelistmodel.h"
#include "store/storagelayout.h"

// The one object through which the QML interface reaches the system: the
// content store, playback, the stage state and the host link. Its member
// functions are spread over several source files by concern.
class SamplerBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(SampleListModel* samples READ samplesModel CONSTANT)
    Q_PROPERTY(SampleListModel* fixedSamples READ fixedSamplesModel CONSTANT)
    Q_PROPERTY(SlideListModel* quickSlides READ quickSlidesModel CONSTANT)
    Q_PROPERTY(SlideListModel* librarySlides READ librarySlidesModel CONSTANT)
    Q_PROPERTY(PreviewListModel* previewItems READ previewItemsModel CONSTANT)
    Q_PROPERTY(bool settingsMode MEMBER settingsMode WRITE setSettingsMode NOTIFY settingsModeChanged)
    Q_PROPERTY(bool audioPaused READ isAudioPaused NOTIFY audioPausedChanged)
    Q_PROPERTY(bool stageActive READ isStageActive NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaUrl READ currentMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaPath READ mediaPathOnStage NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaIsVideo READ currentMediaIsVideo NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaRepeats READ currentMediaRepeats NOTIFY stageChanged)
    Q_PROPERTY(QString nextMediaUrl READ nextMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString slideCounterText READ slideCounterText NOTIFY stageChanged)
    Q_PROPERTY(int currentSlideIndex READ slideIndexOnStage NOTIFY stageChanged)
    Q_PROPERTY(int currentMediaIndex READ mediaIndexOnStage NOTIFY stageChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QString savedHost MEMBER savedHost WRITE setSavedHost NOTIFY savedHostChanged)
    Q_PROPERTY(int stageX READ stageX NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageY READ stageY NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageWidth READ stageWidth NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageHeight READ stageHeight NOTIFY screenGeometryChanged)
    Q_PROPERTY(QScreen* stageScreen READ stageScreenPointer NOTIFY screenGeometryChanged)

public:
    explicit SamplerBackend(QObject* parent = nullptr);
    // Test seam: a data folder other than the executable's folder, and file
    // dialogs answered by `chooser` (not owned; null: the native dialogs).
    // The playback bookkeeping is the child named "playback".
    SamplerBackend(const QString& dataFolder, QObject* parent, FileChooser* chooser = nullptr);
    ~SamplerBackend() override;

    // Read by the properties.
    SampleListModel* samplesModel() { return &samples; }
    SampleListModel* fixedSamplesModel() { return &fixedSamples; }
    SlideListModel* quickSlidesModel() { return &quickSlides; }
    SlideListModel* librarySlidesModel() { return &librarySlides; }
    PreviewListModel* previewItemsModel() { return &previewItems; }
    QScreen* stageScreenPointer() const { return stageScreen.data(); }
    int stageX() const { return stageRect.x(); }
    int stageY() const { return stageRect.y(); }
    int stageWidth() const { return stageRect.width(); }
    int stageHeight() const { return stageRect.height(); }
    bool isStageActive() const { return stageActive; }
    int slideIndexOnStage() const { return currentSlideIndex; }
    int mediaIndexOnStage() const { return currentMediaIndex; }
    QString mediaPathOnStage() const { return currentMediaPath; }
    QString statusMessage() const { return statusText; }
    bool isAudioPaused() const { return playback.isPaused(); }
    bool isConnected() const;
    QString currentMediaUrl() const;
    QString nextMediaUrl() const;
    bool currentMediaIsVideo() const;
    bool currentMediaRepeats() const;
    QString slideCounterText() const;
    void setSettingsMode(bool value);
    void setSavedHost(const QString& text);

    Q_INVOKABLE void addSample();
    Q_INVOKABLE void playSample(int index, bool advanceSlide = false);
    Q_INVOKABLE void stopSample(int index);
    Q_INVOKABLE void stopAllSamples();
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void updateSample(int index, const QString& name, double volume, bool stopSounds,
                                  const QString& color);
    Q_INVOKABLE void changeSampleFile(int index);
    Q_INVOKABLE void deleteSample(int index);
    Q_INVOKABLE void moveSample(int from, int to);
    Q_INVOKABLE void playFixedSample(int index, bool advanceSlide = false);
    Q_INVOKABLE void replaceFixedSample(int index);
    Q_INVOKABLE void playQuickSlide(int index);
    Q_INVOKABLE void assignQuickSlide(int quickIndex, int libraryIndex);
    Q_INVOKABLE void clearQuickSlide(int quickIndex);
    Q_INVOKABLE void nextSlide();
    Q_INVOKABLE void previousSlide();
    Q_INVOKABLE void playPreviewMedia(int previewIndex, int action);
    Q_INVOKABLE void closeStage();
    Q_INVOKABLE void createLibrarySlide();
    Q_INVOKABLE void updateLibrarySlide(int index, const QString& folderName, const QString& type);
    Q_INVOKABLE void deleteLibrarySlide(int index);
    Q_INVOKABLE void addMediaToLibrarySlide(int index);
    Q_INVOKABLE void addSampleToLibrarySlide(int index);
    Q_INVOKABLE void moveLibrarySlideMedia(int slideIndex, int from, int to);
    Q_INVOKABLE void deleteLibrarySlideMedia(int slideIndex, int mediaIndex);
    Q_INVOKABLE void addSampleToLibrarySlideMedia(int slideIndex, int mediaIndex);
    Q_INVOKABLE void clearSampleFromLibrarySlideMedia(int slideIndex, int mediaIndex);
    Q_INVOKABLE void setLibrarySlideMediaRepeats(int slideIndex, int mediaIndex, bool repeats);
    Q_INVOKABLE void openLibraryFolder(int index);
    Q_INVOKABLE void openDataFolder();

    Q_INVOKABLE void saveAll();
    Q_INVOKABLE void connectHost(const QString& host);
    Q_INVOKABLE void disconnectHost();
    Q_INVOKABLE void sendHostMessage(const QString& message);
    Q_INVOKABLE void toggleStageVideoPause();
    Q_INVOKABLE void restartStageVideo();
    // The stage could not draw the still at mediaUrl: the operator learns why.
    Q_INVOKABLE void reportUnreadableStill(const QString& mediaUrl);
    Q_INVOKABLE QString absolutePath(const QString& storedPath) const;
    Q_INVOKABLE QString urlForPath(const QString& storedPath) const;
    Q_INVOKABLE bool isVideoPath(const QString& path) const;
    Q_INVOKABLE bool hasSecondScreen() const;

private:
    void setStatus(const QString& text);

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
    void loadAll();
    void loadSamples();
    void loadSlides();
    void loadQuickSlides();
    void saveSamples();
    void saveSlides();
    void saveQuickSlides();
    bool isSlideValid(const SlideData& slide) const;
    // Quick slots take their library slide again, or empty when it is gone.
    void refreshAssignedSlides();

    // Stage state.
    void syncStageToCurrentSlide();
    void showSlideMedia();
    void updatePreviewModel();

    void connectPlayback();
    void connectSaves();

    // Picks the stage screen among the screens but `leaving` (may be null).
    void chooseStageScreen(QScreen* leaving);
    bool isUsableStoredFile(const QString& storedPath) const;
    bool isUsableSoundFile(const QString& storedPath) const;
    // Queues the write of a file of SaveData; `render` gives its content.
    void saveFile(const QString& fileName, SaveQueue::Render render);
    QString savePath(const QString& fileName) const;
    const SlideData* openSlot() const;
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

    // Host link.
    void connectHostLink();
    void handleHostText(const QString& text);

signals:
    void settingsModeChanged();
    void audioPausedChanged();
    void stageChanged();
    void connectionChanged();
    void statusMessageChanged();
    void savedHostChanged();
    void screenGeometryChanged();
    void stageVideoPauseRequested();
    void stageVideoRestartRequested();

private:
    SampleListModel samples;
    SampleListModel fixedSamples;
    SlideListModel quickSlides;
    SlideListModel librarySlides;
    PreviewListModel previewItems;
    bool settingsMode = false;
    bool stageActive = false;
    int currentSlideIndex = -1;
    int currentMediaIndex = -1;
    QString currentMediaPath;
    QString nextMediaPath;
    QString statusText;
    QString savedHost;
    QRect stageRect{80, 80, 1280, 720};
    QPointer<QScreen> stageScreen;

    const StorageLayout layout;
    // Writes the JSON files off the GUI thread; the child named "saves".
    // Destroyed after the destructor's last save, which it still writes.
    SaveQueue saves;
    Playback playback;  // the sound of every play
    NativeFileChooser nativeFileChooser;
    FileChooser* fileChooser;

    // Last: it reports while it closes, to members that must still be there.
    HostLink hostLink;
};

template <typename FindRow>
auto SamplerBackend::chooseFilesFor(FindRow findRow, const QString& title, const char* filter, bool several,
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
