// The host link against a scripted raw peer on 127.0.0.1 that writes crafted
// bytes: the request, the reply check, frames both ways, hostile input and
// the life of the connection.
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <optional>

#include "hostlink/hostlinkconstants.h"
#include "hostlinkfixture.h"
#include "rawpeer.h"
#include "testcertificate.h"
#include "testtime.h"

namespace {

// Runs a HostLink, through the Link fixture that records its statuses, texts, connection changes
// and accepted addresses, against RawPeer, a loopback server that writes scripted bytes and
// decodes what the client sends back. Each slot builds its own peer and link and walks the
// connection through the address, the upgrade request and reply, frames both ways and shutdown. It
// then checks the status texts, the texts handed on and the frames the peer decoded. Asynchronous
// steps are awaited with the VANTRELO_TRY_ checks, and fixed waits are stretched by
// TestTime::scaled. These status strings are compared exactly, so any change to the link's wording
// must be made here too.
const QString Rejected = QStringLiteral("Host rejected WebSocket upgrade. Server must return HTTP 101.");
const QString Disconnected = QStringLiteral("Host disconnected.");
const QString Accepted = QStringLiteral("Host connected. Sent HOST / HSFALSE.");
const QString Upgrading = QStringLiteral("Host TCP connected. Sending WebSocket upgrade...");
const QString TimedOut = QStringLiteral("Host timeout after 7s. Check IP, port, and WebSocket server.");

// How far past the connect limit a held program is held, and how: its
// thread blocked, or its timers run while its sockets are not served.
constexpr int HeldPastLimitMs = 1000;
// The data rows store a Hold as an int, and the test compares the fetched int against these
// enumerators.
enum Hold { Blocked, SocketsUntaken };

// The resident memory of this process, from /proc; 0 where there is none.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Reads the whole file and scans it line by line. On a machine without /proc the open fails,
    // so both readings are 0 and a difference of two readings is 0.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The label is six characters, so a line such as "VmRSS:   12345 kB" becomes "12345",
        // which gives 12345 * 1024 bytes, since the kernel reports kB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The bare host:port form with no scheme, as a user would type it. acceptsTheUpgrade checks that
// the Host header carries exactly this text.
QString address(const RawPeer& peer, const QString& rest = {})
{
    return QStringLiteral("127.0.0.1:%1").arg(peer.port()) + rest;
}

// The link's goodbye at exit: a masked close frame, "going away" (1001).
bool isGoingAway(const RawPeer::Frame& frame)
{
    // 0x88 is FIN plus the close opcode. The frame must be masked, since a client's frames are,
    // and the payload must hold only the two-byte code with no reason text.
    return frame.firstByte == 0x88 && frame.masked && frame.payload == QByteArray("\x03\xE9");
}

// A call with a bool picks this overload and the scheme that goes with it. A call with the peer
// alone still goes to the bare form above.
QString address(const RawPeer& peer, bool tls)
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "wss" : "ws").arg(peer.port());
}

// Whether the program's sockets can be left unserved while its timers run:
// on Qt's own event dispatcher (QT_NO_GLIB=1) only, not on GLib's.
bool canHoldSockets()
{
    // Asks the current thread's dispatcher for its class through the meta-object, because only the
    // class name tells the two dispatchers apart.
    return !QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib");
}

// Holds the program as a frozen event loop would, past the connect limit,
// except that its timers run: what the sockets bring waits untaken.
void holdSocketsPastTheLimit()
{
    QElapsedTimer held;
    held.start();
    // The loop runs until the link's connect limit plus the hold margin has passed.
    // ExcludeSocketNotifiers lets the link's timer fire while the peer's bytes stay unread, and
    // the 10 ms sleep keeps the loop from spinning.
    while (held.elapsed() < HostConnectTimeoutMs + HeldPastLimitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        QThread::msleep(10);
    }
}

}  // namespace

// Opens the link to peer up to the two announcement frames.
#define OPEN_LINK(link, peer)                                              \
    do {                                                                   \
        (link).host.connectTo(address(peer));                         \
        VANTRELO_TRY_VERIFY(!(peer).request().isEmpty());                          \
        (peer).acceptUpgrade();                                            \
        VANTRELO_TRY_VERIFY((link).host.isConnected());                         \
        VANTRELO_TRY_COMPARE((peer).texts(), (QStringList{"HOST", "HSFALSE"}));    \
    } while (false)

// Each slot keeps its RawPeer and Link on its own stack, so their destructors close the sockets
// before the next row starts. Only the certificate, made once, is shared between slots.
class TestHostLinkPeer : public QObject {
    Q_OBJECT

    TestCertificate certificate;  // the TLS peers'

