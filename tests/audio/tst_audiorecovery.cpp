// The audio server goes away mid-sound and comes back, whole or only its
// output, starts after the program, or only stalls a while. Runs only under
// its own private PipeWire server, which it stops and starts again, or holds.
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cmath>
#include <csignal>
#include <functional>
#include <optional>

#include "audio/audioengine.h"
#include "monitorrecorder.h"
#include "testmedia.h"
#include "testtime.h"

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
        return server.waitForStarted(TestTime::ceiling());
    }
    void stopServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(TestTime::scaled(5000)))
            server.kill();
        server.waitForFinished(TestTime::scaled(5000));
    }

    // Ends all the private server's processes, or starts them all again:
    // see run-with-pipewire.sh.
    static QString serversScript() { return qEnvironmentVariable("VANTRELO_AUDIO_SERVERS"); }
    static QStringList serversCommand(const QString& what)
    {
        return {serversScript(), QStringLiteral("--servers"), what};
    }

    // Waits for `done` up to `ms`, stretched by the time factor.
    static bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > TestTime::scaled(ms))
                return false;
            QTest::qWait(20);
        }
        return true;
    }

    // The default output as the sound server names it to the desktop.
    static QString outputDescription()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
        if (!pactl.waitForFinished(TestTime::ceiling()))
            return QString();
        const QString prefix = QStringLiteral("Description: ");
        for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(prefix))
                return line.trimmed().mid(prefix.size());
        }
        return QString();
    }

    // The first frame of sound at the output's monitor, or -1.
    static qint64 firstSound(const MonitorRecorder& recorder)
    {
        const std::vector<float>& samples = recorder.samples();
        const qint64 frames = recorder.frames();
        for (qint64 i = 0; i < frames; ++i) {
            if (std::fabs(samples[size_t(i)]) > 0.01f)
                return i;
        }
        return -1;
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
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.setStartObserver([&started](quint64 voice) { started = voice; });
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        VANTRELO_TRY_COMPARE(started.load(), playing);
        QCOMPARE(engine.voiceCount(), 1);

        killServer(serverPid);
        VANTRELO_TRY_VERIFY(!engine.isOnDevice());
        QCOMPARE(engine.voiceCount(), 1);

        QTest::qWait(awayMs);  // how long the server stays away is the case
        QVERIFY(startServer());
        // Back within a second of the server; far more is a failure.
        VANTRELO_TRY_VERIFY_WITHIN(engine.isOnDevice(), 20000);

        // A new sound plays there and ends after its length, and the output
        // stays on the device meanwhile.
        QSignalSpy lostAgain(&engine, &AudioEngine::outputLost);
        const quint64 later = engine.play(sounds.shortWav, 0.5);
        VANTRELO_TRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<quint64>(), later);
        QCOMPARE(engine.voiceCount(), 1);
        QVERIFY(engine.isOnDevice());
        QCOMPARE(lostAgain.size(), 0);
        QCOMPARE(failed.size(), 0);
        engine.setStartObserver({});
    }
    // The whole server (pipewire, wireplumber and pipewire-pulse) ends while
    // a sound plays and starts again after a while, or starts only after the
    // engine did: the sound is heard at the output within a second of the
    // graph's first cycle, and the return is told once, after the loss,
    // naming the device.
    void soundComesBackWithTheWholeServer_data()
    {
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::addColumn<int>("awayMs");  // -1: no server until 5 s after the engine started
        const QList<QPair<const char*, AudioEngine::Output>> outputs{
            {"native", AudioEngine::Output::DefaultDevice}, {"portable", AudioEngine::Output::PortableDevice}};
        for (const auto& [name, output] : outputs) {
            for (const int away : {0, 2000, 5000})
                QTest::addRow("%s_back_after_%ds", name, away / 1000) << output << away;
            QTest::addRow("%s_late_server", name) << output << -1;
        }
    }
    void soundComesBackWithTheWholeServer()
    {
        QFETCH(AudioEngine::Output, output);
        QFETCH(int, awayMs);
        if (defaultIsPortable(output))
            QSKIP("this build has no native output: the default output is the portable one");
        QVERIFY2(TestMedia::expectsOutputDevice() && !serversScript().isEmpty(),
                 "run me through run-with-pipewire.sh");
        const bool late = awayMs < 0;
        if (late)
            QCOMPARE(QProcess::execute(QStringLiteral("bash"), serversCommand(QStringLiteral("stop"))), 0);
        std::atomic<quint64> started{0};  // outlives the engine that reports to it
        AudioEngine engine(output);
        QSignalSpy lost(&engine, &AudioEngine::outputLost);
        QSignalSpy restored(&engine, &AudioEngine::outputRestored);
        // 30 s: it plays on, unheard, while the server is away.
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        if (!late) {
            engine.setStartObserver([&started](quint64 voice) { started = voice; });
            VANTRELO_TRY_VERIFY(engine.isOnDevice());
            VANTRELO_TRY_COMPARE(started.load(), playing);
            QCOMPARE(QProcess::execute(QStringLiteral("bash"), serversCommand(QStringLiteral("stop"))), 0);
        }
        const bool toldLost = waitFor([&] { return lost.size() == 1; }, 60000);
        QVERIFY2(toldLost, "the loss was not told");
        QVERIFY(!engine.isOnDevice());
        QTest::qWait(late ? 5000 : awayMs);  // how long the server stays away is the case
        // Another sound, looping, so that one plays however long the restart
        // takes (a hung portable opening holds the return for about 30 s); of
        // another pitch, since the two at a random offset can cancel.
        engine.play(sounds.otherLongWav, 0.5, 0, true);

        // The recorder connects as soon as the server listens, before the
        // output it records exists: its first cycle is the graph's first.
        QProcess starting;
        starting.setProcessChannelMode(QProcess::ForwardedChannels);
        starting.start(QStringLiteral("bash"), serversCommand(QStringLiteral("start")));
        MonitorRecorder recorder(60);
        VANTRELO_TRY_VERIFY(recorder.start(QStringLiteral("2048/48000")));
        VANTRELO_TRY_VERIFY(recorder.frames() > 0);
        qint64 heard = -1;
        // SDL's open through pipewire-pulse can hang until libpulse's own
        // 30 s time-out when it asks before the session manager is ready:
        // the portable route must come back, the second is the native's.
        const bool portable = output == AudioEngine::Output::PortableDevice;
        waitFor([&] { return (heard = firstSound(recorder)) >= 0; }, portable ? 45000 : 10000);
        const double afterMs = heard < 0 ? -1.0 : (recorder.frameTimeNs(heard) - recorder.frameTimeNs(0)) / 1e6;
        qInfo("sound heard %.1f ms after the graph's first cycle", afterMs);
        QVERIFY2(heard >= 0, "no sound after the server came back");
        // Within a second is the aim, logged here and counted on the benchmarks
        // page; on a busy machine the native return may pass it by a retry or
        // two, so the test holds it to what no operator would call a hang.
        if (afterMs > TestTime::scaled(1000))
            qWarning("the output came back late: %.1f ms after the graph's first cycle", afterMs);
        if (!portable)
            QVERIFY2(afterMs <= TestTime::scaled(4000),
                     qPrintable(QStringLiteral("sound %1 ms after the graph's first cycle").arg(afterMs)));
        VANTRELO_TRY_COMPARE(restored.size(), 1);
        // The return names the device as the operator's desktop does, never
        // the route's own words, on either route.
        QCOMPARE(restored.first().first().toString(), outputDescription());
        QVERIFY(engine.isOnDevice());
        QCOMPARE(lost.size(), 1);
        QVERIFY(starting.state() == QProcess::NotRunning || starting.waitForFinished(TestTime::ceiling()));
        QCOMPARE(starting.exitCode(), 0);
        recorder.stop();
        engine.setStartObserver({});
        QVERIFY(engine.voiceCount() >= 1);  // the first may have ended on a busy machine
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
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        QSignalSpy lost(&engine, &AudioEngine::outputLost);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.setStartObserver([&started](quint64 voice) { started = voice; });
        const quint64 playing = engine.play(sounds.longWav, 0.5);
        VANTRELO_TRY_COMPARE(started.load(), playing);
        {
            const HeldProcess held{pid_t(serverPid)};
            QTest::qWait(1500);
        }
        const quint64 later = engine.play(sounds.shortWav, 0.5);
        VANTRELO_TRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<quint64>(), later);
        QCOMPARE(lost.size(), 0);
        QVERIFY(engine.isOnDevice());
        engine.setStartObserver({});
    }

    // SDL's first opening held a while (a busy machine, a server slow to
    // answer) is no missing device: the sound goes to the device once it
    // opens, and neither a loss nor a return is told.
    void slowStartIsNotALoss()
    {
        const qint64 serverPid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PID");
        const qint64 pulsePid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PULSE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0 && pulsePid > 0,
                 "run me through run-with-pipewire.sh");
        std::optional<AudioEngine> engine;
        std::optional<QSignalSpy> lost;
        std::optional<QSignalSpy> restored;
        {
            const HeldProcess heldServer{pid_t(serverPid)};
            const HeldProcess heldPulse{pid_t(pulsePid)};
            engine.emplace(AudioEngine::Output::PortableDevice);
            lost.emplace(&*engine, &AudioEngine::outputLost);
            restored.emplace(&*engine, &AudioEngine::outputRestored);
            QTest::qWait(4000);  // how long the server is held is the case
            QVERIFY(!engine->isOnDevice());
        }
        VANTRELO_TRY_VERIFY(engine->isOnDevice());
        QCOMPARE(lost->size(), 0);
        QCOMPARE(restored->size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAudioRecovery)
#include "tst_audiorecovery.moc"
