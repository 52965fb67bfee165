/*
 * Checks that MixBus sums interleaved 16-bit stereo sounds, each scaled by its gain and clipped to
 * the 16-bit range, places each sound at the frame offset it is added at, and starts every piece
 * silent. Each test clears the bus to a piece length, adds sounds, then writes into an output
 * prefilled with a marker value, so any sample left unwritten shows up. Float output is checked
 * against the same sum divided by 32768.
 */
#include <QTest>

#include "audio/mixer.h"

namespace {

// `frames` stereo frames whose every sample is `value`.
QList<qint16> constant(qint16 value, int frames)
{
    return QList<qint16>(frames * 2, value);
}

} // namespace

class TestMixer : public QObject {
    Q_OBJECT
private slots:
    void sumsSoundsWithGainsAndClips_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<float>>("gains");
        QTest::addColumn<int>("expected");
        QTest::newRow("one sound at full volume") << QList<int>{1000} << QList<float>{1.0f} << 1000;
        QTest::newRow("gain scales") << QList<int>{1000} << QList<float>{0.25f} << 250;
        QTest::newRow("gain zero is silent") << QList<int>{12000} << QList<float>{0.0f} << 0;
        QTest::newRow("sounds add up") << QList<int>{1000, -300, 50} << QList<float>{1.0f, 1.0f, 1.0f} << 750;
        QTest::newRow("clipped above") << QList<int>{30000, 30000} << QList<float>{1.0f, 1.0f} << 32767;
        QTest::newRow("clipped below") << QList<int>{-30000, -30000} << QList<float>{1.0f, 1.0f} << -32768;
        // Gains apply per sound before the sum is clipped: 30000 × 0.5 twice gives 15000 + 15000 =
        // 30000, which is inside the 16-bit range.
        QTest::newRow("gains before clipping") << QList<int>{30000, 30000} << QList<float>{0.5f, 0.5f} << 30000;
    }
    void sumsSoundsWithGainsAndClips()
    {
        QFETCH(QList<int>, values);
        QFETCH(QList<float>, gains);
        QFETCH(int, expected);
        MixBus bus(2, 16);
        bus.clear(8);
        for (int i = 0; i < values.size(); ++i)
            bus.add(constant(qint16(values[i]), 8).constData(), 8, 0, gains[i]);

        // Prefilled with 1, so any sample the write leaves untouched fails the comparison.
        QList<qint16> out(8 * 2, 1);
        bus.write(out.data());
        QCOMPARE(out, QList<qint16>(8 * 2, qint16(expected)));

        // The same sum as float output, on the scale of -1 to 1.
        QList<float> floats(8 * 2, 1.0f);
        bus.write(floats.data());
        for (float sample : floats)
            QVERIFY(qAbs(sample - expected / 32768.0f) < 1e-4f);
    }

    // A sound placed inside the piece, and one running past its end: silence
    // around them, and nothing written beyond the piece.
    void soundsSitWhereTheyAreAdded()
    {
        QList<qint16> ramp;
        for (int frame = 0; frame < 5; ++frame)
            ramp << qint16(frame + 1) << qint16(-(frame + 1));
        MixBus bus(2, 8);
        bus.clear(6);
        bus.add(ramp.constData(), 2, 1, 1.0f);
        // Five frames at offset 4 in a six-frame piece: only the first two land, at frames 4 and
        // 5, and the 99s from frame 6 on show nothing is written past the piece.
        bus.add(ramp.constData(), 5, 4, 1.0f);

        QList<qint16> out(8 * 2, 99);
        bus.write(out.data());
        QCOMPARE(out, (QList<qint16>{0, 0, 1, -1, 2, -2, 0, 0, 1, -1, 2, -2, 99, 99, 99, 99}));
    }

    // Each piece starts silent, whatever the one before held.
    void newPieceIsSilence()
    {
        MixBus bus(2, 4);
        bus.clear(4);
        bus.add(constant(500, 4).constData(), 4, 0, 1.0f);
        // Clearing to three frames must drop the 500s added for the previous piece.
        bus.clear(3);
        QList<qint16> out(3 * 2, 7);
        bus.write(out.data());
        QCOMPARE(out, QList<qint16>(3 * 2, qint16(0)));
    }
};

QTEST_APPLESS_MAIN(TestMixer)
#include "tst_mixer.moc"