    // A peer's TLS configuration, or none for a plain peer.
    QSslConfiguration tlsFor(bool tls) const
    {
        return tls ? certificate.serverConfiguration() : QSslConfiguration();
    }

private slots:
    // Runs once before every other slot. If it fails, none of the TLS rows can build a peer.
    void initTestCase() { QVERIFY2(certificate.make(), "no test certificate: openssl failed"); }

    void sendsTheUpgradeRequest()
    {
        RawPeer peer;
        Link link;
        // The spaces are trimmed, and the path with its query becomes the request target, while
        // the status shows only host and port.
        link.host.connectTo(QStringLiteral("  ws://127.0.0.1:%1/path?x=1  ").arg(peer.port()));
        // The status is set inside connectTo itself, before any turn of the event loop.
        QCOMPARE(link.status(), QStringLiteral("Connecting to host 127.0.0.1:%1...").arg(peer.port()));
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        // The status moves to Upgrading once the TCP connection is up and the request has been
        // written.
        QCOMPARE(link.status(), Upgrading);

        const QByteArray key = peer.key();
        // A WebSocket key is 16 random bytes in base64. 16 bytes make 6 groups of 4 characters, 24
        // characters with the padding.
        QCOMPARE(key.size(), 24);
        QCOMPARE(QByteArray::fromBase64(key).size(), 16);
        const QByteArray port = QByteArray::number(peer.port());
        // The request is compared byte for byte, so the order and exact values of every header are
        // fixed. The Origin carries the host without a port.
        QCOMPARE(peer.received, "GET /path?x=1 HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" + port + "\r\n"
                                "Upgrade: websocket\r\n"
                                "Connection: Upgrade\r\n"
                                "Cache-Control: no-cache\r\n"
                                "Pragma: no-cache\r\n"
                                "Origin: http://127.0.0.1\r\n"
                                "User-Agent: VELMORANTE SAMPLER\r\n"
                                "Sec-WebSocket-Key: " + key + "\r\n"
                                "Sec-WebSocket-Version: 13\r\n"
                                "\r\n");

        // Not connected until the host accepts: nothing goes out.
        QVERIFY(!link.host.sendText(QStringLiteral("RIGHT")));
        // Gives any wrongly queued text time to arrive. Equal sizes show that nothing beyond the
        // request was written.
        QTest::qWait(TestTime::scaled(50));
        QCOMPARE(peer.received.size(), peer.request().size());
        // An upgrade still in progress counts as no connection change.
        QCOMPARE(link.connectionChanges.size(), 0);

        // Every request draws a fresh key.
        RawPeer second;
        // Connecting again while the first upgrade is still unanswered makes a new request with
        // its own key.
        link.host.connectTo(address(second));
        VANTRELO_TRY_VERIFY(!second.request().isEmpty());
        QVERIFY(second.key() != key);
    }

    void sendsTheUpgradeRequestOverIpv6()
    {
        // The peer may fail to bind on machines without an IPv6 loopback, hence the skip.
        RawPeer peer(QHostAddress::LocalHostIPv6);
        if (!peer.isListening())
            QSKIP("no IPv6 loopback here");
        Link link;
        link.host.connectTo(QStringLiteral("[::1]:%1").arg(peer.port()));
        // The status shows the bare address, while the Host header and the Origin put it in
        // brackets.
        QCOMPARE(link.status(), QStringLiteral("Connecting to host ::1:%1...").arg(peer.port()));
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        QVERIFY(peer.request().contains("\r\nHost: [::1]:" + QByteArray::number(peer.port()) + "\r\n"));
        QVERIFY(peer.request().contains("\r\nOrigin: http://[::1]\r\n"));
    }

    void acceptsTheUpgrade()
    {
        RawPeer peer;
        Link link;
        const QString text = address(peer);
        link.host.connectTo(text);
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        // The text frame comes in the same write as the 101 reply, so the bytes after the reply's
        // blank line have to be parsed as frames and not dropped.
        peer.acceptUpgrade(hostFrame(0x81, "hello"));

        VANTRELO_TRY_COMPARE(link.texts, QStringList{"hello"});
        QCOMPARE(link.status(), Accepted);
        QVERIFY(link.host.isConnected());
        // Accepting the upgrade makes exactly one connection change.
        QCOMPARE(link.connectionChanges.size(), 1);
        QCOMPARE(link.accepted, QStringList{text});
        QVERIFY(peer.request().contains("\r\nHost: " + text.toUtf8() + "\r\n"));

        // Both announcements go out as single masked FIN text frames (0x81).
        VANTRELO_TRY_COMPARE(peer.frames().size(), 2);
        for (const RawPeer::Frame& frame : peer.frames()) {
            QCOMPARE(frame.firstByte, quint8(0x81));
            QVERIFY(frame.masked);
        }
        QCOMPARE(peer.texts(), (QStringList{"HOST", "HSFALSE"}));

        // sendText returns true only while the link is open.
        QVERIFY(link.host.sendText(QStringLiteral("RIGHT")));
        VANTRELO_TRY_COMPARE(peer.texts(), (QStringList{"HOST", "HSFALSE", "RIGHT"}));

        // Bad input never touches an open link.
        link.host.connectTo(QStringLiteral("host:abc"));
        QCOMPARE(link.status(), QStringLiteral("Invalid host address."));
        QVERIFY(link.host.isConnected());
        QCOMPARE(link.accepted, QStringList{text});

        // A new connection drops the open one at once.
        RawPeer next;
        // The statuses are cleared so that the order shows: the old link is reported disconnected
        // before the new attempt begins.
        link.statuses.clear();
        link.host.connectTo(address(next));
        QCOMPARE(link.statuses, (QStringList{Disconnected, QStringLiteral("Connecting to host 127.0.0.1:%1...").arg(next.port())}));
        QCOMPARE(link.connectionChanges.size(), 2);
        VANTRELO_TRY_VERIFY(peer.closed);
    }

