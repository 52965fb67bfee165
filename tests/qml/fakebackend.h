#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "store/previewlistmodel.h"
#include "store/samplelistmodel.h"
#include "store/slidelistmodel.h"

#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>

// A stand-in for SamplerBackend in the QML tests: the properties and
// invokable operations the views use, under the same names, over a real
// SampleListModel. Each subsystem's views add their members between their
// own [name] markers. Every operation is recorded as {name, args}; moves,
// deletions and additions also change the model as the backend would, so the
// views can be seen to follow.
class FakeBackend : public QObject {
    Q_OBJECT
    Q_PROPERTY(SampleListModel* samples READ samplesModel CONSTANT)
    Q_PROPERTY(bool settingsMode READ settingsMode WRITE setSettingsMode NOTIFY settingsModeChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage WRITE setStatusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool stageActive READ stageActive WRITE setStageActive NOTIFY stageChanged)
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    // [facade] the rest of the façade's properties, writable by the tests
    Q_PROPERTY(SampleListModel* fixedSamples READ fixedSamplesModel CONSTANT)
    Q_PROPERTY(SlideListModel* quickSlides READ quickSlidesModel CONSTANT)
    Q_PROPERTY(SlideListModel* librarySlides READ librarySlidesModel CONSTANT)
    Q_PROPERTY(PreviewListModel* previewItems READ previewItemsModel CONSTANT)
    Q_PROPERTY(bool audioPaused MEMBER audioPausedValue NOTIFY audioPausedChanged)
    Q_PROPERTY(QString currentMediaUrl MEMBER currentMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaPath MEMBER currentMediaPath NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaIsVideo MEMBER currentMediaIsVideo NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaRepeats MEMBER currentMediaRepeats NOTIFY stageChanged)
    Q_PROPERTY(QString nextMediaUrl MEMBER nextMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString slideCounterText MEMBER slideCounterText NOTIFY stageChanged)
    Q_PROPERTY(int currentSlideIndex MEMBER currentSlideIndex NOTIFY stageChanged)
    Q_PROPERTY(int currentMediaIndex MEMBER currentMediaIndex NOTIFY stageChanged)
    Q_PROPERTY(QString savedHost MEMBER savedHost NOTIFY savedHostChanged)
    Q_PROPERTY(int stageX MEMBER stageX NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageY MEMBER stageY NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageWidth MEMBER stageWidth NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageHeight MEMBER stageHeight NOTIFY screenGeometryChanged)
    Q_PROPERTY(QScreen* stageScreen MEMBER stageScreen NOTIFY screenGeometryChanged)
    // Test knob: what hasSecondScreen() answers.
    Q_PROPERTY(bool secondScreen MEMBER secondScreen)
    // [/facade]
    // [stage] properties
    // [/stage]
    // [quickslots] properties
    // [/quickslots]
    // [cue] properties
    // [/cue]
    // [slides] properties
    // [/slides]
    // [hostwindows] properties
    // [/hostwindows]
    // [mainwindow] properties
    // [/mainwindow]

public:
    explicit FakeBackend(QObject* parent = nullptr);

    SampleListModel* samplesModel() { return &samples; }
    SampleListModel* fixedSamplesModel() { return &fixedSamples; }
    SlideListModel* quickSlidesModel() { return &quickSlides; }
    SlideListModel* librarySlidesModel() { return &librarySlides; }
    PreviewListModel* previewItemsModel() { return &previewItems; }
    bool settingsMode() const { return settingsModeValue; }
    void setSettingsMode(bool value);
    bool connected() const { return connectedValue; }
    void setConnected(bool value);
    QString statusMessage() const { return statusText; }
    void setStatusMessage(const QString& text);
    bool stageActive() const { return stageActiveValue; }
    void setStageActive(bool value);
    QVariantList calls() const { return recorded; }

    // The façade's operations that the sample views call.
    Q_INVOKABLE void addSample();
    Q_INVOKABLE void playSample(int index, bool advanceSlide = false);
    Q_INVOKABLE void stopSample(int index);
    Q_INVOKABLE void updateSample(int index, const QString& name, double volume, bool stopSounds,
                                  const QString& color);
    Q_INVOKABLE void changeSampleFile(int index);
    Q_INVOKABLE void deleteSample(int index);
    Q_INVOKABLE void moveSample(int from, int to);

    // Test helpers. Each row is a map with any of: name, path, volume,
    // stopSounds, color, playing, duration.
    Q_INVOKABLE void setSamples(const QVariantList& rows);
    Q_INVOKABLE void setPlaying(int row, bool playing);
    Q_INVOKABLE void clearCalls();
    Q_INVOKABLE QStringList sampleNames() const;

    // [facade] the rest of the façade's operations: each is recorded; the
    // queries answer from the test knobs.
    Q_INVOKABLE void stopAllSamples();
    Q_INVOKABLE void togglePause();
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
    Q_INVOKABLE QString absolutePath(const QString& storedPath) const;
    Q_INVOKABLE QString urlForPath(const QString& storedPath) const;
    Q_INVOKABLE bool isVideoPath(const QString& path) const;
    Q_INVOKABLE bool hasSecondScreen() const { return secondScreen; }

