#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "store/previewlistmodel.h"
#include "store/samplelistmodel.h"
#include "store/slidelistmodel.h"
#include "store/storagelayout.h"
#include "backend/stageclipsound.h"

#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>

#include <memory>

// Marks the members the real backend does not have: test helpers and knobs.
// The parity test skips them and holds every other member to the backend's.
#ifndef Q_MOC_RUN
#define FAKE_ONLY
#endif

// A stand-in for SamplerBackend in the QML tests: the properties and
// invokable operations the views use, under the same names, types and
// access, over real list models. Every operation is recorded as {name, args};
// moves, deletions and additions also change the model as the backend would,
// so the views can be seen to follow. Read-only properties change only
// through setState, as the backend's own changes would.
class FakeBackend : public QObject {
    Q_OBJECT
    // Test knobs that are properties: the recorded calls, and what
    // hasSecondScreen() answers.
    Q_CLASSINFO("FakeOnlyProperties", "calls secondScreen")
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(bool secondScreen MEMBER secondScreen)

    Q_PROPERTY(SampleListModel* samples READ samplesModel CONSTANT)
    Q_PROPERTY(SampleListModel* fixedSamples READ fixedSamplesModel CONSTANT)
    Q_PROPERTY(SlideListModel* quickSlides READ quickSlidesModel CONSTANT)
    Q_PROPERTY(SlideListModel* librarySlides READ librarySlidesModel CONSTANT)
    Q_PROPERTY(PreviewListModel* previewItems READ previewItemsModel CONSTANT)
    Q_PROPERTY(bool settingsMode READ settingsMode WRITE setSettingsMode NOTIFY settingsModeChanged)
    Q_PROPERTY(bool audioPaused READ audioPaused NOTIFY audioPausedChanged)
    Q_PROPERTY(bool stageActive READ stageActive NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaUrl READ currentMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaPath READ currentMediaPath NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaIsVideo READ currentMediaIsVideo NOTIFY stageChanged)
    Q_PROPERTY(bool currentMediaRepeats READ currentMediaRepeats NOTIFY stageChanged)
    Q_PROPERTY(QString nextMediaUrl READ nextMediaUrl NOTIFY stageChanged)
    Q_PROPERTY(QString slideCounterText READ slideCounterText NOTIFY stageChanged)
    Q_PROPERTY(int currentSlideIndex READ currentSlideIndex NOTIFY stageChanged)
    Q_PROPERTY(int currentMediaIndex READ currentMediaIndex NOTIFY stageChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY connectionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QStringList lastingReasons READ lastingReasons NOTIFY lastingReasonsChanged)
    Q_PROPERTY(QString savedHost MEMBER savedHost NOTIFY savedHostChanged)
    Q_PROPERTY(int stageX READ stageX NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageY READ stageY NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageWidth READ stageWidth NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageHeight READ stageHeight NOTIFY screenGeometryChanged)
    Q_PROPERTY(QScreen* stageScreen READ stageScreen NOTIFY screenGeometryChanged)
    Q_PROPERTY(ClipSound* clipSound READ clipSoundPointer CONSTANT)

public:
    explicit FakeBackend(QObject* parent = nullptr);

    SampleListModel* samplesModel() { return &samples; }
    SampleListModel* fixedSamplesModel() { return &fixedSamples; }
    SlideListModel* quickSlidesModel() { return &quickSlides; }
    SlideListModel* librarySlidesModel() { return &librarySlides; }
    PreviewListModel* previewItemsModel() { return &previewItems; }
    bool settingsMode() const { return settingsModeValue; }
    void setSettingsMode(bool value);
    QVariantList calls() const { return recorded; }
    bool audioPaused() const { return read<bool>("audioPaused"); }
    bool stageActive() const { return read<bool>("stageActive"); }
    QString currentMediaUrl() const { return read<QString>("currentMediaUrl"); }
    QString currentMediaPath() const { return read<QString>("currentMediaPath"); }
    bool currentMediaIsVideo() const { return read<bool>("currentMediaIsVideo"); }
    bool currentMediaRepeats() const { return read<bool>("currentMediaRepeats"); }
    QString nextMediaUrl() const { return read<QString>("nextMediaUrl"); }
    QString slideCounterText() const { return read<QString>("slideCounterText"); }
    int currentSlideIndex() const { return read<int>("currentSlideIndex"); }
    int currentMediaIndex() const { return read<int>("currentMediaIndex"); }
    bool connected() const { return read<bool>("connected"); }
    QString statusMessage() const { return read<QString>("statusMessage"); }
    QStringList lastingReasons() const { return read<QStringList>("lastingReasons"); }
    int stageX() const { return read<int>("stageX"); }
    int stageY() const { return read<int>("stageY"); }
    int stageWidth() const { return read<int>("stageWidth"); }
    int stageHeight() const { return read<int>("stageHeight"); }
    QScreen* stageScreen() const { return read<QScreen*>("stageScreen"); }
    // The backend's own clip sound over a sound engine of its own, made at
    // the first read: the stage's clips are heard as in the program.
    ClipSound* clipSoundPointer();

    // The façade's operations: each is recorded; the queries answer from the
    // test knobs.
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
    Q_INVOKABLE void reportUnreadableStill(const QString& mediaUrl);
    Q_INVOKABLE void reportUnplayableClip(const QString& mediaUrl, const QString& reason);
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

