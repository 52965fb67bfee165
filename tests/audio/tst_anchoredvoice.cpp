// A voice anchored to a picture is heard when the picture says, at the
// output's monitor, on either route: the engine's idea of when a frame is
// heard holds where the audience is.
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/audioengine.h"
#include "audio/pcmcache.h"
#include "steadyclock.h"
#include "monitorrecorder.h"
#include "testmedia.h"
#include "testtime.h"

class TestAnchoredVoice : public QObject {
    Q_OBJECT

    // The sound is timed this often, and the middle timing counts: a busy
    // machine now and then wakes the output's thread too late for a cycle,
    // which delays that timing's sound, not the engine's idea of it.
    static constexpr int Timings = 5;

    // One anchored voice of the tone, its picture shown 400 ms ahead: when
    // it is heard at the output's monitor after the picture, in ms; a large
    // number when it is not heard at all.
    static qint64 timeOnce(AudioEngine& engine, const QString& tone)
    {
        constexpr qint64 NotHeard = std::numeric_limits<qint64>::max();
        auto origin = std::make_shared<VoiceTable::Origin>();
        const quint64 voice = engine.playAnchored(tone, 1.0f, origin, 1);
        auto stopVoice = qScopeGuard([&] { engine.stop(voice); });
        const std::shared_ptr<PcmBuffer> decoded = engine.pcmCache().acquire(tone).buffer;
        MonitorRecorder recorder(10);
        // The recording runs once the monitor's first cycle is in.
        if (!QTest::qWaitFor([&] { return decoded->state() == PcmBuffer::State::Complete; }, TestTime::ceiling())
            || !recorder.start(QStringLiteral("256/48000"))
            || !QTest::qWaitFor([&] { return recorder.frames() > 0; }, TestTime::ceiling()))
            return NotHeard;
        // Silent while no picture is shown, then heard from the moment the
        // picture shows the sound's beginning.
        QTest::qWait(TestTime::scaled(300));
        const qint64 shownNs = steadyNowNs() + 400'000'000;
        origin->publish(shownNs, 1);
        QTest::qWait(TestTime::scaled(1000));
        recorder.stop();

        const std::vector<float>& samples = recorder.samples();
        for (qint64 i = 0; i < recorder.frames(); ++i) {
            if (std::fabs(samples[size_t(i)]) > 0.01f)
                return (recorder.frameTimeNs(i) - shownNs) / 1'000'000;
        }
        return NotHeard;
    }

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
        std::vector<qint64> offsets;
        QStringList told;
        for (int timing = 0; timing < Timings; ++timing) {
            offsets.push_back(timeOnce(engine, tone));
            told << (offsets.back() == std::numeric_limits<qint64>::max() ? QStringLiteral("not heard")
                                                                            : QString::number(offsets.back()));
        }
        qInfo("heard after the picture (ms): %s", qPrintable(told.join(QStringLiteral(", "))));
        std::nth_element(offsets.begin(), offsets.begin() + Timings / 2, offsets.end());
        const qint64 middle = offsets[Timings / 2];
        QVERIFY2(middle >= earliestMs && middle <= latestMs,
                 qPrintable(QStringLiteral("the middle timing: %1 ms after the picture, not within %2 to %3 ms")
                                .arg(middle == std::numeric_limits<qint64>::max() ? QStringLiteral("never heard")
                                                                                  : QString::number(middle))
                                .arg(earliestMs)
                                .arg(latestMs)));
    }
};

QTEST_MAIN(TestAnchoredVoice)

#include "tst_anchoredvoice.moc"
