// The host link against independent WebSocket servers: QWebSocketServer in
// plain and TLS mode, and a python3-websockets server process. Each pings
// the link every second for five seconds.
#include <QProcess>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>

#include "hostlinkfixture.h"
#include "testcertificate.h"
#include "testtime.h"

namespace {

// Status lines the link shows after a successful handshake and after closing; the tests compare
// against them exactly.
const QString Accepted = QStringLiteral("Host connected. Sent HOST / HSFALSE.");
const QString Disconnected = QStringLiteral("Host disconnected.");
constexpr int PingSeconds = 5;

// A QWebSocketServer with its one client and what that client received.
struct QtServer {
    QWebSocketServer server;
    QPointer<QWebSocket> client;
    QStringList messages;
    // pongs counts replies to the pings this server sends. closeCode and closed are taken from the
    // client when it disconnects.
    int pongs = 0;
    QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;
    bool closed = false;

    explicit QtServer(QWebSocketServer::SslMode mode)
        : server(QStringLiteral("host"), mode)
    {
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            // Only the most recent connection is kept in client.
            client = server.nextPendingConnection();
            QObject::connect(client, &QWebSocket::textMessageReceived, client,
                             [this](const QString& text) { messages << text; });
            QObject::connect(client, &QWebSocket::pong, client, [this] { ++pongs; });
            QObject::connect(client, &QWebSocket::disconnected, client, [this] {
                closeCode = client->closeCode();
                closed = true;
            });
        });
    }
};

}  // namespace

class TestHostLinkInterop : public QObject {
    Q_OBJECT

    TestCertificate certificate;

    // Makes a link and opens it to host, listening on a loopback port (for
    // TLS with this run's certificate, which the link's socket is made to
    // trust), up to the two announcements.
    void openLink(bool tls, QtServer& host, std::optional<TrustedCertificate>& trust,
                  std::optional<Link>& link) const
    {
        // Trust is installed before the link exists, because only sockets created while it lives
        // trust the certificate. Callers declare trust before the link, so the link is destroyed
        // first.
        if (tls) {
            host.server.setSslConfiguration(certificate.serverConfiguration());
            trust.emplace(certificate.certificate);
        }
        // A failed QVERIFY here returns only from this helper, which is why callers check
        // QTest::currentTestFailed afterwards.
        QVERIFY(host.server.listen(QHostAddress::LocalHost, 0));
        link.emplace();
        link->host.connectTo(QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "wss" : "ws").arg(host.server.serverPort()));
        // The link announces itself with HOST and then HSFALSE once the upgrade succeeds.
        VANTRELO_TRY_COMPARE(host.messages, (QStringList{"HOST", "HSFALSE"}));
    }

