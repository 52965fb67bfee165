// When a looping clip's picture is cued for its seam and released on it:
// the release ahead of the seam by what a released picture lately took to
// reach the screen, the cue ahead of the release by what cues have lately
// cost at their dearest and 60 ms (80 to 400 ms). Times in milliseconds.
#include <QTest>

#include "clips/seamcue.h"

namespace {
constexpr qint64 Ms = 1'000'000;
constexpr qint64 SeamMs = 10'000;
} // namespace

class TestSeamCue : public QObject
{
    Q_OBJECT

private slots:
    void cueAheadOfTheSeam_data()
    {
        QTest::addColumn<QList<int>>("cueCosts");
        QTest::addColumn<int>("leadMs");
        QTest::newRow("none seen yet") << QList<int>{} << 200;
        QTest::newRow("quick cues: the least lead") << QList<int>{10, 12, 9} << 80;
        QTest::newRow("one dear cue among five passed over") << QList<int>{30, 200, 40, 35, 30} << 100;
        QTest::newRow("a busy machine") << QList<int>{100, 120, 150} << 210;
        QTest::newRow("at most 400 ms") << QList<int>{300, 350, 320} << 400;
        QTest::newRow("a cued picture that came after its release") << QList<int>{900} << 400;
    }

    void cueAheadOfTheSeam()
    {
        QFETCH(QList<int>, cueCosts);
        QFETCH(int, leadMs);
        SeamCue cue;
        qint64 at = 1000;
        for (const int cost : cueCosts) {
            cue.cued(at * Ms);
            QVERIFY(cue.isCued());
            cue.pictureMade(0, (at - 5) * Ms);  // made before the cue: not the cued one
            cue.pictureMade(1'480'000, (at + 2) * Ms);  // the pass before's, on its way
            QVERIFY(!cue.cuedPictureMade());
            cue.pictureMade(0, (at + cost) * Ms);
            QVERIFY(cue.cuedPictureMade());
            cue.pictureMade(0, (at + cost + 500) * Ms);  // learned once a cue
            cue.released();
            QVERIFY(!cue.isCued());
            at += 1600;
        }
        QCOMPARE((cue.releaseAtNs(SeamMs * Ms) - cue.cueAtNs(SeamMs * Ms)) / Ms, qint64(leadMs));
    }

    // Released as far ahead of the seam as pictures lately took from ready
    // (made, or released) to the screen: the median of the last five (a
    // frame until one was seen); a window that did not draw for long
    // teaches nothing.
    void releasedAheadOfTheScreen_data()
    {
        QTest::addColumn<QList<int>>("toScreen");
        QTest::addColumn<int>("aheadMs");
        QTest::newRow("none seen yet") << QList<int>{} << 16;
        QTest::newRow("the median") << QList<int>{20, 40, 25} << 25;
        QTest::newRow("the last five") << QList<int>{90, 90, 90, 20, 30, 25, 22, 21} << 22;
        QTest::newRow("a busy machine") << QList<int>{120, 180, 150} << 150;
        QTest::newRow("a window that did not draw for a while") << QList<int>{20, 900, 22} << 22;
    }

    void releasedAheadOfTheScreen()
    {
        QFETCH(QList<int>, toScreen);
        QFETCH(int, aheadMs);
        SeamCue cue;
        qint64 at = 1000;
        for (const int took : toScreen) {
            cue.pictureShown(at * Ms, (at + took) * Ms);
            at += 40;
        }
        QCOMPARE((SeamMs * Ms - cue.releaseAtNs(SeamMs * Ms)) / Ms, qint64(aheadMs));
        QCOMPARE((cue.releaseAtNs(SeamMs * Ms) - cue.cueAtNs(SeamMs * Ms)) / Ms, 200);  // no cue seen
        cue.cued(at * Ms);
        QVERIFY(cue.isCued());
        cue.reset();
        QVERIFY(!cue.isCued());
    }
};

QTEST_APPLESS_MAIN(TestSeamCue)

#include "tst_seamcue.moc"
