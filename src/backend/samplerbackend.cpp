#include "samplerbackend.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "backendconstants.h"
#include "stagescreen.h"

SamplerBackend::SamplerBackend(QObject* parent)
    : SamplerBackend(QCoreApplication::applicationDirPath(), parent)
{
}

SamplerBackend::SamplerBackend(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , dataFolder(dataFolder)
{
    quickSlides.setDataFolder(dataFolder);
    librarySlides.setDataFolder(dataFolder);

    updateScreenGeometry();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen*) { updateScreenGeometry(); });
        connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen* removed) {
            chooseStageScreen(removed);
        });
    }

    hostTimeoutTimer.setSingleShot(true);
    // A coarse timer fires up to 5 % off the promised seven seconds.
    hostTimeoutTimer.setTimerType(Qt::PreciseTimer);
    hostTimeoutTimer.setInterval(HostConnectTimeoutMs);
    connectAudioEngine();

    // For "wss" the link is up only once TLS is; the handler tells the two apart.
    connect(&hostTimeoutTimer, &QTimer::timeout, this, &SamplerBackend::handleHostTimeout);
    connect(&hostSocket, &QSslSocket::connected, this, [this] {
        if (!hostAddress.secure)
            handleHostConnected();
    });
    connect(&hostSocket, &QSslSocket::encrypted, this, &SamplerBackend::handleHostConnected);
    connect(&hostSocket, &QSslSocket::disconnected, this, &SamplerBackend::handleHostDisconnected);
    connect(&hostSocket, &QSslSocket::readyRead, this, &SamplerBackend::handleSocketReadyRead);
    connect(&hostSocket, &QSslSocket::bytesWritten, this, &SamplerBackend::sendWaitingPong);
    connect(&hostSocket, &QSslSocket::errorOccurred, this, &SamplerBackend::handleHostError);

    // The socket's own buffer is bounded too; the rest waits in the kernel.
    hostSocket.setReadBufferSize(WebSocket::MaxMessageBytes + WebSocket::MaxFrameHeaderBytes);
    hostCloseTimer.setSingleShot(true);
    hostCloseTimer.setInterval(HostCloseTimeoutMs);
    connect(&hostCloseTimer, &QTimer::timeout, this, [this] { hostSocket.abort(); });
    hostDrainTimer.setSingleShot(true);
    hostDrainTimer.setInterval(0);
    connect(&hostDrainTimer, &QTimer::timeout, this, &SamplerBackend::takeHostInput);

    loadAll();
    preloadAllSamples();
}

SamplerBackend::~SamplerBackend()
{
    saveAll();
    stopAllSamples();
    hostSocket.close();
    // A close still flushing would otherwise end in the socket's own
    // destructor and reach the handlers of a half-destroyed backend.
    hostSocket.disconnect(this);
    hostSocket.abort();
}

bool SamplerBackend::isConnected() const
{
    return hostSocket.state() == QAbstractSocket::ConnectedState && webSocketReady;
}

void SamplerBackend::setSettingsMode(bool value)
{
    if (value == settingsMode)
        return;
    settingsMode = value;
    emit settingsModeChanged();
}

void SamplerBackend::setSavedHost(const QString& text)
{
    if (text == savedHost)
        return;
    savedHost = text.trimmed();
    emit savedHostChanged();
}

void SamplerBackend::setStatus(const QString& text)
{
    if (text == statusMessage)
        return;
    statusMessage = text;
    emit statusMessageChanged();
}

void SamplerBackend::updateScreenGeometry()
{
    chooseStageScreen(nullptr);
}

// A screen being removed may still be listed while its signal runs.
void SamplerBackend::chooseStageScreen(QScreen* leaving)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    screens.removeAll(leaving);
    QScreen* screen = pickStageScreen(screens, QGuiApplication::primaryScreen());
    if (!screen)
        return;
    stageScreen = screen;
    const QRect geometry = screen->geometry();
    stageX = geometry.x();
    stageY = geometry.y();
    stageWidth = geometry.width();
    stageHeight = geometry.height();
    emit screenGeometryChanged();
}

bool SamplerBackend::hasSecondScreen() const
{
    return QGuiApplication::screens().size() > 1;
}

void SamplerBackend::setFileChooser(FileChooser* chooser)
{
    fileChooser = chooser ? chooser : &nativeFileChooser;
}
