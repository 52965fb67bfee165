// The WebSocket protocol over the host connection: the upgrade request, the
// reply check, the receive path and the frame writer. Encoding and parsing
// live in hostlink/; this file drives them over the socket.
#include "samplerbackend.h"

#include <QRandomGenerator>

#include "backendconstants.h"
#include "hostlink/websockethandshake.h"

namespace {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

}  // namespace

void SamplerBackend::sendWebSocketHandshake(const QUrl& url)
{
    webSocketKey = webSocketKeyFor(randomBytes(16));
    hostSocket.write(handshakeRequest(url, webSocketKey));
}

// While a burst is being taken turn by turn, the next turn reads what arrived.
void SamplerBackend::handleSocketReadyRead()
{
    if (!hostDrainTimer.isActive())
        takeHostInput();
}

// Takes what has arrived, a bounded number of frames per turn of the event
// loop. Every step starts again from the front of hostBuffer and re-reads the
// socket's state, since handling a frame can end the connection.
void SamplerBackend::takeHostInput()
{
    constexpr qsizetype BufferLimit = WebSocket::MaxMessageBytes + WebSocket::MaxFrameHeaderBytes;
    int frames = 0;
    while (hostSocket.state() == QAbstractSocket::ConnectedState) {
        const qsizetype room = BufferLimit - hostBuffer.size();
        if (room > 0 && hostSocket.bytesAvailable() > 0)
            hostBuffer.append(hostSocket.read(room));

        if (!webSocketReady && !hostClosing) {
            if (!takeHandshakeReply())
                return;
            continue;
        }
        if (frames == HostFramesPerTurn) {
            hostDrainTimer.start();
            return;
        }
        const WebSocketReader::Event event = hostReader.take(hostBuffer);
        if (event.kind == WebSocketReader::Event::NeedMore) {
            if (hostSocket.bytesAvailable() > 0 && hostBuffer.size() < BufferLimit)
                continue;
            return;
        }
        ++frames;
        if (!handleWebSocketEvent(event))
            return;
    }
}

// The host's reply to the upgrade request. True when it was accepted and the
// bytes behind it are frames to take.
bool SamplerBackend::takeHandshakeReply()
{
    qsizetype headerLength = 0;
    switch (findReplyHeader(hostBuffer, &headerLength)) {
    case ReplyHeader::Incomplete:
        return false;
    case ReplyHeader::TooLong:
        hostTimeoutTimer.stop();
        rejectHandshake();
        return false;
    case ReplyHeader::Complete:
        break;
    }
    const QByteArray header = hostBuffer.left(headerLength);
    hostBuffer.remove(0, headerLength + 4);
    hostTimeoutTimer.stop();
    if (!isAcceptedReply(header, webSocketKey)) {
        rejectHandshake();
        return false;
    }

    hostPendingStatus.clear();
    webSocketReady = true;
    saveHost(hostAddress.text);
    setStatus(QStringLiteral("Host connected. Sent HOST / HSFALSE."));
    emit connectionChanged();
    if (!isConnected())
        return false;
    sendWebSocketText(QStringLiteral("HOST"));
    sendWebSocketText(QStringLiteral("HSFALSE"));
    return true;
}

void SamplerBackend::rejectHandshake()
{
    const QString text = QStringLiteral("Host rejected WebSocket upgrade. Server must return HTTP 101.");
    hostPendingStatus = text;
    setStatus(text);
    closeHostGracefully();
}

// False when the connection is ending and nothing more is taken.
bool SamplerBackend::handleWebSocketEvent(const WebSocketReader::Event& event)
{
    using Event = WebSocketReader::Event;
    switch (event.kind) {
    case Event::Text:
        // After our own close frame, messages are no longer acted on.
        if (!hostClosing)
            handleWebSocketPayload(QString::fromUtf8(event.payload));
        return true;
    case Event::Ping:
        if (!hostClosing)
            answerPing(event.payload);
        return true;
    case Event::Close:
        // Answer with a close of our own unless this one answers ours.
        if (!hostClosing) {
            const QByteArray code = event.payload.left(2);
            sendWebSocketFrame(WebSocket::Close,
                               code.size() == 1 ? WebSocket::closePayload(WebSocket::ProtocolError)
                                                : code);
        }
        closeHostGracefully();
        return false;
    case Event::Failure:
        if (!hostClosing)
            sendWebSocketFrame(WebSocket::Close, WebSocket::closePayload(event.closeCode));
        closeHostGracefully();
        return false;
    case Event::Skipped:
    case Event::NeedMore:
        break;
    }
    return true;
}

void SamplerBackend::handleWebSocketPayload(const QString& text)
{
    // Only the whole, exact text counts as a player message.
    if (text == QStringLiteral("Игрок 1") || text == QStringLiteral("Игрок 2")) {
        setStatus(QStringLiteral("Received from host: ") + text + QStringLiteral(". Playing P1."));
        // "P1" plays in edit mode too: a player message never opens a dialog.
        startPlayback(&fixedSamples, 0, true, nullptr);
        return;
    }
    setStatus(QStringLiteral("Received from host: ") + text);
}

void SamplerBackend::sendWebSocketText(const QString& text)
{
    sendWebSocketFrame(WebSocket::Text, text.toUtf8());
}

// Each frame goes out in one write, under a fresh masking key. A host that
// stops reading is dropped before what waits for it grows without bound.
void SamplerBackend::sendWebSocketFrame(WebSocket::Opcode opcode, const QByteArray& payload)
{
    const QByteArray key = randomBytes(4);
    WebSocket::MaskKey mask;
    std::copy(key.cbegin(), key.cend(), mask.begin());
    hostSocket.write(WebSocket::encodeFrame(opcode, payload, mask));
    if (hostSocket.bytesToWrite() > HostMaxUnwrittenBytes)
        hostSocket.abort();
}

// While earlier output still waits, only the latest ping is answered, once
// the output has gone: a flood of pings never piles up pongs.
void SamplerBackend::answerPing(const QByteArray& payload)
{
    if (hostSocket.bytesToWrite() > 0) {
        hostWaitingPong = payload;
        hostPongWaits = true;
        return;
    }
    sendWebSocketFrame(WebSocket::Pong, payload);
}

void SamplerBackend::sendWaitingPong()
{
    if (!hostPongWaits || hostSocket.bytesToWrite() > 0 || hostSocket.state() != QAbstractSocket::ConnectedState)
        return;
    hostPongWaits = false;
    if (!hostClosing)
        sendWebSocketFrame(WebSocket::Pong, hostWaitingPong);
}
