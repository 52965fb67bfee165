/*
 * Builds the client's upgrade request and checks the host's reply, as pure functions over bytes.
 * handshakeRequest assembles the GET request from the URL and a Base64 key. findReplyHeader finds
 * the end of the reply's header within a bounded search. isAcceptedReply checks the status line,
 * the Upgrade and Connection fields and the Sec-WebSocket-Accept value derived from that same key,
 * and refuses any extension or subprotocol the host picked.
 */
#include "websockethandshake.h"

#include <QByteArrayList>
#include <QCryptographicHash>

#include "hostaddress.h"

namespace {

const QByteArray HeaderEnd = QByteArrayLiteral("\r\n\r\n");

// All values of one header field, joined by commas as HTTP allows.
QByteArray headerValue(const QByteArrayList& lines, const QByteArray& name)
{
    QByteArrayList values;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // A colon at index 0 means no name, so that line is skipped. Names match
        // case-insensitively, and repeated fields are joined.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.mid(colon + 1).trimmed());
    }
    return values.join(',');
}

bool hasToken(const QByteArray& list, const QByteArray& token)
{
    // Splitting on commas lets "keep-alive, Upgrade" hold the token "upgrade".
    for (const QByteArray& item : list.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isSwitchingProtocols(const QByteArray& statusLine)
{
    if (!statusLine.startsWith("HTTP/1.1 101") && !statusLine.startsWith("HTTP/1.0 101"))
        return false;
    // "101" must be the whole status code, not the start of a longer one.
    return statusLine.size() == 12 || statusLine.at(12) == ' ';
}

}  // namespace

QByteArray webSocketKeyFor(const QByteArray& randomBytes)
{
    return randomBytes.toBase64();
}

QByteArray webSocketAcceptFor(const QByteArray& key)
{
    // The key is joined with the protocol's fixed GUID, hashed with SHA-1 and Base64-encoded; the
    // reply must carry exactly this.
    return QCryptographicHash::hash(key + QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
                                    QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray handshakeTarget(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = QByteArrayLiteral("/");
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return target;
}

QByteArray handshakeRequest(const QUrl& url, const QByteArray& key)
{
    const QByteArray host = hostForHeader(url.host(QUrl::FullyDecoded)).toUtf8();
    QByteArray hostLine = host;
    if (url.port() > 0)
        hostLine += ':' + QByteArray::number(url.port());

    QByteArray request;
    request += "GET " + handshakeTarget(url) + " HTTP/1.1\r\n";
    request += "Host: " + hostLine + "\r\n";
    request += "Upgrade: websocket\r\n";
    request += "Connection: Upgrade\r\n";
    request += "Cache-Control: no-cache\r\n";
    request += "Pragma: no-cache\r\n";
    request += "Origin: http://" + host + "\r\n";
    request += "User-Agent: VELMORANTE SAMPLER\r\n";
    request += "Sec-WebSocket-Key: " + key + "\r\n";
    request += "Sec-WebSocket-Version: 13\r\n";
    request += "\r\n";
    return request;
}

ReplyHeader findReplyHeader(const QByteArray& buffer, qsizetype* headerLength)
{
    // Only the first MaxReplyHeaderBytes plus four bytes are searched; once that much has arrived
    // with no terminator, the result is TooLong.
    const qsizetype searched = qMin(buffer.size(), MaxReplyHeaderBytes + HeaderEnd.size());
    const qsizetype end = QByteArrayView(buffer).first(searched).indexOf(HeaderEnd);
    if (end >= 0) {
        *headerLength = end;
        return ReplyHeader::Complete;
    }
    return searched == MaxReplyHeaderBytes + HeaderEnd.size() ? ReplyHeader::TooLong
                                                              : ReplyHeader::Incomplete;
}

bool isAcceptedReply(const QByteArray& header, const QByteArray& key)
{
    // Splitting on newline leaves each line's carriage return, which trimming removes.
    const QByteArrayList lines = header.split('\n');
    if (lines.isEmpty() || !isSwitchingProtocols(lines.first().trimmed()))
        return false;
    const QByteArrayList fields = lines.mid(1);
    return headerValue(fields, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0
        && hasToken(headerValue(fields, "Connection"), "upgrade")
        && headerValue(fields, "Sec-WebSocket-Accept") == webSocketAcceptFor(key)
        && headerValue(fields, "Sec-WebSocket-Extensions").isEmpty()
        && headerValue(fields, "Sec-WebSocket-Protocol").isEmpty();
}