private slots:
    void initTestCase() { QVERIFY2(certificate.make(), "no test certificate: openssl failed"); }

    void talksToQWebSocketServer_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("TLS") << true;
    }
    void talksToQWebSocketServer()
    {
        QFETCH(bool, tls);
        QtServer host(tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
        std::optional<TrustedCertificate> trust;
        std::optional<Link> opened;
        openLink(tls, host, trust, opened);
        if (QTest::currentTestFailed())
            return;
        Link& link = *opened;
        QVERIFY(link.statuses.contains(Accepted));
        QVERIFY(link.host.isConnected());

        // Counted as sent: a busy machine may fire the timer fewer times.
        int pings = 0;
        QTimer pinger;
        QObject::connect(&pinger, &QTimer::timeout, &pinger, [&] {
            host.client->ping("beat");
            ++pings;
        });
        pinger.start(1000);
        VANTRELO_TRY_VERIFY(pings >= PingSeconds);
        pinger.stop();
        QVERIFY(pings >= 2);
        // Every counted ping must get a pong, and a single connection change shows the link never
        // dropped while being pinged.
        VANTRELO_TRY_COMPARE(host.pongs, pings);
        QVERIFY(link.host.isConnected());
        QCOMPARE(link.connectionChanges.size(), 1);

        QVERIFY(link.host.sendText(QStringLiteral("RIGHT")));
        QVERIFY(link.host.sendText(QStringLiteral("WRONG")));
        VANTRELO_TRY_COMPARE(host.messages, (QStringList{"HOST", "HSFALSE", "RIGHT", "WRONG"}));

        for (const QString& text : {QStringLiteral("Игрок 1"), QStringLiteral("Игрок 2"), QStringLiteral("hello")})
            host.client->sendTextMessage(text);
        VANTRELO_TRY_COMPARE(link.texts, (QStringList{"Игрок 1", "Игрок 2", "hello"}));

        // A burst larger than the socket's read buffer arrives whole, in order.
        const int burst = 3000;
        // 3000 messages of about 51 bytes each come to roughly 150 KB, so the link must read many
        // times over; the last text checks their order.
        for (int i = 0; i < burst; ++i)
            host.client->sendTextMessage(QStringLiteral("burst %1 ").arg(i) + QString(40, QLatin1Char('x')));
        VANTRELO_TRY_COMPARE(link.texts.filter(QStringLiteral("burst")).size(), burst);
        QVERIFY(link.texts.last().startsWith(QStringLiteral("burst %1 ").arg(burst - 1)));

        // A deliberate disconnect closes with the normal code.
        link.host.disconnectFromHost();
        VANTRELO_TRY_VERIFY(host.closed);
        QCOMPARE(host.closeCode, QWebSocketProtocol::CloseCodeNormal);
        VANTRELO_TRY_COMPARE(link.status(), Disconnected);
        QVERIFY(!link.host.isConnected());
    }

    // The program's exit destroys the link: the host hears that it is going
    // away, also when a message of the host arrived that was never read.
    void saysGoingAwayWhenDestroyed_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("unreadMessage");
        QTest::newRow("plain") << false << false;
        QTest::newRow("plain, a message unread") << false << true;
        QTest::newRow("TLS") << true << false;
        QTest::newRow("TLS, a message unread") << true << true;
    }
    void saysGoingAwayWhenDestroyed()
    {
        QFETCH(bool, tls);
        QFETCH(bool, unreadMessage);
        QtServer host(tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
        std::optional<TrustedCertificate> trust;
        std::optional<Link> link;
        openLink(tls, host, trust, link);
        if (QTest::currentTestFailed())
            return;
        if (unreadMessage) {
            // Written out at once: the link's event loop never takes it.
            host.client->sendTextMessage(QStringLiteral("Игрок 1"));
            QVERIFY(host.client->flush());
        }

        // Destroying the open link must still send a close saying going away, even with an unread
        // frame waiting in its socket.
        link.reset();
        VANTRELO_TRY_VERIFY(host.closed);
        QCOMPARE(host.closeCode, QWebSocketProtocol::CloseCodeGoingAway);
    }

    // An unknown certificate ends the attempt, and the reason is shown.
    void refusesAnUntrustedCertificate()
    {
        // No TrustedCertificate is made here, so the link's socket rejects the self-signed
        // certificate.
        QtServer host(QWebSocketServer::SecureMode);
        host.server.setSslConfiguration(certificate.serverConfiguration());
        QVERIFY(host.server.listen(QHostAddress::LocalHost, 0));

        Link link;
        link.host.connectTo(QStringLiteral("wss://127.0.0.1:%1").arg(host.server.serverPort()));
        const QString refused = QStringLiteral("Host connection error: The certificate is self-signed, and untrusted");
        VANTRELO_TRY_VERIFY(link.statuses.contains(refused));
        // The wait checks that the refusal stays shown and is not replaced by a later status.
        QTest::qWait(TestTime::scaled(300));
        QCOMPARE(link.status(), refused);
        QVERIFY(!link.host.isConnected());
        QVERIFY(host.messages.isEmpty());
    }

    void talksToAPythonServer()
    {
        QProcess python;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // UTF-8 is set for the script's input and output, since the SEND and RECV lines carry
        // Cyrillic text.
        environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
        python.setProcessEnvironment(environment);
        // The script's error output goes straight to the test's own.
        python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        python.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("wsserver.py")});
        QVERIFY(python.waitForStarted(TestTime::ceiling()));
        // Kills the server on every exit from the test, including a failed check.
        auto cleanup = qScopeGuard([&] {
            python.kill();
            python.waitForFinished(TestTime::scaled(5000));
        });

        QStringList lines;
        QObject::connect(&python, &QProcess::readyReadStandardOutput, &python, [&] {
            while (python.canReadLine())
                lines << QString::fromUtf8(python.readLine()).trimmed();
        });
        // The script prints its listening port as a PORT line, and the port is taken from the
        // first such line.
        VANTRELO_TRY_VERIFY(!lines.filter(QRegularExpression("^PORT ")).isEmpty());
        const QString port = lines.filter(QRegularExpression("^PORT ")).first().mid(5);

        Link link;
        link.host.connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(port));
        VANTRELO_TRY_COMPARE(lines.filter(QRegularExpression("^RECV ")), (QStringList{"RECV HOST", "RECV HSFALSE"}));
        QVERIFY(link.host.isConnected());

        // The script reports PONG with a count, and five means every ping sent during the run was
        // answered.
        VANTRELO_TRY_VERIFY(lines.contains(QStringLiteral("PONG %1").arg(PingSeconds)));
        QVERIFY(link.host.isConnected());
        QCOMPARE(link.connectionChanges.size(), 1);

        QVERIFY(link.host.sendText(QStringLiteral("RIGHT")));
        QVERIFY(link.host.sendText(QStringLiteral("WRONG")));
        VANTRELO_TRY_COMPARE(lines.filter(QRegularExpression("^RECV ")),
                     (QStringList{"RECV HOST", "RECV HSFALSE", "RECV RIGHT", "RECV WRONG"}));

        python.write(QStringLiteral("SEND Игрок 1\n").toUtf8());
        VANTRELO_TRY_COMPARE(link.texts, QStringList{"Игрок 1"});

        link.host.disconnectFromHost();
        // 1000 is the normal close code, which the script reports for a deliberate disconnect.
        VANTRELO_TRY_VERIFY(lines.contains(QStringLiteral("CLOSED 1000")));
        VANTRELO_TRY_COMPARE(link.status(), Disconnected);

        // The program's exit: the next link, destroyed while open, is going away.
        std::optional<Link> leaving(std::in_place);
        leaving->host.connectTo(QStringLiteral("ws://127.0.0.1:%1").arg(port));
        // A second OPEN and HSFALSE show the new link finished its handshake before it is
        // destroyed.
        VANTRELO_TRY_COMPARE(lines.filter(QRegularExpression("^OPEN$")).size(), 2);
        VANTRELO_TRY_COMPARE(lines.filter(QRegularExpression("^RECV HSFALSE$")).size(), 2);
        leaving.reset();
        VANTRELO_TRY_VERIFY(lines.filter(QRegularExpression("^CLOSED ")).size() == 2);
        // 1001 is the going-away code.
        QCOMPARE(lines.filter(QRegularExpression("^CLOSED ")).last(), QStringLiteral("CLOSED 1001"));
    }
};

QTEST_MAIN(TestHostLinkInterop)
#include "tst_hostlinkinterop.moc"
