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
        // Its first picture (the cue's, made late) is a sign of life: the
        // wait counts from there, but the pass plays only past it.
        QTest::newRow("stuck on its first picture") << QList<S>{{S::Made, 50, 0}} << 40 << 2050;
        QTest::newRow("the cue's picture made late") << QList<S>{{S::Made, 1500, 0}} << 40 << 3500;
        QTest::newRow("a late picture of the pass before") << QList<S>{{S::Made, 30, 1440}} << 40 << 2000;
        QTest::newRow("a second late, then moving") << QList<S>{{S::Made, 1000, 0}, {S::Made, 1040, 40}} << 40 << -1;
        QTest::newRow("no picture, but its position moves on")
            << QList<S>{{S::Position, 400, 300}} << 40 << -1;
        QTest::newRow("the position of the pass before") << QList<S>{{S::Position, 100, 1500}} << 40 << 2000;
        QTest::newRow("its position moving short of the pass playing")
            << QList<S>{{S::Position, 300, 0}, {S::Position, 1200, 80}} << 40 << 3200;
        QTest::newRow("its position told again, unchanged")
            << QList<S>{{S::Position, 300, 0}, {S::Position, 1200, 0}} << 40 << 2000;
        QTest::newRow("a clip of two pictures a second") << QList<S>{{S::Made, 50, 0}} << 2000 << 6050;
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
    // 8 s, and at least twice what the passes before lately took to play.
    // One that shows no sign of life but never says it fails is tried again
    // and again (a starved machine); one that says it fails is loaded at
    // once the first time, and rests once it still fails after two loads.
    void loadsInARow_data()
    {
        QTest::addColumn<QList<int>>("passesTookMs");  // to play, before
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QList<int>>("loadsAt");  // after the asking
        QTest::addColumn<int>("restAt");          // -1: never
        const QList<int> quick{40, 60, 40};
        const QList<int> slow{1500, 2500, 2000};
        QTest::newRow("no sign of life") << quick << false << QList<int>{2000, 6000, 14'000, 22'000, 30'000} << -1;
        QTest::newRow("says it cannot play") << quick << true << QList<int>{0, 4000} << 12'000;
        QTest::newRow("no sign of life, passes lately slow")
            << slow << false << QList<int>{5000, 10'000, 18'000, 26'000} << -1;
        QTest::newRow("no sign of life, one slow pass among five")
            << QList<int>{1500, 1500, 7000, 1500, 1500} << false << QList<int>{3000, 7000, 15'000} << -1;
        QTest::newRow("no sign of life, passes lately slower than the most wait")
            << QList<int>{6000, 9000, 7000} << false << QList<int>{8000, 16'000} << -1;
        QTest::newRow("says it cannot play, passes lately slow") << slow << true << QList<int>{0, 5000} << 13'000;
    }

    void loadsInARow()
    {
        QFETCH(QList<int>, passesTookMs);
        QFETCH(bool, failing);
        QFETCH(QList<int>, loadsAt);
        QFETCH(int, restAt);
        ClipRecovery recovery;
        qint64 pass = Asked - 100'000;
        for (const int took : passesTookMs) {
            recovery.asked(pass * Ms);
            recovery.made(0, (pass + took - 40) * Ms);
            recovery.made(40'000, (pass + took) * Ms);
            QVERIFY(recovery.passPlays());
            pass += 10'000;
        }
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

    // A player that stalls again and again, its passes playing between the
    // loads (a machine starved for minutes), is waited for longer each
    // time, as loads in a row are; once none was needed for a while, the
    // first wait is short again.
    void loadsLatelyLengthenTheWait()
    {
        ClipRecovery recovery;
        qint64 asked = Asked;
        for (const int wait : {2000, 4000, 8000, 8000}) {
            recovery.asked(asked * Ms);
            QCOMPARE(recovery.due((asked + wait - 1) * Ms, false), ClipRecovery::Act::Nothing);
            QCOMPARE(recovery.due((asked + wait) * Ms, false), ClipRecovery::Act::Reload);
            recovery.reloaded((asked + wait) * Ms);
            recovery.made(0, (asked + wait + 50) * Ms);
            recovery.made(40'000, (asked + wait + 90) * Ms);
            QVERIFY(recovery.passPlays());
            asked += wait + 1600;
        }
        asked += ClipRecovery::LatelyMs;
        recovery.asked(asked * Ms);
        QCOMPARE(recovery.due((asked + 2000) * Ms, false), ClipRecovery::Act::Reload);
    }

    // The pass before stood on the clip's first picture, and the cue's,
    // the same picture, comes only after the release: a sign of life all
    // the same, where the first picture taken again is not.
    void theFirstPictureMadeAgainIsNews()
    {
        ClipRecovery recovery;
        recovery.made(0, (Asked - 2227) * Ms);
        recovery.asked(Asked * Ms);
        recovery.made(0, (Asked - 2227) * Ms);  // taken again
        QCOMPARE(recovery.reloadAtNs() / Ms, Asked + 2000);
        recovery.made(0, (Asked + 24) * Ms);
        QCOMPARE(recovery.reloadAtNs() / Ms, Asked + 2024);
        QVERIFY(!recovery.passPlays());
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