    // Test helpers.
    // Sets read-only properties by name as one backend change would: every
    // value first, then each notify signal of a changed value once. A name
    // that is no such property is an error of the test.
    Q_INVOKABLE FAKE_ONLY void setState(const QVariantMap& values);
    Q_INVOKABLE FAKE_ONLY void clearCalls();
    // The clip sound's voices playing now (none before the first read).
    Q_INVOKABLE FAKE_ONLY qsizetype clipVoiceCount() const;
    // Has a clip's sound track made ready, as the backend does ahead of the
    // stage; whether it is.
    Q_INVOKABLE FAKE_ONLY void prepareClipSound(const QString& url);
    Q_INVOKABLE FAKE_ONLY bool clipSoundReady(const QString& url);
    // Each row is a map with any of: name, path, volume, stopSounds, color,
    // playing, duration.
    Q_INVOKABLE FAKE_ONLY void setSamples(const QVariantList& rows);
    Q_INVOKABLE FAKE_ONLY void setPlaying(int row, bool playing);
    Q_INVOKABLE FAKE_ONLY QStringList sampleNames() const;
    // A slide row is a map with any of: folderName, type, catalogPath,
    // mediaPaths (list), cueNames (list, "" for none), repeats (list of bool).
    Q_INVOKABLE FAKE_ONLY void setSlides(bool library, const QVariantList& rows);
    // Changes one row of librarySlides in place (a map as for setSlides) and
    // announces it with all roles, as every backend edit of a slide does.
    Q_INVOKABLE FAKE_ONLY void setLibrarySlide(int row, const QVariantMap& map);
    // Overwrites one quick slot in place, as assigning or refreshing a slot does.
    Q_INVOKABLE FAKE_ONLY void replaceQuickSlide(int row, const QVariantMap& slide);
    // Fills the cue list as the stage would.
    Q_INVOKABLE FAKE_ONLY void setPreview(const QStringList& paths, int currentIndex);
    // What the backend's playPreviewMedia does to the row it shows first.
    Q_INVOKABLE FAKE_ONLY void dimPreview(int row);
    // The stage's media as one backend change announces them: every value
    // first, then one stageChanged.
    Q_INVOKABLE FAKE_ONLY void showStageMedia(const QString& currentUrl, const QString& nextUrl,
                                              const QString& counterText, bool repeats);
    // Sets stageScreen to the application's screen at that index (null
    // outside the list); the test emits screenGeometryChanged itself.
    Q_INVOKABLE FAKE_ONLY void setStageScreenIndex(int index);
    // The index of the window's screen among the application's screens. A
    // named type: moc reads a tag before a built-in type as part of the type.
    Q_INVOKABLE FAKE_ONLY qsizetype screenIndexOf(QWindow* window) const;
    // The example address the host link names when no host is entered.
    Q_INVOKABLE FAKE_ONLY QString hostExampleAddress() const;

    // Test media.
    // Copied once per run from the media made at build time into a temporary
    // folder (tests/support/testmedia.cmake); returns the
    // folder's URL with a trailing "/" (empty on failure). Stills: red.png,
    // green.jpg, blue.jpg (1920x1080), "white space.png", broken.png,
    // truncated.jpg (the first 300 bytes of whole.jpg); clips: cyan.mp4 (2 s),
    // magenta-once.mp4 (0.6 s), yellow-loop.mp4 (0.4 s), sound.mp4 (3 s, a
    // beep each 0.5 s), AGAIN_tone.mp4 (1.5 s, a moving picture with a 660 Hz tone),
    // broken.mp4.
    Q_INVOKABLE FAKE_ONLY QString stageMediaFolder();
    // An environment variable of the test run ("" when unset).
    Q_INVOKABLE FAKE_ONLY QString environment(const QString& name) const;
    // Copied from the media made at build time into a folder of this
    // object's own (TestMedia); each gives the file's URL text, "" on failure.
    Q_INVOKABLE FAKE_ONLY QString makeTestClip(const QString& fileName, double seconds);
    Q_INVOKABLE FAKE_ONLY QString makeTestStill(const QString& fileName, int width, int height);
    // Cuts the file at the URL to nothing, as a copy broken off leaves it
    // while it plays; whether it did.
    Q_INVOKABLE FAKE_ONLY bool cutShort(const QString& url);
    // Absolute paths of `count` stills of the given size, written once into
    // a folder that lasts as long as the test run; rows listed in `videos`
    // get an empty ".mp4" file instead.
    Q_INVOKABLE FAKE_ONLY QStringList makeMedia(int count, const QVariantList& videos = {}, int width = 64,
                                                int height = 36);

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
    FAKE_ONLY void callsChanged();

private:
    void record(const QString& name, const QVariantList& args);
    template <typename T>
    T read(const char* property) const
    {
        return state.value(QLatin1String(property)).value<T>();
    }

    SampleListModel samples;
    SampleListModel fixedSamples;
    SlideListModel quickSlides;
    SlideListModel librarySlides;
    PreviewListModel previewItems;
    bool settingsModeValue = false;
    QString savedHost;
    // The read-only properties' values by name.
    QVariantMap state;
    QVariantList recorded;
    bool secondScreen = false;
    // Where stored paths resolve.
    const StorageLayout layout{QStringLiteral("/fake/data")};
    QTemporaryDir testMediaFolder;
    std::unique_ptr<AudioEngine> clipEngine;
    std::unique_ptr<StageClipSound> clipSound;
};
