// The host link's encoding and parsing, without a socket.
#include <QTest>

#include "hostframes.h"
#include "hostlink/hostaddress.h"
#include "hostlink/websocketframe.h"
#include "hostlink/websockethandshake.h"
#include "hostlink/websocketreader.h"

using namespace WebSocket;

namespace {

// Turns each reader event into a short string so whole event sequences compare as lists: Close
// shows its payload in hex, and Failure shows only the close code the reader chose.
QString describe(const WebSocketReader::Event& event)
{
    using Event = WebSocketReader::Event;
    switch (event.kind) {
    case Event::NeedMore: return QStringLiteral("more");
    case Event::Text: return QStringLiteral("text:") + QString::fromUtf8(event.payload);
    case Event::Ping: return QStringLiteral("ping:") + QString::fromUtf8(event.payload);
    case Event::Close: return QStringLiteral("close:") + QString::fromLatin1(event.payload.toHex());
    case Event::Skipped: return QStringLiteral("skipped");
    case Event::Failure: return QStringLiteral("fail:%1").arg(event.closeCode);
    }
    return {};
}

// Everything the reader makes of buffer, up to the first need for more bytes
// or the first failure.
QStringList readAll(QByteArray& buffer)
{
    WebSocketReader reader;
    QStringList events;
    // A fresh reader is made on each call, so fragment state never carries over between data rows.
    // take consumes from buffer only what it accepts, so what remains after the loop is what the
    // rows' left column checks.
    for (;;) {
        const auto event = reader.take(buffer);
        events << describe(event);
        if (event.kind == WebSocketReader::Event::NeedMore
            || event.kind == WebSocketReader::Event::Failure)
            return events;
    }
}

QByteArray acceptFor(const QByteArray& key)
{
    return webSocketAcceptFor(key);
}

}  // namespace

