// What is done about a looping clip's player that does not play the pass it
// was asked to: tables of what it made, where it said it was and whether it
// said it failed, and when it was loaded anew or rested. Times in
// milliseconds after the asking.
#include <QTest>

#include "clips/cliprecovery.h"

namespace {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 Asked = 100'000;  // when the pass was asked for

struct Sign
{
    enum Kind { Made, Position } kind;
    int atMs;     // after the asking
    int clipMs;   // the picture's place, or the position
};

} // namespace

Q_DECLARE_METATYPE(QList<Sign>)

class TestClipRecovery : public QObject
{
    Q_OBJECT

private slots:
    // Whether the pass is seen to play, and when a player seen to do
    // nothing is loaded anew the first time (-1: never).
    void passPlaysOrIsLoadedAnew_data()
    {
        QTest::addColumn<QList<Sign>>("signs");
        QTest::addColumn<int>("frameStepMs");  // between the pass before's pictures
        QTest::addColumn<int>("reloadAfter");
        using S = Sign;
        QTest::newRow("plays") << QList<S>{{S::Made, 50, 0}, {S::Made, 90, 40}} << 40 << -1;
        QTest::newRow("no picture") << QList<S>{} << 40 << 2000;
        QTest::newRow("stuck on its first picture") << QList<S>{{S::Made, 50, 0}} << 40 << 2000;
        QTest::newRow("a late picture of the pass before") << QList<S>{{S::Made, 30, 1440}} << 40 << 2000;
        QTest::newRow("a second late, then moving") << QList<S>{{S::Made, 1000, 0}, {S::Made, 1040, 40}} << 40 << -1;
        QTest::newRow("no picture, but its position moves on")
            << QList<S>{{S::Position, 400, 300}} << 40 << -1;
        QTest::newRow("the position of the pass before") << QList<S>{{S::Position, 100, 1500}} << 40 << 2000;
        QTest::newRow("a clip of two pictures a second") << QList<S>{{S::Made, 50, 0}} << 2000 << 6000;
    }

    void passPlaysOrIsLoadedAnew()
    {
        QFETCH(QList<Sign>, signs);
        QFETCH(int, frameStepMs);
        QFETCH(int, reloadAfter);
        ClipRecovery recovery;
        QVERIFY(recovery.passPlays());  // nothing asked yet
        QCOMPARE(recovery.reloadAtNs(), ClipRecovery::None);
        for (int i = 0; i < 5; ++i)
            recovery.made((100 + i * frameStepMs) * 1000LL, (Asked - 5000 + i * frameStepMs) * Ms);
        recovery.asked(Asked * Ms);
        QVERIFY(!recovery.passPlays());
        for (const Sign& sign : signs) {
            if (sign.kind == Sign::Made)
                recovery.made(sign.clipMs * 1000LL, (Asked + sign.atMs) * Ms);
            else
                recovery.positionAt(sign.clipMs, (Asked + sign.atMs) * Ms);
        }
        QCOMPARE(recovery.passPlays(), reloadAfter < 0);
        if (reloadAfter < 0) {
            QCOMPARE(recovery.due((Asked + 60'000) * Ms, false), ClipRecovery::Act::Nothing);
            return;
        }
        QCOMPARE(recovery.reloadAtNs() / Ms, Asked + reloadAfter);
        QCOMPARE(recovery.due((Asked + reloadAfter - 1) * Ms, false), ClipRecovery::Act::Nothing);
        QCOMPARE(recovery.due((Asked + reloadAfter) * Ms, false), ClipRecovery::Act::Reload);
    }

    // Loads in a row: each waits twice as long as the one before, at most
    // 8 s. One that shows no sign of life but never says it fails is tried
    // again and again (a starved machine); one that says it fails is loaded
    // at once the first time, and rests once it still fails after two loads.
    void loadsInARow_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QList<int>>("loadsAt");  // after the asking
        QTest::addColumn<int>("restAt");          // -1: never
        QTest::newRow("no sign of life") << false << QList<int>{2000, 6000, 14'000, 22'000, 30'000} << -1;
        QTest::newRow("says it cannot play") << true << QList<int>{0, 4000} << 12'000;
    }

    void loadsInARow()
    {
        QFETCH(bool, failing);
        QFETCH(QList<int>, loadsAt);
        QFETCH(int, restAt);
        ClipRecovery recovery;
        recovery.asked(Asked * Ms);
        qint64 at = Asked;
        for (const int load : loadsAt) {
            for (; at < Asked + load; at += 10)
                QCOMPARE(recovery.due(at * Ms, failing), ClipRecovery::Act::Nothing);
            QCOMPARE(recovery.due(at * Ms, failing), ClipRecovery::Act::Reload);
            recovery.reloaded(at * Ms);
        }
        if (restAt < 0) {
            QCOMPARE(recovery.due((Asked + 600'000) * Ms, false), ClipRecovery::Act::Reload);
            return;
        }
        QCOMPARE(recovery.due((Asked + restAt - 1) * Ms, true), ClipRecovery::Act::Nothing);
        QCOMPARE(recovery.due((Asked + restAt) * Ms, true), ClipRecovery::Act::Rest);
        // Well again by then: loaded once more, not rested.
        QCOMPARE(recovery.due((Asked + restAt) * Ms, false), ClipRecovery::Act::Reload);
        // It plays: the count ends, and a failure later is met at once.
        recovery.reloaded((Asked + restAt) * Ms);
        recovery.made(0, (Asked + restAt + 50) * Ms);
        recovery.made(40'000, (Asked + restAt + 90) * Ms);
        QVERIFY(recovery.passPlays());
        QCOMPARE(recovery.reloads(), 0);
        QCOMPARE(recovery.due((Asked + restAt + 100) * Ms, true), ClipRecovery::Act::Reload);
    }

    // A player that stopped at its end instead of playing the pass asked is
    // asked once more, not again and again; the next asking may once more.
    void askedAgainOnce()
    {
        ClipRecovery recovery;
        recovery.asked(Asked * Ms);
        QVERIFY(recovery.askAgain());
        QVERIFY(!recovery.askAgain());
        recovery.asked((Asked + 1600) * Ms);
        QVERIFY(recovery.askAgain());
        recovery.clear();
        QCOMPARE(recovery.due((Asked + 60'000) * Ms, false), ClipRecovery::Act::Nothing);
    }
};

QTEST_APPLESS_MAIN(TestClipRecovery)

#include "tst_cliprecovery.moc"
