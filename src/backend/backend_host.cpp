// The host link's connection: connecting within a time limit, the handlers
// of the connect timer and the socket, and the remembered host.
//
// Aborting or closing the socket can run the disconnected handler before the
// call returns, so code after such a call re-reads the members.
#include "samplerbackend.h"

#include <QDir>
#include <QSaveFile>

#include "backendconstants.h"

namespace {

const QString DisconnectedText = QStringLiteral("Host disconnected.");

QString timeoutText()
{
    return QStringLiteral("Host timeout after %1s. Check IP, port, and WebSocket server.")
        .arg(HostConnectTimeoutMs / 1000);
}

}  // namespace

void SamplerBackend::connectHost(const QString& host)
{
    const QString text = host.trimmed();
    if (text.isEmpty()) {
        setStatus(QStringLiteral("Enter host as ") + QLatin1String(HostExampleAddress)
                  + QLatin1Char('.'));
        return;
    }
    savedHost = text;
    emit savedHostChanged();

    HostAddress address = parseHostAddress(text);
    if (address.problem == HostAddress::Problem::Invalid) {
        setStatus(QStringLiteral("Invalid host address."));
        return;
    }
    if (address.problem == HostAddress::Problem::Scheme) {
        setStatus(QStringLiteral("Host must use ws:// or wss://."));
        return;
    }

    hostPendingStatus.clear();
    webSocketReady = false;
    hostBuffer.clear();
    hostReader.reset();
    hostClosing = false;
    hostPongWaits = false;
    hostCloseTimer.stop();
    hostDrainTimer.stop();
    hostSocket.abort();

    // The request and "host.txt" follow this address, whatever the field
    // holds by the time the host answers.
    hostAddress = address;
    if (address.secure) {
        hostSocket.connectToHostEncrypted(address.host, address.port, QIODevice::ReadWrite,
                                          QAbstractSocket::AnyIPProtocol);
    } else {
        hostSocket.connectToHost(address.host, address.port, QIODevice::ReadWrite,
                                 QAbstractSocket::AnyIPProtocol);
    }
    hostTimeoutTimer.start(HostConnectTimeoutMs);
    setStatus(QStringLiteral("Connecting to host %1:%2...").arg(address.host).arg(address.port));
}

void SamplerBackend::disconnectHost()
{
    hostTimeoutTimer.stop();
    hostPendingStatus = DisconnectedText;

    if (isHostSettingUp()) {
        // A graceful close would abandon the attempt without any report.
        hostSocket.abort();
        if (hostPendingStatus.isEmpty())
            return;  // the disconnected handler has reported
    } else if (hostSocket.state() != QAbstractSocket::UnconnectedState) {
        if (webSocketReady) {
            // An open link says goodbye first and waits for the host's close.
            webSocketReady = false;
            hostClosing = true;
            sendWebSocketFrame(WebSocket::Close, WebSocket::closePayload(WebSocket::NormalClosure));
            hostCloseTimer.start();
            emit connectionChanged();
        } else {
            closeHostGracefully();
        }
        return;
    }

    webSocketReady = false;
    hostBuffer.clear();
    hostReader.reset();
    setStatus(DisconnectedText);
    hostPendingStatus.clear();
    emit connectionChanged();
}

void SamplerBackend::sendHostMessage(const QString& message)
{
    if (!isConnected()) {
        setStatus(QStringLiteral("Host is not connected. Message not sent: ") + message);
        return;
    }
    sendWebSocketText(message);
    setStatus(QStringLiteral("Sent to host: ") + message);
}

void SamplerBackend::saveHost(const QString& host)
{
    QDir().mkpath(saveDir());
    // All or nothing: a failed write keeps the previous address.
    QSaveFile file(QDir(saveDir()).absoluteFilePath(QStringLiteral("host.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray text = host.trimmed().toUtf8();
    if (file.write(text) != text.size())
        return;  // the save file discards the write
    file.commit();
}

void SamplerBackend::handleHostTimeout()
{
    if (webSocketReady || hostSocket.state() == QAbstractSocket::UnconnectedState)
        return;
    const QString text = timeoutText();
    hostPendingStatus = text;
    webSocketReady = false;
    hostBuffer.clear();
    hostSocket.abort();
    setStatus(text);
    emit connectionChanged();
}

void SamplerBackend::handleHostConnected()
{
    setStatus(QStringLiteral("Host TCP connected. Sending WebSocket upgrade..."));
    sendWebSocketHandshake(hostAddress.url);
}

void SamplerBackend::handleHostDisconnected()
{
    hostTimeoutTimer.stop();
    hostCloseTimer.stop();
    hostDrainTimer.stop();
    webSocketReady = false;
    hostClosing = false;
    hostPongWaits = false;
    hostBuffer.clear();
    hostReader.reset();
    setStatus(hostPendingStatus.isEmpty() ? DisconnectedText : hostPendingStatus);
    hostPendingStatus.clear();
    emit connectionChanged();
}

// Certificate errors are never ignored: they end the TLS handshake here, with
// their reason in the socket's error text.
void SamplerBackend::handleHostError()
{
    hostTimeoutTimer.stop();
    webSocketReady = false;
    const QString text = hostPendingStatus.isEmpty()
        ? QStringLiteral("Host connection error: ") + hostSocket.errorString()
        : hostPendingStatus;
    // The disconnection that follows a failed TLS handshake shows the reason
    // again instead of replacing it.
    if (hostSocket.error() == QAbstractSocket::SslHandshakeFailedError
        && hostSocket.state() != QAbstractSocket::UnconnectedState)
        hostPendingStatus = text;
    setStatus(text);
    emit connectionChanged();
}

// A graceful close, bounded in time: a host that stops reading would keep the
// socket closing for ever.
void SamplerBackend::closeHostGracefully()
{
    hostCloseTimer.start();
    hostSocket.disconnectFromHost();
}

// Looking the host up, connecting, or (for "wss") the TLS handshake.
bool SamplerBackend::isHostSettingUp() const
{
    switch (hostSocket.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return true;
    case QAbstractSocket::ConnectedState:
        return hostAddress.secure && !hostSocket.isEncrypted();
    default:
        return false;
    }
}
