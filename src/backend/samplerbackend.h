#pragma once

#include <QObject>
#include <QScreen>
#include <QString>

#include <memory>

#include "catalog.h"
#include "filechooser.h"
#include "hostlink/hostlink.h"
#include "playback.h"
#include "stageclipsound.h"
#include "stagescreen.h"
#include "stagestate.h"
#include "statusline.h"
#include "store/previewlistmodel.h"
#include "store/samplelistmodel.h"
#include "store/slidelistmodel.h"
#include "store/storagelayout.h"

class WritableWatch;

// The one object through which the QML interface reaches the system: the
// catalog, playback, the stage state and the host link. Each is an object
// of its own that reports by signals; the façade forwards QML's calls to
// them and wires their reports together. Its member functions are spread
// over several source files by concern.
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
    // The reasons that still hold of the messages a later one took the line
    // from (the sound output lost, clips without sound, a file not saved).
    Q_PROPERTY(QStringList lastingReasons READ lastingReasons NOTIFY lastingReasonsChanged)
    Q_PROPERTY(QString savedHost MEMBER savedHost WRITE setSavedHost NOTIFY savedHostChanged)
    Q_PROPERTY(int stageX READ stageX NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageY READ stageY NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageWidth READ stageWidth NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageHeight READ stageHeight NOTIFY screenGeometryChanged)
    Q_PROPERTY(QScreen* stageScreen READ stageScreenPointer NOTIFY screenGeometryChanged)
    // Where the stage's clip players play their clips' sound.
    Q_PROPERTY(ClipSound* clipSound READ clipSoundPointer CONSTANT)

public:
    explicit SamplerBackend(QObject* parent = nullptr);
    // Test seam: a data folder other than the executable's folder, and file
    // dialogs answered by `chooser` (not owned; null: the native dialogs).
    // The playback bookkeeping is the child named "playback", the catalog
    // the child named "catalog".
    SamplerBackend(const QString& dataFolder, QObject* parent, FileChooser* chooser = nullptr);
    ~SamplerBackend() override;

    // Read by the properties.
    SampleListModel* samplesModel() { return catalog.samplesModel(); }
    SampleListModel* fixedSamplesModel() { return catalog.fixedSamplesModel(); }
    SlideListModel* quickSlidesModel() { return catalog.quickSlidesModel(); }
    SlideListModel* librarySlidesModel() { return catalog.librarySlidesModel(); }
    PreviewListModel* previewItemsModel() { return stage.previewItems(); }
    QScreen* stageScreenPointer() const { return stageScreen.screen(); }
    ClipSound* clipSoundPointer() { return &clipSound; }
    int stageX() const { return stageScreen.rect().x(); }
    int stageY() const { return stageScreen.rect().y(); }
    int stageWidth() const { return stageScreen.rect().width(); }
    int stageHeight() const { return stageScreen.rect().height(); }
    bool isStageActive() const { return stage.isActive(); }
    int slideIndexOnStage() const { return stage.slotIndex(); }
    int mediaIndexOnStage() const { return stage.mediaIndex(); }
    QString mediaPathOnStage() const { return stage.currentMediaPath(); }
    QString statusMessage() const { return statusText; }
    QStringList lastingReasons() const { return shownReasons; }
    bool isAudioPaused() const { return playback.isPaused(); }
    bool isConnected() const;
    QString currentMediaUrl() const { return stage.currentMediaUrl(); }
    QString nextMediaUrl() const { return stage.nextMediaUrl(); }
    bool currentMediaIsVideo() const { return stage.currentMediaIsVideo(); }
    bool currentMediaRepeats() const { return stage.currentMediaRepeats(); }
    QString slideCounterText() const { return stage.counterText(); }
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
    // The stage's clip at mediaUrl cannot be played, for `reason`.
    Q_INVOKABLE void reportUnplayableClip(const QString& mediaUrl, const QString& reason);
    Q_INVOKABLE QString absolutePath(const QString& storedPath) const;
    Q_INVOKABLE QString urlForPath(const QString& storedPath) const;
    Q_INVOKABLE bool isVideoPath(const QString& path) const;
    Q_INVOKABLE bool hasSecondScreen() const;

private:
    void setStatus(const QString& text);
    // A message of a condition that lasts, until releaseStatus(text).
    void holdStatus(const QString& text);
    // The condition told by `text` is over; where the line still shows it,
    // `replacement` takes its place.
    void releaseStatus(const QString& text, const QString& replacement = QString());
    // Shows what `status` says now.
    void showStatus();
    // Puts the notice that nothing can be saved on the line, or takes it off.
    void showCannotSave(bool cannotSave);

    void connectCatalog();
    void connectPlayback();
    void connectStage();
    void prepareQuickSlotClips();

    // Host link.
    void connectHostLink();
    void handleHostText(const QString& text);

signals:
    void settingsModeChanged();
    void audioPausedChanged();
    void stageChanged();
    void connectionChanged();
    void statusMessageChanged();
    void lastingReasonsChanged();
    void savedHostChanged();
    void screenGeometryChanged();
    void stageVideoPauseRequested();
    void stageVideoRestartRequested();

private:
    bool settingsMode = false;
    StatusLine status;
    QString statusText;  // the line shown
    QStringList shownReasons;  // the lasting reasons shown
    QString savedHost;

    const StorageLayout layout;
    // The samples, slides and quick slots, loaded, edited and saved; before
    // the others, so that it outlives every object that reads its models.
    Catalog catalog;
    Playback playback;  // the sound of every play
    StageClipSound clipSound;  // the stage clip's sound, over the same engine
    StageScreen stageScreen;
    StageState stage;  // what the stage shows; reads the quick slots

    // Tells when SaveData can no longer be written, or can again.
    std::unique_ptr<WritableWatch> saveDataWatch;

    // Last: it reports while it closes, to members that must still be there.
    HostLink hostLink;
};
