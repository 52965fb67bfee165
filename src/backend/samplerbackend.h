#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include "hostlink/hostaddress.h"
#include "hostlink/websocketreader.h"
#include "store/previewlistmodel.h"
#include "store/records.h"
#include "store/samplelistmodel.h"
#include "store/slidelistmodel.h"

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
    Q_PROPERTY(bool audioPaused MEMBER audioPaused NOTIFY audioPausedChanged)
    Q_PROPERTY(bool stageActive MEMBER stageActive NOTIFY stageChanged)
    Q_PROPERTY(QString currentMediaPath MEMBER currentMediaPath NOTIFY stageChanged)
    Q_PROPERTY(int currentSlideIndex MEMBER currentSlideIndex NOTIFY stageChanged)
    Q_PROPERTY(int currentMediaIndex MEMBER currentMediaIndex NOTIFY stageChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(QString statusMessage MEMBER statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(QString savedHost MEMBER savedHost WRITE setSavedHost NOTIFY savedHostChanged)
    Q_PROPERTY(int stageX MEMBER stageX NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageY MEMBER stageY NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageWidth MEMBER stageWidth NOTIFY screenGeometryChanged)
    Q_PROPERTY(int stageHeight MEMBER stageHeight NOTIFY screenGeometryChanged)
    Q_PROPERTY(QScreen* stageScreen READ stageScreenPointer NOTIFY screenGeometryChanged)

public:
    // One running sound, in start order in activePlaybacks.
    struct ActivePlayback {
        quint64 voice = 0;                // the audio engine's voice
        QPointer<SampleListModel> model;  // the model the sound came from
        int row = -1;
        QPointer<QObject> owner;          // released with the entry
    };

    explicit SamplerBackend(QObject* parent = nullptr);
    // Test seam: a data folder other than the executable's folder.
    SamplerBackend(const QString& dataFolder, QObject* parent);
    ~SamplerBackend() override;

    SampleListModel* samplesModel() { return &samples; }
    SampleListModel* fixedSamplesModel() { return &fixedSamples; }
    SlideListModel* quickSlidesModel() { return &quickSlides; }
    SlideListModel* librarySlidesModel() { return &librarySlides; }
    PreviewListModel* previewItemsModel() { return &previewItems; }
    QScreen* stageScreenPointer() const { return stageScreen.data(); }
    bool isConnected() const;
    QString savedHostText() const { return savedHost; }

    void setSettingsMode(bool value);
    void setSavedHost(const QString& text);
    void setStatus(const QString& text);

    // Storage layout.
    QString baseDir() const;
    QString saveDir() const;
    QString samplesDir() const;
    QString contentDir() const;
    QString storagePath(const QString& path) const;
    bool isManagedPath(const QString& path) const;
    void cleanupStoredFile(const QString& storedPath) const;
    QString uniqueSlideName() const;
    // Throws std::runtime_error("file copy failed").
    QString copyFileTo(const QString& sourcePath, const QString& targetFolder, const QString& baseName, int index);
    double probeDuration(const QString& path) const;

    // Loading and saving.
    void loadAll();
    void loadSamples();
    void loadSlides();
    void loadQuickSlides();
    void saveSamples() const;
    void saveSlides() const;
    void saveQuickSlides() const;
    QString loadHost() const;
    void saveHost(const QString& host);

    // Slide rules.
    bool isSlideValid(const SlideData& slide) const;
    static bool isDefaultSlide(const SlideData& slide);
    SlideData createDefaultSlide() const;
    SlideData copySlide(const SlideData& slide) const;
    void ensureMediaCueCount(SlideData& slide) const;
    qint64 playableMediaCount(const SlideData& slide) const;
    void refreshAssignedSlides();

    // Stage screen.
    void updateScreenGeometry();

    Q_INVOKABLE void saveAll();
    Q_INVOKABLE void connectHost(const QString& host);
    Q_INVOKABLE void disconnectHost();
    Q_INVOKABLE void sendHostMessage(const QString& message);
    Q_INVOKABLE QString absolutePath(const QString& storedPath) const;
    Q_INVOKABLE QString urlForPath(const QString& storedPath) const;
    Q_INVOKABLE bool isVideoPath(const QString& path) const;
    Q_INVOKABLE bool hasSecondScreen() const;

private:
    void chooseStageScreen(QScreen* leaving);
    bool isUsableStoredFile(const QString& storedPath) const;

    // Host link: connection handlers.
    void handleHostTimeout();
    void handleHostConnected();
    void handleHostDisconnected();
    void handleHostError();
    void closeHostGracefully();
    bool isHostSettingUp() const;

    // Host link: the WebSocket protocol over the connection.
    void sendWebSocketHandshake(const QUrl& url);
    void handleSocketReadyRead();
    void takeHostInput();
    bool takeHandshakeReply();
    void rejectHandshake();
    bool handleWebSocketEvent(const WebSocketReader::Event& event);
    void handleWebSocketPayload(const QString& text);
    void sendWebSocketText(const QString& text);
    void sendWebSocketFrame(WebSocket::Opcode opcode, const QByteArray& payload);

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
    QList<ActivePlayback> activePlaybacks;
    QSslSocket hostSocket;
    QTimer hostTimeoutTimer;
    QByteArray hostBuffer;
    QByteArray webSocketKey;
    QString hostPendingStatus;
    bool webSocketReady = false;
    bool settingsMode = false;
    bool audioPaused = false;
    bool stageActive = false;
    int currentSlideIndex = -1;
    int currentMediaIndex = -1;
    QString currentMediaPath;
    QString nextMediaPath;
    QString statusMessage;
    QString savedHost;
    int stageX = 80;
    int stageY = 80;
    int stageWidth = 1280;
    int stageHeight = 720;
    QPointer<QScreen> stageScreen;

    const QString dataFolder;

    // Host link, beyond the members above.
    HostAddress hostAddress;        // what connectHost connected to
    WebSocketReader hostReader;     // message in progress and limits
    QTimer hostCloseTimer;          // bounds a close the peer never completes
    QTimer hostDrainTimer;          // takes the rest of a burst on the next turn
    bool hostClosing = false;       // close frame sent, awaiting the peer's
};
