// The audio server goes away while sounds play: the operator reads it on the
// status line once, however many sounds were running. Runs only under its own
// private PipeWire server, which it stops.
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
        QTRY_VERIFY(engine.isOnDevice());
        engine.setStartObserver([&started](quint64) { ++started; });
        backend.playSample(0);
        backend.playSample(1);
        QTRY_COMPARE(started.load(), 2);
        QVERIFY(statuses.isEmpty());

        ::kill(pid_t(serverPid), SIGTERM);
        QTRY_COMPARE(statuses.filter(QRegularExpression("^Audio error: .")).size(), 1);
        QTest::qWait(1000);
        QCOMPARE(statuses.size(), 1);
        engine.setStartObserver({});
    }
};

QTEST_MAIN(TestAudioOutputLoss)
#include "tst_audiooutputloss.moc"
