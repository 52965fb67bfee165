// The audio server goes away mid-sound and comes back, or only stalls a
// while. Runs only under its own private PipeWire server, which it stops and
// starts again, or holds.
#include <QProcess>
#include <QScopeGuard>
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

private slots:
    void initTestCase() { QVERIFY(sounds.make()); }

    // A server too busy to take sound for a while (a machine decoding the
    // stage's video) has not gone away: no loss is reported, and the sound
    // goes on at the device once the server does.
    void stallIsNotALoss_data()
    {
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::newRow("default output") << AudioEngine::Output::DefaultDevice;
        QTest::newRow("Qt's sink") << AudioEngine::Output::PortableDevice;
    }
    void stallIsNotALoss()
    {
        QFETCH(AudioEngine::Output, output);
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

    // The sound carries on, unheard, and the output returns to the device by
    // itself once the server is back.
    void outputComesBackWithTheServer()
    {
        const qint64 serverPid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PULSE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0, "run me through run-with-pipewire.sh");
        std::atomic<quint64> started{0};  // outlives the engine that reports to it
        AudioEngine engine;
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 20000);
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.setStartObserver([&started](quint64 voice) { started = voice; });
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), playing, 20000);
        QCOMPARE(engine.voiceCount(), 1);

        // Whatever happens below, the server started here ends with the test.
        QProcess server;
        const auto stopServer = qScopeGuard([&server] {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
            server.waitForFinished(5000);
        });
        ::kill(pid_t(serverPid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isOnDevice(), 20000);
        QCOMPARE(engine.voiceCount(), 1);

        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("pipewire-pulse"), QStringList());
        QVERIFY(server.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 60000);

        // A new sound plays there and ends after its length.
        engine.play(sounds.shortWav, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QCOMPARE(engine.voiceCount(), 1);
        QCOMPARE(failed.size(), 0);
        engine.setStartObserver({});
    }
};

QTEST_GUILESS_MAIN(TestAudioRecovery)
#include "tst_audiorecovery.moc"
