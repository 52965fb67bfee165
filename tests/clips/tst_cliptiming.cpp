// When a clip's picture showed its beginning, learned from the frames shown,
// and when a looping clip goes back so that its pass lasts as long as the
// clip: tables of frames and restarts, in milliseconds.
#include <QTest>

#include "clips/pictureorigin.h"
#include "clips/rewindtiming.h"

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
        QCOMPARE(picture.origin(), PictureOrigin::None);
        for (const auto& [frameMs, shownMs] : frames)
            picture.shown(frameMs * 1000LL, shownMs * Ms);
        QCOMPARE(picture.origin() / Ms, qint64(origin));
        picture.reset();
        QCOMPARE(picture.origin(), PictureOrigin::None);
    }

    // A 1,500 ms clip whose pass shown from 0 ms: rewound first 50 ms ahead
    // of its end, then ahead by what its restarts cost.
    void rewindAheadByTheCost_data()
    {
        // Each restart: the new pass's origin against the time it was asked.
        QTest::addColumn<QList<int>>("costs");
        QTest::addColumn<int>("rewindAt");  // for the pass shown from 10,000 ms
        QTest::addColumn<int>("nextPassAfter");  // a rewind asked
        QTest::newRow("none seen yet") << QList<int>{} << 11450 << 50;
        QTest::newRow("one restart of 40 ms") << QList<int>{40} << 11460 << 40;
        QTest::newRow("the median of the last, the dearest for the sound")
            << QList<int>{40, 90, 45, 44, 200, 43} << 11455 << 90;
        QTest::newRow("a restart that cost nothing") << QList<int>{-20} << 11500 << 0;
        QTest::newRow("at most 300 ms") << QList<int>{900} << 11200 << 300;
    }

    void rewindAheadByTheCost()
    {
        QFETCH(QList<int>, costs);
        QFETCH(int, rewindAt);
        QFETCH(int, nextPassAfter);
        RewindTiming timing;
        qint64 origin = 0;
        for (const int cost : costs) {
            const qint64 asked = timing.rewindAt(origin, 1500);
            QVERIFY(asked != RewindTiming::None);
            timing.rewound(asked, origin);
            QCOMPARE(timing.rewindAt(origin, 1500), RewindTiming::None);  // one under way
            timing.seen(origin);  // still the pass before
            QCOMPARE(timing.rewindAt(origin, 1500), RewindTiming::None);
            origin = asked + cost * Ms;
            timing.seen(origin);
        }
        QCOMPARE(timing.rewindAt(10'000 * Ms, 1500) / Ms, qint64(rewindAt));
        QCOMPARE(timing.nextPassAt(10'000 * Ms) / Ms, 10'000 + qint64(nextPassAfter));
        QCOMPARE(timing.rewindAt(RewindTiming::None, 1500), RewindTiming::None);
        QCOMPARE(timing.rewindAt(10'000 * Ms, 0), RewindTiming::None);
    }
};

QTEST_APPLESS_MAIN(TestClipTiming)

#include "tst_cliptiming.moc"
