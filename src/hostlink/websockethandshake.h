#pragma once

#include <QByteArray>
#include <QUrl>

// The client side of the WebSocket opening handshake (version 13), as pure
// functions over bytes.

// Longest reply header read from the host; a longer one is rejected.
inline constexpr qsizetype MaxReplyHeaderBytes = 16 * 1024;

// Base64 text of the 16 random bytes of an upgrade request.
QByteArray webSocketKeyFor(const QByteArray& randomBytes);

// The Sec-WebSocket-Accept value a server derives from the key.
QByteArray webSocketAcceptFor(const QByteArray& key);

// The request target: path and query in their encoded form, so nothing typed
// into the address can break a line of the request.
QByteArray handshakeTarget(const QUrl& url);

// The whole upgrade request for url, CR LF line ends, ending in a blank line.
QByteArray handshakeRequest(const QUrl& url, const QByteArray& key);

enum class ReplyHeader {
    Incomplete,  // wait for more bytes
    TooLong,     // no end within MaxReplyHeaderBytes
    Complete,
};

// Looks for the CR LF CR LF that ends the reply header at the front of
// buffer; on Complete, headerLength is the length before those four bytes.
ReplyHeader findReplyHeader(const QByteArray& buffer, qsizetype* headerLength);

// The reply accepts the upgrade: status 101, "Upgrade: websocket",
// "Connection" naming "upgrade", the accept value derived from key, and no
// extension or subprotocol (the request asks for none).
bool isAcceptedReply(const QByteArray& header, const QByteArray& key);
