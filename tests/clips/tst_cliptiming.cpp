// When a clip's picture showed its beginning, learned from the frames shown,
// and how long the player's steps have lately taken: tables of frames and
// delays, in milliseconds.
#include <QTest>

#include "clips/pictureorigin.h"
#include "clips/recentdelay.h"

namespace {

constexpr qint64 Ms = 1'000'000;
// Frames as (place in the clip, time shown), in ms.
using Frames = QList<QPair<int, int>>;

} // namespace

class TestClipTiming : public QObject
{
    Q_OBJECT

private slots:
    void originFromFramesShown_data()
    {
        // Each frame: its place in the clip and when it was shown (ms).
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<int>("origin");
        using F = Frames;
        QTest::newRow("one frame") << F{{80, 1080}} << 1000;
        QTest::newRow("on time") << F{{0, 1000}, {40, 1040}, {80, 1080}} << 1000;
        QTest::newRow("one late frame is passed over")
            << F{{0, 1000}, {40, 1040}, {80, 1130}, {120, 1120}, {160, 1160}} << 1000;
        QTest::newRow("a picture that falls behind is followed")
            << F{{0, 1000}, {40, 1040}, {80, 1180}, {120, 1220}, {160, 1260}} << 1100;
        QTest::newRow("dropped frames keep the origin")
            << F{{0, 1000}, {200, 1200}, {480, 1480}} << 1000;
        QTest::newRow("the next pass begins anew")
            << F{{1400, 2400}, {1440, 2440}, {1480, 2480}, {80, 2600}} << 2520;
    }

    void originFromFramesShown()
    {
        QFETCH(Frames, frames);
        QFETCH(int, origin);
        PictureOrigin picture;
        qint64 given = 0;
        for (const auto& [frameMs, shownMs] : frames)
            given = picture.shown(frameMs * 1000LL, shownMs * Ms);
        QCOMPARE(given / Ms, qint64(origin));
        // Begun anew, the frames before count for nothing.
        picture.reset();
        QCOMPARE(picture.shown(frames.last().first * 1000LL, 5000 * Ms) / Ms, 5000 - frames.last().first);
    }

    // The median of the last few, and one of the dearest: the dearest of up
    // to three, from four on the dearest but one.
    void recentDelays_data()
    {
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<int>("median");
        QTest::addColumn<int>("dearest");
        QTest::newRow("none seen yet") << QList<int>{} << 50 << 50;
        QTest::newRow("one of 40 ms") << QList<int>{40} << 40 << 40;
        QTest::newRow("three: the dearest") << QList<int>{40, 90, 45} << 45 << 90;
        QTest::newRow("the last five, one outlier passed over")
            << QList<int>{300, 40, 90, 45, 44, 200} << 45 << 90;
        QTest::newRow("one that took nothing") << QList<int>{-20} << 0 << 0;
        QTest::newRow("at most 300 ms") << QList<int>{900} << 300 << 300;
    }

    void recentDelays()
    {
        QFETCH(QList<int>, delays);
        QFETCH(int, median);
        QFETCH(int, dearest);
        RecentDelay delay(50 * Ms, 300 * Ms);
        for (const int ms : delays)
            delay.learn(ms * Ms);
        QCOMPARE(delay.medianNs() / Ms, qint64(median));
        QCOMPARE(delay.dearestNs() / Ms, qint64(dearest));
    }
};

QTEST_APPLESS_MAIN(TestClipTiming)

#include "tst_cliptiming.moc"
