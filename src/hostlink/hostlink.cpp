// The host link: the connection and its time limits (first half), then the
// WebSocket protocol over it (second half). Encoding and parsing live in the
// pure functions beside this file; this object drives them over the socket.
#include "hostlink.h"

#include <QRandomGenerator>

#include <algorithm>

#include "hostlinkconstants.h"
#include "hostlinklog.h"
#include "hostprotocol.h"
#include "socketnews.h"
#include "websockethandshake.h"

namespace {

const QString DisconnectedText = QStringLiteral("Host disconnected.");

QString timeoutText()
{
    return QStringLiteral("Host timeout after %1s. Check IP, port, and WebSocket server.")
        .arg(HostConnectTimeoutMs / 1000);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

}  // namespace

HostLink::HostLink(QObject* parent) : QObject(parent)
{
    timeoutTimer.setSingleShot(true);
    // A coarse timer fires up to 5 % off the promised seven seconds.
    timeoutTimer.setTimerType(Qt::PreciseTimer);
    timeoutTimer.setInterval(HostConnectTimeoutMs);
    connect(&timeoutTimer, &QTimer::timeout, this, &HostLink::handleTimeout);

    // For "wss" the link is up only once TLS is; the handler tells the two
    // apart. The host's side of the TLS handshake has the whole limit, from
    // the moment the program learns of the connection (see sendHandshake).
    connect(&socket, &QSslSocket::connected, this, [this] {
        if (address.secure)
            timeoutTimer.start(HostConnectTimeoutMs);
        else
            handleConnected();
    });
    connect(&socket, &QSslSocket::encrypted, this, &HostLink::handleConnected);
    connect(&socket, &QSslSocket::disconnected, this, &HostLink::handleDisconnected);
    connect(&socket, &QSslSocket::readyRead, this, &HostLink::handleReadyRead);
    connect(&socket, &QSslSocket::bytesWritten, this, &HostLink::sendWaitingPong);
    connect(&socket, &QSslSocket::errorOccurred, this, &HostLink::handleError);

    // The socket's own buffer is bounded too; the rest waits in the kernel.
    socket.setReadBufferSize(WebSocket::MaxMessageBytes + WebSocket::MaxFrameHeaderBytes);
    closeTimer.setSingleShot(true);
    closeTimer.setInterval(HostCloseTimeoutMs);
    connect(&closeTimer, &QTimer::timeout, this, [this] { socket.abort(); });
    drainTimer.setSingleShot(true);
    drainTimer.setInterval(0);
    connect(&drainTimer, &QTimer::timeout, this, &HostLink::takeInput);
}

// The program's exit: the host hears that the link goes away, as far as the
// socket takes the frame now. Nothing waits for the host, whose answer would
// come to a program already gone; the handlers go first, so nothing a
// failing write or the abort reports reaches a half-destroyed link. Once the
// upgrade request is out, the host may count the link open before its
// answer has been taken here: it hears the goodbye too.
HostLink::~HostLink()
{
    socket.disconnect(this);
    if (requestSent && socket.state() == QAbstractSocket::ConnectedState && !closing)
        sendGoingAway();
    socket.abort();
}

bool HostLink::isConnected() const
{
    return socket.state() == QAbstractSocket::ConnectedState && ready;
}

void HostLink::connectTo(const QString& host)
{
    const QString text = host.trimmed();
    if (text.isEmpty()) {
        emit statusChanged(QStringLiteral("Enter host as ") + QLatin1String(HostExampleAddress)
                           + QLatin1Char('.'));
        return;
    }

    const HostAddress parsed = parseHostAddress(text);
    if (parsed.problem == HostAddress::Problem::Invalid) {
        emit statusChanged(QStringLiteral("Invalid host address."));
        return;
    }
    if (parsed.problem == HostAddress::Problem::Scheme) {
        emit statusChanged(QStringLiteral("Host must use ws:// or wss://."));
        return;
    }

    pendingStatus.clear();
    forgetSession();
    socket.abort();

    // The request and the address reported on acceptance are this one,
    // whatever the field holds by the time the host answers.
    address = parsed;
    if (address.secure) {
        socket.connectToHostEncrypted(address.host, address.port, QIODevice::ReadWrite,
                                      QAbstractSocket::AnyIPProtocol);
    } else {
        socket.connectToHost(address.host, address.port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    }
    timeoutTimer.start(HostConnectTimeoutMs);
    emit statusChanged(QStringLiteral("Connecting to host %1:%2...").arg(address.host).arg(address.port));
}

void HostLink::disconnectFromHost()
{
    timeoutTimer.stop();
    pendingStatus = DisconnectedText;

    if (isSettingUp()) {
        // A graceful close would abandon the attempt without any report.
        socket.abort();
        if (pendingStatus.isEmpty())
            return;  // the disconnected handler has reported
    } else if (socket.state() != QAbstractSocket::UnconnectedState) {
        if (ready) {
            // An open link says goodbye first and waits for the host's close.
            ready = false;
            closing = true;
            sendFrame(WebSocket::Close, WebSocket::closePayload(WebSocket::NormalClosure));
            closeTimer.start();
            emit connectedChanged();
        } else {
            closeGracefully();
        }
        return;
    }

    ready = false;
    buffer.clear();
    reader.reset();
    emit statusChanged(DisconnectedText);
    pendingStatus.clear();
    emit connectedChanged();
}

bool HostLink::sendText(const QString& text)
{
    if (!isConnected())
        return false;
    sendFrame(WebSocket::Text, text.toUtf8());
    return true;
}

// The limit fails only a host that has not answered. A program held busy
// (its event loop frozen) may find the limit due with the host's answer (the
// connection made, TLS or the upgrade answered) waiting untaken: the event
// loop's next turn takes it, and what the host owes after it has the whole
// limit again.
void HostLink::handleTimeout()
{
    if (ready || socket.state() == QAbstractSocket::UnconnectedState)
        return;
    const bool connecting = socket.state() != QAbstractSocket::ConnectedState;
    if (socketHasNews(socket.socketDescriptor(), connecting)) {
        timeoutTimer.start(HostConnectTimeoutMs);
        return;
    }
    const QString text = timeoutText();
    pendingStatus = text;
    ready = false;
    buffer.clear();
    socket.abort();
    emit statusChanged(text);
    emit connectedChanged();
}

void HostLink::handleConnected()
{
    emit statusChanged(QStringLiteral("Host TCP connected. Sending WebSocket upgrade..."));
    sendHandshake(address.url);
}

void HostLink::handleDisconnected()
{
    forgetSession();
    emit statusChanged(pendingStatus.isEmpty() ? DisconnectedText : pendingStatus);
    pendingStatus.clear();
    emit connectedChanged();
}

// Nothing of the last connection's protocol state or timers is left.
void HostLink::forgetSession()
{
    timeoutTimer.stop();
    closeTimer.stop();
    drainTimer.stop();
    ready = false;
    requestSent = false;
    closing = false;
    pongWaits = false;
    buffer.clear();
    reader.reset();
}

// Certificate errors are never ignored: they end the TLS handshake here, with
// their reason in the socket's error text.
void HostLink::handleError()
{
    timeoutTimer.stop();
    ready = false;
    qCInfo(lcHostLink) << "socket error" << socket.error() << socket.errorString();
    const QString text = pendingStatus.isEmpty()
        ? QStringLiteral("Host connection error: ") + socket.errorString()
        : pendingStatus;
    // The disconnection that follows a failed TLS handshake shows the reason
    // again instead of replacing it.
    if (socket.error() == QAbstractSocket::SslHandshakeFailedError
        && socket.state() != QAbstractSocket::UnconnectedState)
        pendingStatus = text;
    emit statusChanged(text);
    emit connectedChanged();
}

// A graceful close, bounded in time: a host that stops reading would keep the
// socket closing for ever.
void HostLink::closeGracefully()
{
    closeTimer.start();
    socket.disconnectFromHost();
}

// Looking the host up, connecting, or (for "wss") the TLS handshake.
bool HostLink::isSettingUp() const
{
    switch (socket.state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return true;
    case QAbstractSocket::ConnectedState:
        return address.secure && !socket.isEncrypted();
    default:
        return false;
    }
}

// The host has the whole limit to answer the request, counted from when it
// goes out: a program that learned of the connection late (held busy) never
// takes its own delay for the host's silence.
void HostLink::sendHandshake(const QUrl& url)
{
    requestKey = webSocketKeyFor(randomBytes(16));
    socket.write(handshakeRequest(url, requestKey));
    requestSent = true;
    timeoutTimer.start(HostConnectTimeoutMs);
}

// While a burst is being taken turn by turn, the next turn reads what arrived.
void HostLink::handleReadyRead()
{
    if (!drainTimer.isActive())
        takeInput();
}

// Takes what has arrived, a bounded number of frames per turn of the event
// loop. Every step starts again from the front of buffer and re-reads the
// socket's state, since handling a frame can end the connection.
void HostLink::takeInput()
{
    constexpr qsizetype BufferLimit = WebSocket::MaxMessageBytes + WebSocket::MaxFrameHeaderBytes;
    int frames = 0;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        const qsizetype room = BufferLimit - buffer.size();
        if (room > 0 && socket.bytesAvailable() > 0)
            buffer.append(socket.read(room));

        if (!ready && !closing) {
            if (!takeHandshakeReply())
                return;
            continue;
        }
        if (frames == HostFramesPerTurn) {
            drainTimer.start();
            return;
        }
        const WebSocketReader::Event event = reader.take(buffer);
        if (event.kind == WebSocketReader::Event::NeedMore) {
            if (socket.bytesAvailable() > 0 && buffer.size() < BufferLimit)
                continue;
            return;
        }
        ++frames;
        if (!handleEvent(event))
            return;
    }
}

// The host's reply to the upgrade request. True when it was accepted and the
// bytes behind it are frames to take.
bool HostLink::takeHandshakeReply()
{
    qsizetype headerLength = 0;
    switch (findReplyHeader(buffer, &headerLength)) {
    case ReplyHeader::Incomplete:
        return false;
    case ReplyHeader::TooLong:
        timeoutTimer.stop();
        rejectHandshake();
        return false;
    case ReplyHeader::Complete:
        break;
    }
    const QByteArray header = buffer.left(headerLength);
    buffer.remove(0, headerLength + 4);
    timeoutTimer.stop();
    if (!isAcceptedReply(header, requestKey)) {
        rejectHandshake();
        return false;
    }

    pendingStatus.clear();
    ready = true;
    emit hostAccepted(address.text);
    emit statusChanged(QStringLiteral("Host connected. Sent HOST / HSFALSE."));
    emit connectedChanged();
    if (!isConnected())
        return false;
    sendFrame(WebSocket::Text, HostProtocol::Announce);
    sendFrame(WebSocket::Text, HostProtocol::NoHandshake);
    return true;
}

void HostLink::rejectHandshake()
{
    qCWarning(lcHostLink) << "the host's reply to the upgrade request was not a valid acceptance";
    const QString text = QStringLiteral("Host rejected WebSocket upgrade. Server must return HTTP 101.");
    pendingStatus = text;
    emit statusChanged(text);
    closeGracefully();
}

// False when the connection is ending and nothing more is taken.
bool HostLink::handleEvent(const WebSocketReader::Event& event)
{
    using Event = WebSocketReader::Event;
    switch (event.kind) {
    case Event::Text:
        // After our own close frame, messages are no longer acted on.
        if (!closing)
            emit textReceived(QString::fromUtf8(event.payload));
        return true;
    case Event::Ping:
        if (!closing)
            answerPing(event.payload);
        return true;
    case Event::Close:
        qCInfo(lcHostLink) << "the host closed the link";
        // Answer with a close of our own unless this one answers ours.
        if (!closing) {
            const QByteArray code = event.payload.left(2);
            sendFrame(WebSocket::Close,
                      code.size() == 1 ? WebSocket::closePayload(WebSocket::ProtocolError) : code);
        }
        closeGracefully();
        return false;
    case Event::Failure:
        qCWarning(lcHostLink) << "closing: the host broke the protocol, close code" << event.closeCode;
        if (!closing)
            sendFrame(WebSocket::Close, WebSocket::closePayload(event.closeCode));
        closeGracefully();
        return false;
    case Event::Skipped:
    case Event::NeedMore:
        break;
    }
    return true;
}

// Each frame goes out in one write, under a fresh masking key. A host that
// stops reading is dropped before what waits for it grows without bound.
void HostLink::sendFrame(WebSocket::Opcode opcode, const QByteArray& payload)
{
    const QByteArray maskBytes = randomBytes(4);
    WebSocket::MaskKey mask;
    std::copy(maskBytes.cbegin(), maskBytes.cend(), mask.begin());
    socket.write(WebSocket::encodeFrame(opcode, payload, mask));
    if (socket.bytesToWrite() > HostMaxUnwrittenBytes) {
        qCWarning(lcHostLink) << "dropping a host that stopped reading:" << socket.bytesToWrite()
                              << "bytes wait to be written";
        socket.abort();
    }
}

// Reads what the host sent and is still unread: a socket closed with unread
// input resets the connection, and the host may then drop what we sent last.
// Then writes the close frame and whatever the socket takes without waiting.
void HostLink::sendGoingAway()
{
    socket.setReadBufferSize(0);
    if (socket.waitForReadyRead(0))
        socket.readAll();
    sendFrame(WebSocket::Close, WebSocket::closePayload(WebSocket::GoingAway));
    socket.flush();
}

// While earlier output still waits, only the latest ping is answered, once
// the output has gone: a flood of pings never piles up pongs.
void HostLink::answerPing(const QByteArray& payload)
{
    if (socket.bytesToWrite() > 0) {
        waitingPong = payload;
        pongWaits = true;
        return;
    }
    sendFrame(WebSocket::Pong, payload);
}

void HostLink::sendWaitingPong()
{
    if (!pongWaits || socket.bytesToWrite() > 0 || socket.state() != QAbstractSocket::ConnectedState)
        return;
    pongWaits = false;
    if (!closing)
        sendFrame(WebSocket::Pong, waitingPong);
}
