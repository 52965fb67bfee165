#include <QTest>

#include "audio/mixer.h"

namespace {

// A stereo voice of `frames` frames whose every sample is `value`.
struct Source {
    QList<qint16> pcm;
    MixVoice voice(float gain = 1.0f, bool paused = false) const
    {
        MixVoice mix;
        mix.pcm = pcm.constData();
        mix.frames = pcm.size() / 2;
        mix.gain = gain;
        mix.paused = paused;
        return mix;
    }
};

Source constant(qint16 value, int frames)
{
    return Source{QList<qint16>(frames * 2, value)};
}

} // namespace

class TestMixer : public QObject {
    Q_OBJECT
private slots:
    void sumsVoicesWithGainsAndClips_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<float>>("gains");
        QTest::addColumn<int>("expected");
        QTest::newRow("one voice at full volume") << QList<int>{1000} << QList<float>{1.0f} << 1000;
        QTest::newRow("gain scales") << QList<int>{1000} << QList<float>{0.25f} << 250;
        QTest::newRow("gain zero is silent") << QList<int>{12000} << QList<float>{0.0f} << 0;
        QTest::newRow("voices add up") << QList<int>{1000, -300, 50} << QList<float>{1.0f, 1.0f, 1.0f} << 750;
        QTest::newRow("clipped above") << QList<int>{30000, 30000} << QList<float>{1.0f, 1.0f} << 32767;
        QTest::newRow("clipped below") << QList<int>{-30000, -30000} << QList<float>{1.0f, 1.0f} << -32768;
        QTest::newRow("gains before clipping") << QList<int>{30000, 30000} << QList<float>{0.5f, 0.5f} << 30000;
    }
    void sumsVoicesWithGainsAndClips()
    {
        QFETCH(QList<int>, values);
        QFETCH(QList<float>, gains);
        QFETCH(int, expected);
        QList<Source> sources;
        for (int value : values)
            sources.append(constant(qint16(value), 8));
        QList<MixVoice> voices;
        for (int i = 0; i < sources.size(); ++i)
            voices.append(sources[i].voice(gains[i]));

        QList<qint16> out(8 * 2, 1);
        mixVoices(voices, out.data(), 8, 2);
        QCOMPARE(out, QList<qint16>(8 * 2, qint16(expected)));
        for (const MixVoice& voice : voices)
            QCOMPARE(voice.position, 8);

        // The same sum as float output, on the scale of -1 to 1.
        for (MixVoice& voice : voices)
            voice.position = 0;
        QList<float> floats(8 * 2, 1.0f);
        mixVoices(voices, floats.data(), 8, 2);
        for (float sample : floats)
            QVERIFY(qAbs(sample - expected / 32768.0f) < 1e-4f);
    }

    void pausedVoiceIsSilentAndKeepsItsPlace()
    {
        const Source loud = constant(4000, 10);
        const Source quiet = constant(100, 10);
        QList<MixVoice> voices{loud.voice(1.0f, true), quiet.voice()};
        voices[0].position = 3;

        QList<qint16> out(4 * 2);
        mixVoices(voices, out.data(), 4, 2);
        QCOMPARE(out, QList<qint16>(4 * 2, qint16(100)));
        QCOMPARE(voices[0].position, 3);
        QCOMPARE(voices[1].position, 4);

        voices[0].paused = false;
        mixVoices(voices, out.data(), 4, 2);
        QCOMPARE(out, QList<qint16>(4 * 2, qint16(4100)));
        QCOMPARE(voices[0].position, 7);
    }

    // The end of a sound, or the end of what is decoded so far: silence
    // after it, and the voice stops where its frames stop.
    void voiceRunningOutGivesSilenceAfterIt()
    {
        Source ramp;
        for (int frame = 0; frame < 5; ++frame)
            ramp.pcm << qint16(frame + 1) << qint16(-(frame + 1));
        QList<MixVoice> voices{ramp.voice()};
        voices[0].position = 2;

        QList<qint16> out(6 * 2, 99);
        mixVoices(voices, out.data(), 6, 2);
        QCOMPARE(out, (QList<qint16>{3, -3, 4, -4, 5, -5, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(voices[0].position, 5);

        // More frames decoded meanwhile: the voice goes on where it stopped.
        ramp.pcm << 6 << -6;
        voices[0].pcm = ramp.pcm.constData();
        voices[0].frames = 6;
        mixVoices(voices, out.data(), 2, 2);
        QCOMPARE(out.first(4), (QList<qint16>{6, -6, 0, 0}));
        QCOMPARE(voices[0].position, 6);
    }

    void noVoicesIsSilence()
    {
        QList<MixVoice> none;
        QList<qint16> out(3 * 2, 7);
        mixVoices(none, out.data(), 3, 2);
        QCOMPARE(out, QList<qint16>(3 * 2, qint16(0)));
    }
};

QTEST_APPLESS_MAIN(TestMixer)
#include "tst_mixer.moc"
