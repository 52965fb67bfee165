// A voice anchored to a picture is heard when the picture says, at the
// output's monitor, on either route: the engine's idea of when a frame is
// heard holds where the audience is.
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "audio/audioengine.h"
#include "audio/pcmcache.h"
#include "steadyclock.h"
#include "monitorrecorder.h"
#include "testmedia.h"
#include "testtime.h"

class TestAnchoredVoice : public QObject {
    Q_OBJECT
private slots:
    void heardWhenThePictureSays_data()
    {
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::addColumn<int>("earliestMs");  // sound minus picture
        QTest::addColumn<int>("latestMs");
        // The native stream is told its delay by the server; the portable
        // one estimates it from its own buffer, and its callback may run late.
        QTest::newRow("native") << AudioEngine::Output::DefaultDevice << -15 << 15;
        QTest::newRow("portable") << AudioEngine::Output::PortableDevice << -20 << 45;
    }

    void heardWhenThePictureSays()
    {
        QFETCH(AudioEngine::Output, output);
        QFETCH(int, earliestMs);
        QFETCH(int, latestMs);
        if (output == AudioEngine::Output::DefaultDevice && !AudioEngine::hasNativeOutput())
            QSKIP("this build has no native output");
        QVERIFY2(TestMedia::expectsOutputDevice(), "run me through run-with-pipewire.sh");
        QTemporaryDir folder;
        const QString tone = folder.filePath(QStringLiteral("tone.wav"));
        QVERIFY(TestMedia::writeToneWav(tone, 0.3, 48000));

        AudioEngine engine(output);
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        auto origin = std::make_shared<VoiceTable::Origin>();
        const quint64 voice = engine.playAnchored(tone, 1.0f, origin, 1);
        const std::shared_ptr<PcmBuffer> decoded = engine.pcmCache().acquire(tone).buffer;
        VANTRELO_TRY_VERIFY(decoded->state() == PcmBuffer::State::Complete);
        MonitorRecorder recorder(10);
        QVERIFY(recorder.start(QStringLiteral("256/48000")));
        // Silent while no picture is shown, then heard from the moment the
        // picture shows the sound's beginning.
        QTest::qWait(TestTime::scaled(300));
        const qint64 shownNs = steadyNowNs() + 400'000'000;
        origin->publish(shownNs, 1);
        QTest::qWait(TestTime::scaled(1000));
        recorder.stop();
        engine.stop(voice);

        const std::vector<float>& samples = recorder.samples();
        qint64 first = -1;
        for (qint64 i = 0; i < recorder.frames() && first < 0; ++i) {
            if (std::fabs(samples[size_t(i)]) > 0.01f)
                first = i;
        }
        QVERIFY2(first >= 0, "nothing heard");
        const qint64 offsetMs = (recorder.frameTimeNs(first) - shownNs) / 1'000'000;
        qInfo("heard %lld ms after the picture", offsetMs);
        QVERIFY2(offsetMs >= earliestMs && offsetMs <= latestMs,
                 qPrintable(QStringLiteral("heard %1 ms after the picture").arg(offsetMs)));
    }
};

QTEST_MAIN(TestAnchoredVoice)

#include "tst_anchoredvoice.moc"
