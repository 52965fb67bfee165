// The host link as the backend uses it: the remembered host, "OK"/"NO"
// telling the host RIGHT/WRONG, and a player's call playing "P1". The link's
// own behaviour is tested on the HostLink object (tests/hostlink).
#include <QTest>

#include "backend/samplerbackend.h"
#include "audiostart.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "rawpeer.h"
#include "testmedia.h"
#include "testtime.h"

// Drives the backend against a raw WebSocket peer and checks status lines, saved host text and
// frames sent.
class TestHostRoad : public QObject {
    Q_OBJECT
private slots:
    // Blank input leaves the saved host as it was; any other text is saved trimmed, even if it is
    // not a valid address or uses another scheme.
    void savedHostFollowsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("savedHost");
        QTest::newRow("blank keeps the field") << "  \t " << "before";
        QTest::newRow("trimmed") << "  ws://10.0.0.1:81/x  " << "ws://10.0.0.1:81/x";
        QTest::newRow("invalid kept as typed") << " host:99999" << "host:99999";
        QTest::newRow("other scheme kept as typed") << "http://host:81" << "http://host:81";
    }
    void savedHostFollowsWhatWasTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, savedHost);
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        backend.setSavedHost(QStringLiteral("before"));
        backend.connectHost(text);
        // Read through the Qt property, as a QML binding would read it.
        QCOMPARE(backend.property("savedHost").toString(), savedHost);
        backend.disconnectHost();
    }

    void answersAndPlayerCalls()
    {
        DataFolder data;
        // Three two-second tones are written under Samples before the backend starts, so they are
        // on disk when it loads.
        for (int n = 1; n <= 3; ++n)
            QVERIFY(!TestMedia::makeToneAt(data.filePath(QStringLiteral("Samples/%1fixed-sample.mp3").arg(n)), 2.0)
                         .isEmpty());
        RawPeer peer;
        SamplerBackend backend(data.path(), nullptr);
        QVERIFY(waitForAudioStart(backend));
        // P1 is the fixed sample in row 0.
        auto p1Playing = [&] { return backend.fixedSamplesModel()->at(0)->isPlaying; };

        // With no link, the message is not sent and the status line says so.
        backend.sendHostMessage(QStringLiteral("RIGHT"));
        QCOMPARE(statusOf(backend), QStringLiteral("Host is not connected. Message not sent: RIGHT"));

        const QString address = QStringLiteral("127.0.0.1:%1").arg(peer.port());
        backend.connectHost(address);
        // The saved host is changed only after the peer has the upgrade request, so the change
        // cannot reach that request.
        VANTRELO_TRY_VERIFY(!peer.request().isEmpty());
        // The field edited after Connect changes neither the request nor "host.txt".
        backend.setSavedHost(QStringLiteral("10.9.9.9:81"));
        peer.acceptUpgrade();
        VANTRELO_TRY_VERIFY(backend.property("connected").toBool());
        QCOMPARE(statusOf(backend), QStringLiteral("Host connected. Sent HOST / HSFALSE."));
        QFile hostFile(data.filePath("SaveData/host.txt"));
        QVERIFY(hostFile.open(QIODevice::ReadOnly));
        // host.txt holds the address that was connected, not the field's later text.
        QCOMPARE(hostFile.readAll(), address.toUtf8());

        // "OK" and "NO" fired from their buttons tell the host.
        backend.playFixedSample(1, false);
        backend.playFixedSample(2, false);
        VANTRELO_TRY_COMPARE(peer.texts(), (QStringList{"HOST", "HSFALSE", "RIGHT", "WRONG"}));
        QCOMPARE(statusOf(backend), QStringLiteral("Sent to host: WRONG"));
        backend.stopAllSamples();

        // Only the whole, exact text of a player's call plays "P1", in edit mode too.
        peer.write(hostFrame(0x81, QStringLiteral("Игрок 1 ").toUtf8()));
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Received from host: Игрок 1 "));
        QVERIFY(!p1Playing());
        peer.write(hostFrame(0x81, QStringLiteral("Игрок 1").toUtf8()));
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Received from host: Игрок 1. Playing P1."));
        QVERIFY(p1Playing());
        backend.stopAllSamples();
        backend.setSettingsMode(true);
        peer.write(hostFrame(0x81, QStringLiteral("Игрок 2").toUtf8()));
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Received from host: Игрок 2. Playing P1."));
        QVERIFY(p1Playing());

        backend.disconnectHost();
        QVERIFY(!backend.property("connected").toBool());
        // 0x88 is a close frame; its payload 0x03E8 is close code 1000. The status line still ends
        // on "Host disconnected.".
        peer.write(hostFrame(0x88, "\x03\xE8"));
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Host disconnected."));
    }
};

// QTEST_MAIN makes a full application, which the backend's audio use needs here.
QTEST_MAIN(TestHostRoad)
#include "tst_hostroad.moc"
