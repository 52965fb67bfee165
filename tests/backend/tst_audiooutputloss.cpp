// The audio server goes away while sounds play: the operator reads it on the
// status line once, however many sounds were running, and reads that the
// sound is back when the server is. Runs only under its own private PipeWire
// server, which it stops and starts again.
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <csignal>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "testmedia.h"
#include "testtime.h"

class TestAudioOutputLoss : public QObject {
    Q_OBJECT
private slots:
    void lossIsReportedOncePerLoss()
    {
        const qint64 serverPid = qEnvironmentVariableIntValue("VANTRELO_PIPEWIRE_PULSE_PID");
        QVERIFY2(TestMedia::expectsOutputDevice() && serverPid > 0, "run me through run-with-pipewire.sh");
        DataFolder data;
        QJsonArray samples;
        for (const char* name : {"a", "b"}) {
            const QString path = QStringLiteral("Samples/%1.wav").arg(name);
            QVERIFY(!TestMedia::makeToneAt(data.filePath(path), 5.0).isEmpty());
            samples.append(QJsonObject{{"sampleName", name}, {"samplePath", path}});
        }
        data.writeJson("samples.json", samples);
        std::atomic<int> started{0};  // outlives the engine that reports to it
        SamplerBackend backend(data.path(), nullptr);
        QStringList statuses;
        connect(&backend, &SamplerBackend::statusMessageChanged, this, [&] { statuses << statusOf(backend); });
        AudioEngine& engine = playbackOf(backend).engine();
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        engine.setStartObserver([&started](quint64) { ++started; });
        backend.playSample(0);
        backend.playSample(1);
        VANTRELO_TRY_COMPARE(started.load(), 2);
        QVERIFY(statuses.isEmpty());

        ::kill(pid_t(serverPid), SIGTERM);
        VANTRELO_TRY_COMPARE(statuses.filter(QRegularExpression("^Audio error: .")).size(), 1);
        QTest::qWait(TestTime::scaled(1000));
        QCOMPARE(statuses.size(), 1);
        engine.setStartObserver({});
    }

    // The whole server ends and starts again: the return is told in place
    // of the loss, unless another message took the status line meanwhile;
    // the loss stays readable as a lasting reason until then.
    void returnIsTold_data()
    {
        QTest::addColumn<bool>("otherMessage");
        QTest::newRow("in place of the loss") << false;
        QTest::newRow("a later message stays") << true;
    }
    void returnIsTold()
    {
        QFETCH(bool, otherMessage);
        const QString servers = qEnvironmentVariable("VANTRELO_AUDIO_SERVERS");
        QVERIFY2(TestMedia::expectsOutputDevice() && !servers.isEmpty(), "run me through run-with-pipewire.sh");
        DataFolder data;
        QVERIFY(!TestMedia::makeToneAt(data.filePath("Samples/long.wav"), 30.0).isEmpty());
        QVERIFY(!TestMedia::makeToneAt(data.filePath("Samples/gone.wav"), 0.1).isEmpty());
        data.writeJson("samples.json", QJsonArray{QJsonObject{{"sampleName", "long"}, {"samplePath", "Samples/long.wav"}},
                                                  QJsonObject{{"sampleName", "gone"}, {"samplePath", "Samples/gone.wav"}}});
        SamplerBackend backend(data.path(), nullptr);
        QStringList statuses;
        connect(&backend, &SamplerBackend::statusMessageChanged, this, [&] { statuses << statusOf(backend); });
        AudioEngine& engine = playbackOf(backend).engine();
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        // Connected after the backend: when it fires, the backend has heard.
        QSignalSpy restored(&engine, &AudioEngine::outputRestored);
        backend.playSample(0);

        QCOMPARE(QProcess::execute("bash", {servers, "--servers", "stop"}), 0);
        VANTRELO_TRY_COMPARE(statuses.size(), 1);
        QVERIFY(statuses.last().startsWith("Audio error: "));
        if (otherMessage) {
            QVERIFY(QFile::remove(data.filePath("Samples/gone.wav")));
            backend.playSample(1);
            QCOMPARE(statuses.size(), 2);
            QCOMPARE(backend.property("lastingReasons").toStringList(), QStringList{statuses.first()});
        }
        QCOMPARE(QProcess::execute("bash", {servers, "--servers", "start"}), 0);
        VANTRELO_TRY_COMPARE(restored.size(), 1);
        QVERIFY(engine.isOnDevice());
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(backend.property("lastingReasons").toStringList(), QStringList());
        if (otherMessage) {
            QCOMPARE(statuses.last(), "Sample file not found: Samples/gone.wav");
        } else {
            const QString destination = restored.first().first().toString();
            QVERIFY(!destination.isEmpty());
            QCOMPARE(statuses.last(), QStringLiteral("Sound is back on %1.").arg(destination));
        }
    }
};

QTEST_MAIN(TestAudioOutputLoss)
#include "tst_audiooutputloss.moc"