    // The one socket carries TLS for "wss" only: a plain address after a TLS
    // attempt talks plain again.
    void switchesBetweenTlsAndPlain()
    {
        RawPeer tlsPeer;
        RawPeer plainPeer;
        Link link;
        // The peer here is plain, so what it receives is the TLS client hello and not an HTTP
        // request.
        link.host.connectTo(QStringLiteral("wss://127.0.0.1:%1").arg(tlsPeer.port()));
        VANTRELO_TRY_VERIFY(!tlsPeer.received.isEmpty());
        QVERIFY(!tlsPeer.received.startsWith("GET "));
        link.host.connectTo(address(plainPeer));
        VANTRELO_TRY_VERIFY(!plainPeer.request().isEmpty());
        QVERIFY(plainPeer.received.startsWith("GET / HTTP/1.1\r\n"));
    }

    void reportsAddressProblems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        const QString enter = QStringLiteral("Enter host as 192.168.4.1:81.");
        const QString invalid = QStringLiteral("Invalid host address.");
        QTest::newRow("empty") << "" << enter;
        QTest::newRow("blank") << "  \t " << enter;
        QTest::newRow("port not a number") << "host:abc" << invalid;
        // The leading space is trimmed first, and 99999 then fails because it is above 65535.
        QTest::newRow("port out of range") << " host:99999" << invalid;
        QTest::newRow("user information") << "ws://user:pw@host" << invalid;
        QTest::newRow("no host") << "ws://:81" << invalid;
        QTest::newRow("other scheme") << "http://host:81" << "Host must use ws:// or wss://.";
    }
    // Every row sets exactly one status and starts no connection.
    void reportsAddressProblems()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        Link link;
        link.host.connectTo(text);
        QCOMPARE(link.status(), status);
        QCOMPARE(link.statuses.size(), 1);
        QVERIFY(link.accepted.isEmpty());
        QCOMPARE(link.connectionChanges.size(), 0);
    }

    void rejectsTheUpgrade_data()
    {
        QTest::addColumn<QByteArray>("reply");
        const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
        const QByteArray accept = "Sec-WebSocket-Accept: %ACCEPT%\r\n";
        // The text frame after the 200 reply must never reach the link's texts.
        QTest::newRow("200 OK") << "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n" + hostFrame(0x81, "x");
        QTest::newRow("101 without accept") << "HTTP/1.1 101 Switching Protocols\r\n" + upgrade + "\r\n";
        // A fixed accept value that does not answer this request's key.
        QTest::newRow("wrong accept") << "HTTP/1.1 101 Switching Protocols\r\n" + upgrade
                                             + "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
        QTest::newRow("no upgrade header") << "HTTP/1.1 101 x\r\nConnection: Upgrade\r\n" + accept + "\r\n";
        QTest::newRow("connection not upgrade") << "HTTP/1.1 101 x\r\nUpgrade: websocket\r\nConnection: close\r\n"
                                                       + accept + "\r\n";
        QTest::newRow("extension not asked for")
            << "HTTP/1.1 101 x\r\n" + upgrade + accept + "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n";
        QTest::newRow("subprotocol not asked for")
            << "HTTP/1.1 101 x\r\n" + upgrade + accept + "Sec-WebSocket-Protocol: chat\r\n\r\n";
        // 1 MiB without an end: rejected after 16 KiB, never read whole.
        QByteArray endless = "HTTP/1.1 101 x\r\n";
        while (endless.size() < 1024 * 1024)
            endless += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
        QTest::newRow("endless header") << endless;
    }
    // Every row must end with the peer closed, the Rejected status and no frame sent, not even the
    // announcements. The number of connection changes is only bounded, because the close may add
    // one.
    void rejectsTheUpgrade()
    {
        QFETCH(QByteArray, reply);
        RawPeer peer;
        Link link;
        link.host.connectTo(address(peer));
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        peer.reply(reply);
        VANTRELO_TRY_VERIFY(peer.closed);
        VANTRELO_TRY_COMPARE(link.status(), Rejected);
        QVERIFY(link.statuses.contains(Rejected));
        QVERIFY(link.texts.isEmpty());
        QVERIFY(!link.host.isConnected());
        QVERIFY(link.connectionChanges.size() >= 1);
        QVERIFY(link.accepted.isEmpty());
        QVERIFY(peer.frames().isEmpty());
    }

    void handlesFramesFromTheHost_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<int>("closeCode");  // the client's close, -1 for none
        // A null QByteArray means no pong is expected. An empty but non-null one, QByteArray(""),
        // expects one pong with an empty payload.
        QTest::addColumn<QByteArray>("pong");
        QTest::addColumn<QStringList>("received");  // the texts handed on

        // The Cyrillic text makes the payloads multi-byte UTF-8, so the checks compare decoded
        // text and not ASCII bytes.
        const QString player1 = QStringLiteral("Игрок 1");
        const QByteArray player1Bytes = player1.toUtf8();
        const QByteArray frame = hostFrame(0x81, "split");
        using Writes = QList<QByteArray>;

        QTest::newRow("player 1") << Writes{hostFrame(0x81, player1Bytes)} << -1 << QByteArray()
                                  << QStringList{player1};
        QTest::newRow("player 2") << Writes{hostFrame(0x81, QStringLiteral("Игрок 2").toUtf8())} << -1
                                  << QByteArray()
                                  << QStringList{QStringLiteral("Игрок 2")};
        QTest::newRow("player text with a trailing space")
            << Writes{hostFrame(0x81, player1Bytes + " ")} << -1 << QByteArray()
            << QStringList{player1 + " "};
        QTest::newRow("player text with a line end") << Writes{hostFrame(0x81, player1Bytes + "\n")} << -1
                                                     << QByteArray() << QStringList{player1 + "\n"};
        // An invalid byte becomes U+FFFD and the connection stays open.
        QTest::newRow("invalid UTF-8") << Writes{hostFrame(0x81, "a\xff")} << -1 << QByteArray()
                                       << QStringList{QStringLiteral("a") + QChar(0xFFFD)};
        // An empty text frame is still handed on, as one empty string.
        QTest::newRow("empty text") << Writes{hostFrame(0x81, {})} << -1 << QByteArray() << QStringList{QString()};
        // Byte 0x82 sets the mask bit with a length of 2, and the key is 01 01 01 01. Each 0x60
        // XOR 0x01 gives 0x61, 'a', so a masked frame from the host is unmasked and accepted.
        QTest::newRow("masked text") << Writes{QByteArray("\x81\x82\x01\x01\x01\x01\x60\x60", 8)} << -1
                                     << QByteArray() << QStringList{"aa"};
        // Binary frames (0x82) and pongs (0x8A) are dropped without a reply or a close.
        QTest::newRow("binary and pong dropped") << Writes{hostFrame(0x82, "bin") + hostFrame(0x8A, "p")} << -1
                                                 << QByteArray() << QStringList{};
        // A ping (0x89) between the first fragment (0x01) and the final continuation (0x80) is
        // answered at once with its payload, and the two fragments are joined into one text.
        QTest::newRow("fragmented message with a ping inside")
            << Writes{hostFrame(0x01, player1Bytes.left(4)) + hostFrame(0x89, "abc")
                      + hostFrame(0x80, player1Bytes.mid(4))}
            << -1 << QByteArray("abc") << QStringList{player1};
        // Frame headers are cut across separate writes, including a ping with no payload, which
        // must still draw an empty pong.
        QTest::newRow("fragments split across writes")
            << Writes{hostFrame(0x01, "ab").left(3), hostFrame(0x01, "ab").mid(3) + hostFrame(0x89, "").left(1),
                      hostFrame(0x89, "").mid(1), hostFrame(0x80, "cd")}
            << -1 << QByteArray("") << QStringList{"abcd"};
        // The frame is cut into pieces of 1 byte, 3 bytes and the rest, so the header arrives in
        // parts.
        QTest::newRow("frame split across writes") << Writes{frame.left(1), frame.mid(1, 3), frame.mid(4)} << -1
                                                   << QByteArray() << QStringList{"split"};
        QTest::newRow("text and ping in one write") << Writes{hostFrame(0x89, "p1") + hostFrame(0x81, "t")} << -1
                                                    << QByteArray("p1") << QStringList{"t"};

        // 0x03E8 is 1000. The client answers with the same code, and the text after the close is
        // never handed on.
        QTest::newRow("close followed by a text frame")
            << Writes{hostFrame(0x88, "\x03\xE8") + hostFrame(0x81, "late")} << 1000 << QByteArray()
            << QStringList{};
        // 0x0FA0 is 4000. The client echoes only the two-byte code and drops the reason text
        // "bye".
        QTest::newRow("close with a code of its own") << Writes{hostFrame(0x88, "\x0F\xA0" "bye")} << 4000
                                                      << QByteArray() << QStringList{};
        // 0xC1 sets a reserved bit, which is a protocol error (1002), and the later text "after"
        // is never taken.
        QTest::newRow("reserved bits") << Writes{hostFrame(0xC1, "x") + hostFrame(0x81, "after")} << 1002
                                       << QByteArray() << QStringList{};
        QTest::newRow("reserved opcode") << Writes{hostFrame(0x83, "x")} << 1002 << QByteArray() << QStringList{};
        // A 2^40-byte length is refused as too big (1009) from the header alone, before any
        // payload arrives.
        QTest::newRow("oversized 64-bit length") << Writes{hostHeader64(0x81, quint64(1) << 40)} << 1009
                                                 << QByteArray() << QStringList{};
        // All ones sets the top bit of the 64-bit length, which is not allowed, so this is a
        // protocol error (1002) rather than too big.
        QTest::newRow("negative 64-bit length") << Writes{hostHeader64(0x81, ~quint64(0))} << 1002
                                                << QByteArray() << QStringList{};
        // 65537 is one byte over 64 KiB, so the header alone is enough and only 1000 bytes of
        // payload are sent.
        QTest::newRow("text over 64 KiB") << Writes{hostHeader64(0x81, 65537) + QByteArray(1000, 'a')} << 1009
                                          << QByteArray() << QStringList{};
        // Each fragment is under the limit, but together they make 70000 bytes, over 65536, so the
        // message is refused when the second one arrives.
        QTest::newRow("fragments over 64 KiB")
            << Writes{hostFrame(0x01, QByteArray(40000, 'a')), hostFrame(0x80, QByteArray(30000, 'b'))} << 1009
            << QByteArray() << QStringList{};
        // Control frames may carry at most 125 bytes, and this one carries 126.
        QTest::newRow("control frame over 125 bytes") << Writes{hostFrame(0x89, QByteArray(126, 'p'))} << 1002
                                                      << QByteArray() << QStringList{};
        QTest::newRow("control frame without FIN") << Writes{hostFrame(0x09, "p")} << 1002 << QByteArray()
                                                   << QStringList{};
        // 0x80 continues a message that was never started.
        QTest::newRow("continuation without a message") << Writes{hostFrame(0x80, "x")} << 1002 << QByteArray()
                                                        << QStringList{};
    }
    void handlesFramesFromTheHost()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(int, closeCode);
        QFETCH(QByteArray, pong);
        QFETCH(QStringList, received);

        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);
        for (const QByteArray& bytes : writes) {
            peer.write(bytes);
            // A short pause so that each piece arrives in its own read.
            QTest::qWait(TestTime::scaled(20));
        }

        if (closeCode < 0) {
            // A marker behind the frames shows that all of them were taken.
            peer.write(hostFrame(0x81, "end"));
            // value() returns an empty QString while the list is empty, so the wait can check
            // before any text has come.
            VANTRELO_TRY_COMPARE(link.texts.value(link.texts.size() - 1), QStringLiteral("end"));
            QCOMPARE(link.texts.mid(0, link.texts.size() - 1), received);
            QVERIFY(link.host.isConnected());
        } else {
            VANTRELO_TRY_VERIFY(peer.closed);
            VANTRELO_TRY_COMPARE(link.status(), Disconnected);
            QVERIFY(!link.host.isConnected());
            QCOMPARE(link.texts, received);
            const RawPeer::Frame last = peer.frames().last();
            QCOMPARE(last.firstByte, quint8(0x88));
            QVERIFY(last.masked);
            QCOMPARE(last.payload.size(), 2);
            // The close code is read big-endian. For example, 0x03 and 0xE8 give (3 << 8) | 232 =
            // 1000.
            QCOMPARE((quint8(last.payload[0]) << 8) | quint8(last.payload[1]), closeCode);
        }

        QList<QByteArray> pongs;
        for (const RawPeer::Frame& frame : peer.frames()) {
            // Opcode 0xA is a pong, and each one the client sends must be masked.
            if (frame.opcode() == 0xA) {
                QVERIFY(frame.masked);
                pongs << frame.payload;
            }
        }
        QCOMPARE(pongs, pong.isNull() ? QList<QByteArray>{} : QList<QByteArray>{pong});
    }

    // A flood of player messages in one write is taken a few frames per turn
    // of the event loop, so the interface keeps running between them.
    void takesAFloodAFewFramesPerTurn()
    {
        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);

        int turn = 0;
        // A zero-interval timer fires once per turn of the event loop, so turn counts the turns.
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, &turns, [&] { ++turn; });
        QMap<int, int> perTurn;
        // Each text is counted under the turn in which it arrived, so perTurn holds how many texts
        // were taken in each turn.
        QObject::connect(&link.host, &HostLink::textReceived, &turns, [&] { ++perTurn[turn]; });
        turns.start();

        // Player calls, as a busy host sends them.
        const int count = 2000;
        QByteArray flood;
        for (int i = 0; i < count; ++i)
            flood += hostFrame(0x81, QStringLiteral("Игрок %1").arg(1 + i % 2).toUtf8());
        peer.write(flood);
        VANTRELO_TRY_COMPARE(link.texts.size(), count);

        // Taking at most HostFramesPerTurn per turn needs at least count / HostFramesPerTurn
        // separate turns.
        QVERIFY(perTurn.size() >= count / HostFramesPerTurn);
        for (auto it = perTurn.cbegin(); it != perTurn.cend(); ++it)
            QVERIFY2(it.value() <= HostFramesPerTurn,
                     qPrintable(QStringLiteral("%1 messages in one turn").arg(it.value())));
        QVERIFY(link.host.isConnected());
    }

    // A host that floods pings and never reads: only the latest ping waiting
    // is answered, so what waits to be written stays small.
    void pingFloodFromAHostThatNeverReads()
    {
        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);
        // From here on the client's pongs pile up unwritten on the link's side.
        peer.stopReading();
        const qint64 before = residentBytes();

        // 200000 pings of 125 bytes come to at least 25,000,000 bytes. A pong for each would go
        // far past the memory bound below.
        const int count = 200000;
        const QByteArray ping = hostFrame(0x89, QByteArray(125, 'p'));
        QByteArray flood;
        flood.reserve(ping.size() * count);
        for (int i = 0; i < count; ++i)
            flood += ping;
        // The text "end" after the pings shows when every ping has been taken.
        QVERIFY(peer.writeSteadily(flood + hostFrame(0x81, "end")));
        // Frees the test's own copy of the flood so that it does not count in the second reading.
        flood.clear();
        flood.squeeze();
        VANTRELO_TRY_COMPARE(link.texts, QStringList{"end"});

        const qint64 grown = residentBytes() - before;
        // Growth must stay under 4 MiB, well below the size of the pings sent.
        QVERIFY2(grown < 4 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes more").arg(grown)));
        QVERIFY(link.host.isConnected());
    }

    void reportsTheHostClosingTheConnection()
    {
        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);
        peer.close();
        VANTRELO_TRY_COMPARE(link.status(), Disconnected);
        QVERIFY(!link.host.isConnected());
        // Three changes: accepted, then the error and the disconnect reported when the host
        // closes.
        QCOMPARE(link.connectionChanges.size(), 3);  // accepted, error, disconnected
    }

    void disconnectsAnOpenLinkWithACloseFrame()
    {
        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);
        link.host.disconnectFromHost();
        QVERIFY(!link.host.isConnected());
        // For the caller, the link closes at once: it is not connected and has made two changes,
        // open and closed, before the host replies.
        QCOMPARE(link.connectionChanges.size(), 2);
        // The third frame is the close with code 1000, after the two announcements.
        VANTRELO_TRY_COMPARE(peer.frames().size(), 3);
        QCOMPARE(peer.frames().last().firstByte, quint8(0x88));
        QVERIFY(peer.frames().last().masked);
        QCOMPARE(peer.frames().last().payload, QByteArray("\x03\xE8"));

        // Messages after the close are no longer acted on; the host's close ends it.
        peer.write(hostFrame(0x81, "late") + hostFrame(0x89, "p") + hostFrame(0x88, "\x03\xE8"));
        VANTRELO_TRY_VERIFY(peer.closed);
        VANTRELO_TRY_COMPARE(link.status(), Disconnected);
        QVERIFY(link.texts.isEmpty());
        // The ping after the close draws no pong, so there are still three frames.
        QCOMPARE(peer.frames().size(), 3);
    }

    void abortsACloseTheHostNeverCompletes()
    {
        RawPeer peer;
        Link link;
        OPEN_LINK(link, peer);
        // The clock starts before the disconnect, so the time measured covers the whole wait until
        // the link gives up on the close.
        QElapsedTimer clock;
        clock.start();
        link.host.disconnectFromHost();
        VANTRELO_TRY_VERIFY(peer.closed);
        // A coarse timer may fire 5 % early.
        QVERIFY2(clock.elapsed() >= 2800, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(link.status(), Disconnected);
        QVERIFY(!link.host.isConnected());
    }

    // Destroying an open link (the program's exit) sends a close frame saying
    // it goes away and waits for nothing: a host that stopped reading, with a
    // megabyte still to be written to it, holds up no exit.
    void leavesWithAGoingAwayFrame_data()
    {
        QTest::addColumn<bool>("hostReads");
        QTest::newRow("host reading") << true;
        QTest::newRow("host stopped reading") << false;
    }
    void leavesWithAGoingAwayFrame()
    {
        QFETCH(bool, hostReads);
        RawPeer peer;
        // Built in place inside an optional, so that reset() destroys the link at a chosen moment
        // whose length can be timed.
        std::optional<Link> link(std::in_place);
        OPEN_LINK(*link, peer);
        if (!hostReads) {
            peer.stopReading();
            const QString text(60 * 1024, QLatin1Char('x'));
            // Queues 60 Ki-character texts while the next one still fits under
            // HostMaxUnwrittenBytes, so that every sendText is accepted.
            for (qint64 queued = 0; queued + text.size() < HostMaxUnwrittenBytes; queued += text.size())
                QVERIFY(link->host.sendText(text));
        }

        QElapsedTimer clock;
        clock.start();
        link.reset();
        // Destruction must return quickly even with the queue full and the host not reading.
        QVERIFY2(clock.elapsed() < TestTime::scaled(500), qPrintable(QString::number(clock.elapsed())));
        if (hostReads) {
            VANTRELO_TRY_VERIFY(peer.closed);
            // The two announcements and then the goodbye. With the host not reading, the frames
            // cannot be checked.
            QCOMPARE(peer.frames().size(), 3);
            QVERIFY(isGoingAway(peer.frames().last()));
        }
    }

    // Destroyed once its upgrade request is out (the program's exit), the
    // link says it goes away whether or not the host's answer has been taken
    // yet: the host may already count the link open.
    void leavesAnOpeningLinkWithAGoingAwayFrame_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("answered");
        QTest::newRow("request sent") << false << false;
        QTest::newRow("answer not taken") << false << true;
        QTest::newRow("TLS, request sent") << true << false;
        QTest::newRow("TLS, answer not taken") << true << true;
    }
    void leavesAnOpeningLinkWithAGoingAwayFrame()
    {
        QFETCH(bool, tls);
        QFETCH(bool, answered);
        RawPeer peer(QHostAddress::LocalHost, tlsFor(tls));
        const TrustedCertificate trust(certificate.certificate);
        std::optional<Link> link(std::in_place);
        link->host.connectTo(address(peer, tls));
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        if (answered) {
            peer.acceptUpgrade();
            // Puts the reply on the wire, though the link has not yet had a turn of the event loop
            // to take it.
            peer.flush();
        }
        // Not connected yet, because the reply, if sent, has not been read.
        QVERIFY(!link->host.isConnected());

        link.reset();
        VANTRELO_TRY_VERIFY(peer.closed);
        // Exactly one frame, the goodbye, because the announcements go out only after the reply is
        // accepted.
        QCOMPARE(peer.frames().size(), 1);
        QVERIFY(isGoingAway(peer.frames().first()));
    }

    void disconnectsAtOnceWhileIdle()
    {
        Link link;
        link.host.disconnectFromHost();
        // Even with nothing open, the disconnect is reported once and counts as one change.
        QCOMPARE(link.statuses, QStringList{Disconnected});
        QCOMPARE(link.connectionChanges.size(), 1);
    }

    // Looking up, connecting or the TLS handshake: the attempt ends at once.
    void disconnectsAtOnceWhileSettingUp_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("waitForTcp");
        QTest::newRow("looking up") << "ws" << "localhost" << false;
        QTest::newRow("connecting") << "ws" << "127.0.0.1" << false;
        QTest::newRow("TLS handshake") << "wss" << "127.0.0.1" << true;
    }
    void disconnectsAtOnceWhileSettingUp()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(bool, waitForTcp);
        RawPeer peer;
        Link link;
        link.host.connectTo(QStringLiteral("%1://%2:%3").arg(scheme, host).arg(peer.port()));
        if (waitForTcp) {
            // The TLS handshake has begun: the peer has the client's hello.
            VANTRELO_TRY_VERIFY(!peer.received.isEmpty());
        }
        link.host.disconnectFromHost();
        // The status is reported at once, inside disconnectFromHost.
        QCOMPARE(link.status(), Disconnected);
        QCOMPARE(link.connectionChanges.size(), 1);
        // No later status may follow: the stopped lookup, connection or handshake stays silent.
        const int count = link.statuses.size();
        QTest::qWait(TestTime::scaled(200));
        QCOMPARE(link.statuses.size(), count);
        // The cancelled attempt never sends an upgrade request.
        QVERIFY(peer.request().isEmpty());
    }

    void reportsARefusedConnection()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        Link link;
        link.host.connectTo(QStringLiteral("127.0.0.1:%1").arg(port));
        VANTRELO_TRY_VERIFY(link.status().startsWith(QStringLiteral("Host connection error: ")));
        // The prefix is 23 characters, so a longer status also carries the socket's error text.
        QVERIFY(link.status().size() > 23);
        QVERIFY(!link.host.isConnected());
        QCOMPARE(link.connectionChanges.size(), 1);
    }

    // The two time-outs: a host that accepts TCP and never answers the
    // upgrade, and one that accepts TCP and never answers the TLS handshake.
    void timesOutOnASilentHost_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("upgrade never answered") << "ws";
        QTest::newRow("TLS never answered") << "wss";
    }
    void timesOutOnASilentHost()
    {
        QFETCH(QString, scheme);
        RawPeer peer;
        Link link;
        QElapsedTimer clock;
        // Stays -1 until the first TimedOut status, so a repeated time-out does not move it.
        qint64 firedAt = -1;
        // The status is recorded the moment it is emitted, not when the wait below notices it.
        QObject::connect(&link.host, &HostLink::statusChanged, &link.host, [&](const QString& text) {
            if (text == TimedOut && firedAt < 0)
                firedAt = clock.elapsed();
        });
        clock.start();
        link.host.connectTo(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(peer.port()));
        VANTRELO_TRY_COMPARE(link.status(), TimedOut);
        // Never early (a coarse timer could be, by up to 5 %), and late only
        // by as much as a busy machine holds up the event loop.
        QVERIFY2(firedAt >= 7000 && firedAt < 7000 + TestTime::scaled(500), qPrintable(QString::number(firedAt)));
        QVERIFY(!link.host.isConnected());
        VANTRELO_TRY_VERIFY(peer.closed);
        // After the time-out, no further status replaces it.
        QTest::qWait(TestTime::scaled(200));
        QCOMPARE(link.status(), TimedOut);
    }

    // The connect limit falls due while the program is held (its event loop
    // frozen by other work) and the host answers meanwhile: a held program
    // does not take its own delay for a silent host. What the host has
    // answered decides, taken or not yet, and what it is asked afterwards has
    // the whole limit.
    void spareAHostThatAnswers_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("answerFirst");  // the upgrade request answered before the hold
        QTest::addColumn<int>("hold");
        QTest::newRow("blocked, connected meanwhile") << false << false << int(Blocked);
        QTest::newRow("TLS, blocked, connected meanwhile") << true << false << int(Blocked);
        QTest::newRow("sockets untaken, the upgrade answered") << false << true << int(SocketsUntaken);
        QTest::newRow("TLS, sockets untaken, the upgrade answered") << true << true << int(SocketsUntaken);
    }
    void spareAHostThatAnswers()
    {
        QFETCH(bool, tls);
        QFETCH(bool, answerFirst);
        QFETCH(int, hold);
        // Only the SocketsUntaken rows depend on the dispatcher; the Blocked rows run everywhere.
        if (hold == SocketsUntaken && !canHoldSockets())
            QSKIP("GLib's event dispatcher serves sockets while it runs timers: tst_hostlinkpeer_qtdispatcher holds them");
        RawPeer peer(QHostAddress::LocalHost, tlsFor(tls));
        const TrustedCertificate trust(certificate.certificate);
        Link link;
        link.host.connectTo(address(peer, tls));
        if (answerFirst) {
            VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
            peer.acceptUpgrade();
            peer.flush();
        }
        // Blocked freezes the whole thread, timers included, so that the timer and the socket data
        // are both due when the loop runs again. The other hold lets the timer fire while the
        // socket data waits.
        if (hold == Blocked)
            QThread::msleep(HostConnectTimeoutMs + HeldPastLimitMs);
        else
            holdSocketsPastTheLimit();

        if (!answerFirst) {
            // Waits for either the request or a time-out, so that a time-out fails at once instead
            // of stalling the wait.
            VANTRELO_TRY_VERIFY(!peer.request().isEmpty() || link.statuses.contains(TimedOut));
            QVERIFY2(!link.statuses.contains(TimedOut), qPrintable(link.statuses.join(" | ")));
            peer.acceptUpgrade();
        }
        // A time-out ends the wait early here too, and the check after it names the statuses seen.
        VANTRELO_TRY_VERIFY(link.host.isConnected() || link.statuses.contains(TimedOut));
        QVERIFY2(!link.statuses.contains(TimedOut), qPrintable(link.statuses.join(" | ")));
        QCOMPARE(link.status(), Accepted);
        VANTRELO_TRY_COMPARE(peer.texts(), (QStringList{"HOST", "HSFALSE"}));
    }
};

// Creates the application object and runs each private slot in order, initTestCase first.
QTEST_MAIN(TestHostLinkPeer)
#include "tst_hostlinkpeer.moc"