    // Test helpers. A slide row is a map with any of: folderName, type,
    // catalogPath, mediaPaths (list), cueNames (list, "" for none),
    // repeats (list of bool). setPreview fills the cue list as the stage would.
    Q_INVOKABLE void setSlides(bool library, const QVariantList& rows);
    Q_INVOKABLE void setPreview(const QStringList& paths, int currentIndex);
    // [/facade]

    // [stage] operations and test helpers
    // Sets stageScreen to the application's screen at that index (null
    // outside the list); the test emits screenGeometryChanged itself.
    Q_INVOKABLE void setStageScreenIndex(int index);
    // The index of the window's screen among the application's screens.
    Q_INVOKABLE int screenIndexOf(QWindow* window) const;
    // Media for the stage tests, made once per run with ffmpeg in a temporary
    // folder; returns the folder's URL with a trailing "/" (empty on failure).
    // Stills: red.png, green.jpg, blue.jpg (1920x1080), "white space.png",
    // broken.png, truncated.jpg (the first 300 bytes of whole.jpg); clips:
    // cyan.mp4 (2 s), magenta-once.mp4 (0.6 s), yellow-loop.mp4 (0.4 s),
    // sound.mp4 (3 s, a beep each 0.5 s),
    // AGAIN_tone.mp4 (1.5 s, a moving picture with a tone), broken.mp4.
    Q_INVOKABLE QString stageMediaFolder();
    // An environment variable of the test run ("" when unset).
    Q_INVOKABLE QString environment(const QString& name) const;
    // [/stage]
    // [quickslots] operations and test helpers
    // Overwrites one quick slot in place, as assigning or refreshing a slot does.
    Q_INVOKABLE void replaceQuickSlide(int row, const QVariantMap& slide);
    // Media made at test time in a folder of this object's own; each gives the
    // file's URL text, "" when ffmpeg failed.
    Q_INVOKABLE QString makeTestClip(const QString& fileName, double seconds);
    Q_INVOKABLE QString makeTestStill(const QString& fileName, int width, int height);
    // The stage's media as one backend change announces them: every value
    // first, then one stageChanged.
    Q_INVOKABLE void showStageMedia(const QString& currentUrl, const QString& nextUrl,
                                    const QString& counterText, bool repeats);
    // [/quickslots]
    // [cue] operations and test helpers
    // What the backend's playPreviewMedia does to the row it shows first.
    Q_INVOKABLE void dimPreview(int row);
    // Absolute paths of `count` stills of the given size, written once into
    // a folder that lasts as long as the test run; rows listed in `videos`
    // get an empty ".mp4" file instead.
    Q_INVOKABLE QStringList makeMedia(int count, const QVariantList& videos = {}, int width = 64,
                                      int height = 36);
    // [/cue]
    // [slides] operations and test helpers
    // Changes one row of librarySlides in place (a map as for setSlides) and
    // announces it with all roles, as every backend edit of a slide does.
    Q_INVOKABLE void setLibrarySlide(int row, const QVariantMap& map);
    // [/slides]
    // [hostwindows] operations and test helpers
    // The example address the host link names when no host is entered.
    Q_INVOKABLE QString hostExampleAddress() const;
    // [/hostwindows]
    // [mainwindow] operations and test helpers
    // [/mainwindow]

signals:
    void settingsModeChanged();
    void connectionChanged();
    void statusMessageChanged();
    void stageChanged();
    void callsChanged();
    // [facade] signals
    void audioPausedChanged();
    void savedHostChanged();
    void screenGeometryChanged();
    void stageVideoPauseRequested();
    void stageVideoRestartRequested();
    // [/facade]
    // [stage] signals
    // [/stage]
    // [quickslots] signals
    // [/quickslots]
    // [cue] signals
    // [/cue]
    // [slides] signals
    // [/slides]
    // [hostwindows] signals
    // [/hostwindows]
    // [mainwindow] signals
    // [/mainwindow]

private:
    void record(const QString& name, const QVariantList& args);

    SampleListModel samples;
    bool settingsModeValue = false;
    bool connectedValue = false;
    bool stageActiveValue = false;
    QString statusText;
    QVariantList recorded;
    // [facade] state
    SampleListModel fixedSamples;
    SlideListModel quickSlides;
    SlideListModel librarySlides;
    PreviewListModel previewItems;
    bool audioPausedValue = false;
    QString currentMediaUrl;
    QString currentMediaPath;
    bool currentMediaIsVideo = false;
    bool currentMediaRepeats = false;
    QString nextMediaUrl;
    QString slideCounterText = QStringLiteral("0/0");
    int currentSlideIndex = -1;
    int currentMediaIndex = -1;
    QString savedHost;
    int stageX = 0;
    int stageY = 0;
    int stageWidth = 0;
    int stageHeight = 0;
    QScreen* stageScreen = nullptr;
    bool secondScreen = false;
    // The folder stored paths resolve against.
    const QString dataFolder = QStringLiteral("/fake/data");
    // [/facade]
    // [stage] state
    // [/stage]
    // [quickslots] state
    QTemporaryDir testMediaFolder;
    // [/quickslots]
    // [cue] state
    // [/cue]
    // [slides] state
    // [/slides]
    // [hostwindows] state
    // [/hostwindows]
    // [mainwindow] state
    // [/mainwindow]
};
