// The audio server goes away mid-sound and comes back. Runs only under its
// own private PipeWire server, which it stops and starts again.
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include "audio/audioengine.h"
#include "testmedia.h"

class TestAudioRecovery : public QObject {
    Q_OBJECT
private:
    TestMedia::Sounds sounds;

private slots:
    void initTestCase() { QVERIFY(sounds.make()); }

    // The sound carries on, unheard, and the output returns to the device by
    // itself once the server is back.
    void outputComesBackWithTheServer()
    {
        const qint64 serverPid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PULSE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0, "run me through run-with-pipewire.sh");
        AudioEngine engine;
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 5000);
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.longWav, 0.5);
        QTest::qWait(300);
        QCOMPARE(engine.voiceCount(), 1);

        ::kill(pid_t(serverPid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isOnDevice(), 5000);
        QCOMPARE(engine.voiceCount(), 1);

        QProcess server;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("pipewire-pulse"), QStringList());
        QVERIFY(server.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 15000);

        // A new sound plays there and ends after its length.
        engine.play(sounds.shortWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(engine.voiceCount(), 1);
        QCOMPARE(failed.size(), 0);
        server.terminate();
        server.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestAudioRecovery)
#include "tst_audiorecovery.moc"
