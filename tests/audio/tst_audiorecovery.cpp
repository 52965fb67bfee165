// The audio server goes away mid-sound and comes back, or only stalls a
// while. Runs only under its own private PipeWire server, which it stops and
// starts again, or holds.
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <csignal>

#include "audio/audioengine.h"
#include "testmedia.h"

namespace {

// Holds a process (SIGSTOP) until it goes out of scope.
struct HeldProcess {
    explicit HeldProcess(pid_t pid)
        : pid(pid)
    {
        ::kill(pid, SIGSTOP);
    }
    ~HeldProcess() { ::kill(pid, SIGCONT); }
    const pid_t pid;
};

} // namespace

class TestAudioRecovery : public QObject {
    Q_OBJECT
private:
    TestMedia::Sounds sounds;
    // The PulseAudio-compatible server started here in place of the one the
    // run began with; it stays for the next case and ends with the test.
    QProcess server;

    void killServer(qint64 pid)
    {
        if (server.state() == QProcess::Running && server.processId() == pid) {
            stopServer();
            return;
        }
        ::kill(pid_t(pid), SIGTERM);
    }
    // In a build without a native output the default output is the
    // portable one, whose own rows cover it.
    static bool defaultIsPortable(AudioEngine::Output output)
    {
        return output == AudioEngine::Output::DefaultDevice && !AudioEngine::hasNativeOutput();
    }
    bool startServer()
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("pipewire-pulse"), QStringList());
        return server.waitForStarted(20000);
    }
    void stopServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }

    // Each case runs on both routes: PipeWire's own stream where it answers,
    // and the portable output, the only one of a build without PipeWire.
    static void routes()
    {
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::newRow("default output") << AudioEngine::Output::DefaultDevice;
        QTest::newRow("portable output") << AudioEngine::Output::PortableDevice;
    }

private slots:
    void initTestCase() { QVERIFY(sounds.make()); }
    void cleanupTestCase() { stopServer(); }

    // The sound carries on, unheard, and the output returns to the device by
    // itself once the server is back, on either route.
    void outputComesBackWithTheServer_data()
    {
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::addColumn<int>("awayMs");
        QTest::newRow("portable output, back at once") << AudioEngine::Output::PortableDevice << 0;
        QTest::newRow("portable output, back after 5 s") << AudioEngine::Output::PortableDevice << 5000;
        QTest::newRow("default output, back at once") << AudioEngine::Output::DefaultDevice << 0;
        QTest::newRow("default output, back after 5 s") << AudioEngine::Output::DefaultDevice << 5000;
    }
    void outputComesBackWithTheServer()
    {
        QFETCH(AudioEngine::Output, output);
        QFETCH(int, awayMs);
        if (defaultIsPortable(output))
            QSKIP("this build has no native output: the default output is the portable one");
        const qint64 serverPid = server.state() == QProcess::Running
            ? server.processId() : qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PULSE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0, "run me through run-with-pipewire.sh");
        std::atomic<quint64> started{0};  // outlives the engine that reports to it
        AudioEngine engine(output);
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 20000);
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.setStartObserver([&started](quint64 voice) { started = voice; });
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), playing, 20000);
        QCOMPARE(engine.voiceCount(), 1);

        killServer(serverPid);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isOnDevice(), 20000);
        QCOMPARE(engine.voiceCount(), 1);

        QTest::qWait(awayMs);  // how long the server stays away is the case
        QVERIFY(startServer());
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 20000);

        // A new sound plays there and ends after its length, and the output
        // stays on the device meanwhile.
        QSignalSpy lostAgain(&engine, &AudioEngine::outputLost);
        const quint64 later = engine.play(sounds.shortWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<quint64>(), later);
        QCOMPARE(engine.voiceCount(), 1);
        QVERIFY(engine.isOnDevice());
        QCOMPARE(lostAgain.size(), 0);
        QCOMPARE(failed.size(), 0);
        engine.setStartObserver({});
    }
    // A server too busy to take sound for a while (a machine decoding the
    // stage's video) has not gone away: no loss is reported, and the sound
    // goes on at the device once the server does.
    void stallIsNotALoss_data() { routes(); }
    void stallIsNotALoss()
    {
        QFETCH(AudioEngine::Output, output);
        if (defaultIsPortable(output))
            QSKIP("this build has no native output: the default output is the portable one");
        const qint64 serverPid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0, "run me through run-with-pipewire.sh");
        std::atomic<quint64> started{0};  // outlives the engine that reports to it
        AudioEngine engine(output);
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 20000);
        QSignalSpy lost(&engine, &AudioEngine::outputLost);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.setStartObserver([&started](quint64 voice) { started = voice; });
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), playing, 20000);
        {
            const HeldProcess held{pid_t(serverPid)};
            QTest::qWait(1500);
        }
        const quint64 later = engine.play(sounds.shortWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(finished.first().first().value<quint64>(), later);
        QCOMPARE(lost.size(), 0);
        QVERIFY(engine.isOnDevice());
        engine.setStartObserver({});
    }

};

QTEST_GUILESS_MAIN(TestAudioRecovery)
#include "tst_audiorecovery.moc"