class TestHostLinkCodec : public QObject {
    Q_OBJECT
private slots:
    // Rows with a problem still check the host that parsing reports, which is empty for some
    // failures and filled for others. Port, secure and the original text are compared only for
    // valid input. A missing or empty port gives 80, also for wss. The host is lowercased while
    // text keeps the input as typed, and bracketed IPv6 loses its brackets.
    void parsesHostAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("secure");
        const int none = int(HostAddress::Problem::None);
        const int invalid = int(HostAddress::Problem::Invalid);
        const int scheme = int(HostAddress::Problem::Scheme);
        QTest::newRow("address and port") << "192.168.4.1:81" << none << "192.168.4.1" << 81 << false;
        QTest::newRow("address alone") << "192.168.4.1" << none << "192.168.4.1" << 80 << false;
        QTest::newRow("ws url with path") << "ws://host.lan:81/ws" << none << "host.lan" << 81 << false;
        QTest::newRow("wss without port") << "wss://host.lan" << none << "host.lan" << 80 << true;
        QTest::newRow("upper-case scheme") << "WS://Host.lan:81" << none << "host.lan" << 81 << false;
        QTest::newRow("ipv6 in brackets") << "[::1]:81" << none << "::1" << 81 << false;
        QTest::newRow("empty port") << "host.lan:" << none << "host.lan" << 80 << false;
        QTest::newRow("port not a number") << "host:abc" << invalid << "" << 80 << false;
        QTest::newRow("port out of range") << "host:99999" << invalid << "" << 80 << false;
        // Zero is refused after the host was already read, so the host is still reported.
        QTest::newRow("port zero") << "host:0" << invalid << "host" << 80 << false;
        QTest::newRow("user information") << "ws://user:pw@host" << invalid << "host" << 80 << false;
        QTest::newRow("no host") << "ws://:81" << invalid << "" << 80 << false;
        QTest::newRow("line break in host") << "ws://h\r\nX: 1:81" << invalid << "" << 80 << false;
        QTest::newRow("http scheme") << "http://host:81" << scheme << "host" << 80 << false;
    }
    void parsesHostAddresses()
    {
        QFETCH(QString, text);
        QFETCH(int, problem);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, secure);
        const HostAddress address = parseHostAddress(text);
        QCOMPARE(int(address.problem), problem);
        QCOMPARE(address.host, host);
        // On failure, port and secure carry no meaning and are not compared.
        if (address.problem == HostAddress::Problem::None) {
            QCOMPARE(int(address.port), port);
            QCOMPARE(address.secure, secure);
            QCOMPARE(address.text, text);
        }
    }

    void acceptValueOfTheProtocolExample()
    {
        QCOMPARE(acceptFor("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
        // Sixteen bytes give a 24-character key, the padded base64 length for 16 bytes, and
        // decoding it gives the same bytes back.
        const QByteArray key = webSocketKeyFor(QByteArray(16, '\x01'));
        QCOMPARE(key.size(), 24);
        QCOMPARE(QByteArray::fromBase64(key), QByteArray(16, '\x01'));
    }

    void writesTheUpgradeRequest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("hostLine");
        QTest::addColumn<QByteArray>("origin");
        QTest::newRow("host and port, no path") << "192.168.4.1:81" << QByteArray("/")
                                                << QByteArray("192.168.4.1:81") << QByteArray("192.168.4.1");
        QTest::newRow("no port named") << "ws://host.lan/ws" << QByteArray("/ws")
                                       << QByteArray("host.lan") << QByteArray("host.lan");
        QTest::newRow("ipv6 in brackets") << "ws://[::1]:81" << QByteArray("/")
                                          << QByteArray("[::1]:81") << QByteArray("[::1]");
        QTest::newRow("empty query kept") << "ws://h/?" << QByteArray("/?") << QByteArray("h")
                                          << QByteArray("h");
        QTest::newRow("spaces encoded") << "ws://h/a b?x=1 2" << QByteArray("/a%20b?x=1%202")
                                        << QByteArray("h") << QByteArray("h");
        QTest::newRow("encoded line break stays encoded")
            << "ws://h/a%0D%0AEvil: 1" << QByteArray("/a%0D%0AEvil:%201") << QByteArray("h")
            << QByteArray("h");
        QTest::newRow("typed line break in path") << QString::fromUtf8("ws://h/a\r\nX: y")
                                                   << QByteArray("/a%0D%0AX:%20y") << QByteArray("h")
                                                   << QByteArray("h");
        QTest::newRow("line break in query") << QString::fromUtf8("ws://h/?a=\r\nX: y")
                                              << QByteArray("/?a=%0D%0AX:%20y") << QByteArray("h")
                                              << QByteArray("h");
        QTest::newRow("non-ascii path") << QString::fromUtf8("ws://h/Ä") << QByteArray("/%C3%84")
                                        << QByteArray("h") << QByteArray("h");
        QTest::newRow("fragment left out") << "ws://h/p#frag" << QByteArray("/p") << QByteArray("h")
                                           << QByteArray("h");
    }
    void writesTheUpgradeRequest()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, hostLine);
        QFETCH(QByteArray, origin);
        const HostAddress address = parseHostAddress(text);
        QCOMPARE(address.problem, HostAddress::Problem::None);
        // A fixed key makes the expected request text fully predictable.
        const QByteArray key = "AQEBAQEBAQEBAQEBAQEBAQ==";
        const QByteArray expected = "GET " + target + " HTTP/1.1\r\n"
                                    "Host: " + hostLine + "\r\n"
                                    "Upgrade: websocket\r\n"
                                    "Connection: Upgrade\r\n"
                                    "Cache-Control: no-cache\r\n"
                                    "Pragma: no-cache\r\n"
                                    "Origin: http://" + origin + "\r\n"
                                    "User-Agent: VELMORANTE SAMPLER\r\n"
                                    "Sec-WebSocket-Key: " + key + "\r\n"
                                    "Sec-WebSocket-Version: 13\r\n"
                                    "\r\n";
        QCOMPARE(handshakeRequest(address.url, key), expected);
    }

    // Headers are given without the closing blank line. A 101 status and an upper-case HTTP/
    // prefix are required. Header names and the Upgrade value match in any case, and Connection
    // must hold upgrade as a whole list item. The accept value must appear exactly once and match
    // the key. A nonempty extension or subprotocol header is refused because the request asked for
    // neither.
    void checksTheReply_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("accepted");
        const QByteArray key = "AQEBAQEBAQEBAQEBAQEBAQ==";
        const QByteArray accept = "Sec-WebSocket-Accept: " + acceptFor(key);
        const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
        QTest::newRow("plain 101") << "HTTP/1.1 101 Switching Protocols\r\n" + upgrade + accept << true;
        QTest::newRow("HTTP/1.0 101") << "HTTP/1.0 101 OK\r\n" + upgrade + accept << true;
        // Extra spaces around the accept value are trimmed before the comparison.
        QTest::newRow("names and values in other case")
            << "HTTP/1.1 101 x\r\nupgrade: WebSocket\r\nCONNECTION: keep-alive, UPGRADE\r\n"
               "sec-websocket-accept:  " + acceptFor(key) + "  " << true;
        QTest::newRow("empty extension header") << "HTTP/1.1 101\r\n" + upgrade + accept
                                                   + "\r\nSec-WebSocket-Extensions: " << true;
        QTest::newRow("200 OK") << "HTTP/1.1 200 OK\r\n" + upgrade + accept << false;
        // The status must be exactly 101, not merely begin with those digits.
        QTest::newRow("status 1010") << "HTTP/1.1 1010 x\r\n" + upgrade + accept << false;
        QTest::newRow("lower-case http") << "http/1.1 101 x\r\n" + upgrade + accept << false;
        QTest::newRow("no accept") << "HTTP/1.1 101 x\r\n" + upgrade << false;
        QTest::newRow("wrong accept") << "HTTP/1.1 101 x\r\n" + upgrade
                                             + "Sec-WebSocket-Accept: " + acceptFor("other")
                                      << false;
        QTest::newRow("accept twice") << "HTTP/1.1 101 x\r\n" + upgrade + accept + "\r\n" + accept << false;
        QTest::newRow("no upgrade header") << "HTTP/1.1 101 x\r\nConnection: Upgrade\r\n" + accept << false;
        QTest::newRow("upgrade to another protocol")
            << "HTTP/1.1 101 x\r\nUpgrade: h2c\r\nConnection: Upgrade\r\n" + accept << false;
        QTest::newRow("connection without upgrade")
            << "HTTP/1.1 101 x\r\nUpgrade: websocket\r\nConnection: keep-alive\r\n" + accept << false;
        QTest::newRow("connection naming upgrade only in part")
            << "HTTP/1.1 101 x\r\nUpgrade: websocket\r\nConnection: upgraded\r\n" + accept << false;
        QTest::newRow("extension not asked for") << "HTTP/1.1 101 x\r\n" + upgrade + accept
                                                        + "\r\nSec-WebSocket-Extensions: permessage-deflate"
                                                 << false;
        QTest::newRow("subprotocol not asked for") << "HTTP/1.1 101 x\r\n" + upgrade + accept
                                                          + "\r\nSec-WebSocket-Protocol: chat"
                                                   << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void checksTheReply()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, accepted);
        QCOMPARE(isAcceptedReply(header, "AQEBAQEBAQEBAQEBAQEBAQ=="), accepted);
    }

    void findsTheEndOfTheReplyHeader()
    {
        // length receives the header's size without its blank-line end: HTTP/1.1 101 x is 14
        // bytes, and the frame bytes behind the header are not counted.
        qsizetype length = -1;
        QCOMPARE(findReplyHeader("HTTP/1.1 101 x\r\nA: b\r\n", &length), ReplyHeader::Incomplete);
        QCOMPARE(findReplyHeader("HTTP/1.1 101 x\r\n\r\n\x81\x00", &length), ReplyHeader::Complete);
        QCOMPARE(length, 14);

        // The limit is on the header; its end may arrive with the last bytes.
        QByteArray atLimit(MaxReplyHeaderBytes, 'a');
        // MaxReplyHeaderBytes of header plus a partial end is not yet too long, because the end
        // could still follow.
        QCOMPARE(findReplyHeader(atLimit + "\r\n\r", &length), ReplyHeader::Incomplete);
        QCOMPARE(findReplyHeader(atLimit + "\r\n\r\n", &length), ReplyHeader::Complete);
        QCOMPARE(length, MaxReplyHeaderBytes);
        // One header byte past the limit is TooLong even though the end is complete.
        QCOMPARE(findReplyHeader(atLimit + "a\r\n\r\n", &length), ReplyHeader::TooLong);
        // With no end at all, four times the limit is refused rather than waited on.
        QCOMPARE(findReplyHeader(QByteArray(MaxReplyHeaderBytes * 4, 'a'), &length), ReplyHeader::TooLong);
    }

    // The second header byte is 0x80, the mask flag, plus the length. For 125 that gives 0xFD. For
    // 126 it gives 0xFE followed by the two-byte length 0x007E. From 65536 on, 0xFF is followed by
    // an eight-byte length.
    void writesMaskedFrames_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("empty") << 0 << QByteArray("\x81\x80", 2);
        QTest::newRow("125 bytes") << 125 << QByteArray("\x81\xFD");
        QTest::newRow("126 bytes") << 126 << QByteArray("\x81\xFE\x00\x7E", 4);
        QTest::newRow("65535 bytes") << 65535 << QByteArray("\x81\xFE\xFF\xFF");
        QTest::newRow("65536 bytes") << 65536 << QByteArray("\x81\xFF\x00\x00\x00\x00\x00\x01\x00\x00", 10);
    }
    void writesMaskedFrames()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, header);
        QByteArray payload(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            payload[i] = char('a' + i % 26);
        const MaskKey key{0x12, 0x34, 0x56, 0x78};
        const QByteArray frame = encodeFrame(Text, payload, key);
        QCOMPARE(frame.left(header.size()), header);
        QCOMPARE(frame.mid(header.size(), 4), QByteArray("\x12\x34\x56\x78"));
        QByteArray masked = frame.mid(header.size() + 4);
        QCOMPARE(masked.size(), size);
        // After the header come the four key bytes, then each payload byte XORed with the key byte
        // at its position modulo four.
        for (int i = 0; i < size; ++i)
            QCOMPARE(quint8(masked.at(i)), quint8(payload.at(i) ^ key[i % 4]));
    }

    // left counts the bytes still in the buffer: 0 on success, and on failure the whole rejected
    // frame, which shows the reader consumes nothing of it. 3 is a two-byte header plus one
    // payload byte, 130 is a four-byte header plus 126 bytes, and 10 is a bare header with an
    // eight-byte length.
    void readsFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("left");  // bytes left in the buffer at the end
        const QString player = QStringLiteral("Игрок 1");
        const QByteArray playerBytes = player.toUtf8();
        const QByteArray big(65536, 'x');

        QTest::newRow("text") << hostFrame(0x81, playerBytes) << QStringList{"text:" + player, "more"} << 0;
        QTest::newRow("empty text") << hostFrame(0x81, {}) << QStringList{"text:", "more"} << 0;
        // Host frames may be masked: with key 01 02 03 04, a is 0x61 ^ 0x01, b is 0x62 ^ 0x02 and
        // c is 0x63 ^ 0x03, and all three give 0x60.
        QTest::newRow("masked text from the host")
            << QByteArray("\x81\x83\x01\x02\x03\x04", 6) + QByteArray("\x60\x60\x60") // "abc" ^ key
            << QStringList{"text:abc", "more"} << 0;
        QTest::newRow("incomplete frame consumes nothing")
            << hostFrame(0x81, playerBytes).left(5) << QStringList{"more"} << 5;
        QTest::newRow("two frames") << hostFrame(0x81, "a") + hostFrame(0x81, "b")
                                    << QStringList{"text:a", "text:b", "more"} << 0;
        QTest::newRow("16-bit length") << hostFrame(0x81, QByteArray(300, 'y'))
                                       << QStringList{"text:" + QString(300, 'y'), "more"} << 0;
        QTest::newRow("64-bit length for a short text") << hostFrame(0x81, "abc", true)
                                                        << QStringList{"text:abc", "more"} << 0;
        // 65536 bytes is the largest message accepted; 65537 fails with 1009, the message-too-big
        // code.
        QTest::newRow("largest text") << hostFrame(0x81, big) << QStringList{"text:" + QString(big), "more"} << 0;
        // Each fragment before the last gives Skipped, and a control frame between fragments is
        // reported at once. The final continuation gives the whole message, so UTF-8 split across
        // fragments decodes intact.
        QTest::newRow("fragments with a ping inside")
            << hostFrame(0x01, "Игр") + hostFrame(0x89, "abc") + hostFrame(0x00, "ок") + hostFrame(0x80, " 1")
            << QStringList{"skipped", "ping:abc", "skipped", "text:" + player, "more"} << 0;
        QTest::newRow("fragment split inside a character")
            << hostFrame(0x01, playerBytes.left(1)) + hostFrame(0x80, playerBytes.mid(1))
            << QStringList{"skipped", "text:" + player, "more"} << 0;
        // A fragmented binary message is consumed and skipped along with its continuation, and the
        // text after it reads normally.
        QTest::newRow("binary dropped, text after") << hostFrame(0x02, "\x01\x02") + hostFrame(0x80, "x") + hostFrame(0x81, "t")
                                                    << QStringList{"skipped", "skipped", "text:t", "more"} << 0;
        QTest::newRow("pong dropped") << hostFrame(0x8A, "p") << QStringList{"skipped", "more"} << 0;
        // The reader reports a Close and goes on reading the frames after it.
        QTest::newRow("close then text") << hostFrame(0x88, "\x03\xE8") + hostFrame(0x81, "late")
                                         << QStringList{"close:03e8", "text:late", "more"} << 0;

        // Each malformed frame fails with 1002, the protocol-error code.
        QTest::newRow("reserved bit") << hostFrame(0xC1, "x") << QStringList{"fail:1002"} << 3;
        QTest::newRow("reserved data opcode") << hostFrame(0x83, "x") << QStringList{"fail:1002"} << 3;
        QTest::newRow("reserved control opcode") << hostFrame(0x8B, "x") << QStringList{"fail:1002"} << 3;
        QTest::newRow("continuation without a message") << hostFrame(0x80, "x") << QStringList{"fail:1002"} << 3;
        QTest::newRow("text inside a fragmented text") << hostFrame(0x01, "a") + hostFrame(0x81, "b")
                                                       << QStringList{"skipped", "fail:1002"} << 3;
        // Control frames may carry at most 125 bytes and must be final.
        QTest::newRow("control frame too long") << hostFrame(0x89, QByteArray(126, 'p'))
                                                << QStringList{"fail:1002"} << 130;
        QTest::newRow("control frame not final") << hostFrame(0x09, "p") << QStringList{"fail:1002"} << 3;
        // The size limit is checked on the header alone, before any payload arrives.
        QTest::newRow("text one byte too long, header alone") << hostHeader64(0x81, 65537)
                                                              << QStringList{"fail:1009"} << 10;
        QTest::newRow("huge 64-bit length") << hostHeader64(0x81, quint64(1) << 40) << QStringList{"fail:1009"} << 10;
        QTest::newRow("largest 64-bit length") << hostHeader64(0x82, ~quint64(0) >> 1) << QStringList{"fail:1009"} << 10;
        // A length with the top bit set is a protocol error (1002), while the largest length
        // without that bit only exceeds the size limit (1009).
        QTest::newRow("negative 64-bit length") << hostHeader64(0x81, ~quint64(0)) << QStringList{"fail:1002"} << 10;
        // The limit covers the sum of all fragments: 40000 plus 30000 is 70000, above 65536, so
        // the second header already fails. Binary messages count toward the same limit.
        QTest::newRow("fragments beyond the message limit")
            << hostFrame(0x01, QByteArray(40000, 'a')) + hostHeader64(0x80, 30000)
            << QStringList{"skipped", "fail:1009"} << 10;
        QTest::newRow("binary fragments beyond the limit")
            << hostFrame(0x02, QByteArray(65536, 'a')) + hostFrame(0x80, "b")
            << QStringList{"skipped", "fail:1009"} << 3;
    }
    void readsFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, events);
        QFETCH(int, left);
        QCOMPARE(readAll(bytes), events);
        QCOMPARE(bytes.size(), left);
    }

    // Byte by byte, a fragmented message comes out once and whole.
    void readsFramesArrivingByteByByte()
    {
        const QByteArray all = hostFrame(0x01, "Игр") + hostFrame(0x89, "hi") + hostFrame(0x80, "ок 1");
        WebSocketReader reader;
        QByteArray buffer;
        QStringList events;
        // Each byte is followed by draining events until NeedMore, so the reader must leave
        // partial frames in buffer and keep the open message across calls. The ping arriving
        // mid-message is still reported between the fragments.
        for (char byte : all) {
            buffer.append(byte);
            for (auto event = reader.take(buffer); event.kind != WebSocketReader::Event::NeedMore;
                 event = reader.take(buffer))
                events << describe(event);
        }
        QCOMPARE(events, (QStringList{"skipped", "ping:hi", QStringLiteral("text:Игрок 1")}));
        QVERIFY(buffer.isEmpty());
    }

    void resetForgetsAMessageInProgress()
    {
        WebSocketReader reader;
        QByteArray buffer = hostFrame(0x01, "old");
        QCOMPARE(describe(reader.take(buffer)), QStringLiteral("skipped"));
        // Without reset, a new text frame inside an open fragmented message would fail with 1002,
        // as the row text inside a fragmented text shows.
        reader.reset();
        buffer = hostFrame(0x81, "new");
        QCOMPARE(describe(reader.take(buffer)), QStringLiteral("text:new"));
    }
};

QTEST_GUILESS_MAIN(TestHostLinkCodec)
#include "tst_hostlinkcodec.moc"
