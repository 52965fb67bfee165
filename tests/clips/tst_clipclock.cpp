// A clip's clock, driven by events as its worker drives it: where its sound
// is to be (an origin and a pass), and where a looping clip's next seam is.
// A 1,500 ms clip whose frames are 40 ms apart; times in milliseconds.
#include <QTest>

#include "clips/clipclock.h"

namespace {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 ClipMs = 1500;

// A looping clip run from 990 ms, whose first pass showed from 1,000 ms on,
// its frames shown as they were made, up to `untilMs`.
ClipClock firstPassShown(qint64 untilMs = 2400)
{
    ClipClock clock;
    clock.setDurationMs(ClipMs);
    clock.setLoops(true);
    clock.run(990 * Ms);
    for (qint64 at = 1000; at <= untilMs; at += 40) {
        clock.made((at - 1000) * 1000, at * Ms);
        clock.shown((at - 1000) * 1000, at * Ms);
    }
    return clock;
}

qint64 originMs(const ClipClock& clock)
{
    const qint64 origin = clock.published().originNs;
    return origin == ClipClock::None ? -1 : origin / Ms;
}

} // namespace

class TestClipClock : public QObject
{
    Q_OBJECT

private slots:
    // The first pass is the picture's; the next seam is one pass after its
    // beginning, and the pass planned on it is a new pass.
    void pictureLeadsThenThePassIsPlanned()
    {
        ClipClock clock;
        clock.setDurationMs(ClipMs);
        clock.setLoops(true);
        QCOMPARE(originMs(clock), -1);
        clock.run(1000 * Ms);
        QCOMPARE(originMs(clock), -1);  // nothing shown yet
        QCOMPARE(clock.nextSeamNs(1000 * Ms), ClipClock::None);
        QVERIFY(clock.shown(80'000, 1100 * Ms));
        QCOMPARE(originMs(clock), 1020);
        const quint16 first = clock.published().pass;
        QVERIFY(!clock.shown(120'000, 1120 * Ms));
        clock.shown(160'000, 1150 * Ms);
        QCOMPARE(originMs(clock), 1000);  // the median of the frames
        QCOMPARE(clock.published().pass, first);

        clock = firstPassShown();
        QCOMPARE(clock.nextSeamNs(2400 * Ms) / Ms, 2500);
        const quint16 pass = clock.published().pass;
        clock.planPass(2500 * Ms);
        QCOMPARE(originMs(clock), 2500);
        QCOMPARE(clock.published().pass, quint16(pass + 1));
        QCOMPARE(clock.nextSeamNs(2500 * Ms) / Ms, 4000);

        // Paused: no origin; resumed, the picture leads a new pass.
        clock.hold();
        QCOMPARE(originMs(clock), -1);
        QVERIFY(!clock.shown(400'000, 3000 * Ms));
        QCOMPARE(originMs(clock), -1);
        clock.run(5000 * Ms);
        clock.shown(400'000, 5020 * Ms);
        QCOMPARE(originMs(clock), 4620);
        QCOMPARE(clock.published().pass, quint16(pass + 2));
        // Played once: no seam.
        clock.setLoops(false);
        QCOMPARE(clock.nextSeamNs(5100 * Ms), ClipClock::None);
    }

    // The sound keeps its own time once a pass is planned from it: however
    // the pass's first picture lands (early, late, very late, the pass
    // before's), it moves neither the pass nor the next seam.
    void picturesNeverMoveAPlannedPass_data()
    {
        QTest::addColumn<int>("frameMs");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("before the seam") << 0 << 2480;
        QTest::newRow("on time") << 0 << 2500;
        QTest::newRow("60 ms late") << 0 << 2560;
        QTest::newRow("300 ms late") << 0 << 2800;
        QTest::newRow("ahead of the sound") << 80 << 2560;
        QTest::newRow("the pass before's last frame") << 1440 << 2510;
    }

    void picturesNeverMoveAPlannedPass()
    {
        QFETCH(int, frameMs);
        QFETCH(int, shownMs);
        ClipClock clock = firstPassShown();
        clock.planPass(2500 * Ms);
        const quint16 pass = clock.published().pass;
        for (int later = 0; later < 200; later += 40) {
            clock.made((frameMs + later) * 1000LL, (shownMs + later - 20) * Ms);
            clock.shown((frameMs + later) * 1000LL, (shownMs + later) * Ms);
        }
        QCOMPARE(originMs(clock), 2500);
        QCOMPARE(clock.published().pass, pass);
        QCOMPARE(clock.nextSeamNs(3000 * Ms) / Ms, 2500 + ClipMs);
    }

    // How long a pass is, for the picture's and the sound's lengths: the
    // sound's where it loops by itself (longer, equal, or shorter by at
    // most 200 ms), else the picture's (the sound plays once a pass).
    void passesFollowTheSoundsLength_data()
    {
        QTest::addColumn<qint64>("soundNs");
        QTest::addColumn<bool>("soundLoops");
        QTest::addColumn<qint64>("periodNs");
        QTest::newRow("not known yet") << qint64(0) << false << ClipMs * Ms;
        QTest::newRow("equal") << ClipMs * Ms << true << ClipMs * Ms;
        QTest::newRow("150 ms longer") << (ClipMs + 150) * Ms << true << (ClipMs + 150) * Ms;
        QTest::newRow("not whole milliseconds") << qint64(1'480'123'456) << true << qint64(1'480'123'456);
        QTest::newRow("150 ms shorter") << (ClipMs - 150) * Ms << true << (ClipMs - 150) * Ms;
        QTest::newRow("200 ms shorter") << (ClipMs - 200) * Ms << true << (ClipMs - 200) * Ms;
        QTest::newRow("much shorter") << (ClipMs - 201) * Ms << false << ClipMs * Ms;
    }

    void passesFollowTheSoundsLength()
    {
        QFETCH(qint64, soundNs);
        QFETCH(bool, soundLoops);
        QFETCH(qint64, periodNs);
        ClipClock clock = firstPassShown();
        clock.setSoundLengthNs(soundNs);
        QCOMPARE(clock.soundLoops(), soundLoops);
        QCOMPARE(clock.periodNs(), periodNs);
        // Pass after pass, one period apart, sample for sample.
        for (int pass = 1; pass <= 3; ++pass) {
            const qint64 seam = clock.nextSeamNs(clock.published().originNs + periodNs / 2);
            QCOMPARE(seam, 1000 * Ms + pass * periodNs);
            clock.planPass(seam);
        }
    }

    // A seam gone by: up to half a pass late the picture still goes for it
    // (at once), later it waits for the seam after.
    void seamGoneBy_data()
    {
        QTest::addColumn<int>("nowMs");
        QTest::addColumn<int>("seamMs");
        QTest::newRow("ahead of the seam") << 2000 << 2500;
        QTest::newRow("on the seam") << 2500 << 2500;
        QTest::newRow("half a pass late") << 3250 << 2500;
        QTest::newRow("more than half a pass late") << 3251 << 4000;
        QTest::newRow("two and a half passes late") << 6250 << 5500;
        QTest::newRow("more than that") << 6260 << 7000;
    }

    void seamGoneBy()
    {
        QFETCH(int, nowMs);
        QFETCH(int, seamMs);
        const ClipClock clock = firstPassShown();
        QCOMPARE(clock.nextSeamNs(nowMs * Ms) / Ms, qint64(seamMs));
    }

    // Where no picture reaches the screen, the sound starts a moment after
    // the player's first picture, whole (a little ahead); a picture shown
    // later corrects it as the same pass. Pictures made before the clip was
    // run (a cued clip's first) do not count.
    void soundStartsWithoutAPictureShown_data()
    {
        QTest::addColumn<bool>("loops");
        QTest::newRow("played once") << false;
        QTest::newRow("looping") << true;
    }

    void soundStartsWithoutAPictureShown()
    {
        QFETCH(bool, loops);
        ClipClock clock;
        clock.setDurationMs(60'000);
        clock.setLoops(loops);
        clock.made(0, 900 * Ms);
        clock.run(1000 * Ms);
        clock.made(0, 990 * Ms);
        QCOMPARE(clock.unseenAtNs(), ClipClock::None);
        clock.made(40'000, 1030 * Ms);
        QCOMPARE(clock.unseenAtNs() / Ms, 1030 + ClipClock::UnseenMs);
        clock.unseen(1280 * Ms);
        QCOMPARE(originMs(clock), 1330);
        QCOMPARE(clock.unseenAtNs(), ClipClock::None);
        const quint16 pass = clock.published().pass;
        clock.shown(2000'000, 3020 * Ms);
        QCOMPARE(originMs(clock), 1020);
        QCOMPARE(clock.published().pass, pass);

        // Shown in time: nothing is due.
        clock.run(5000 * Ms);
        clock.made(0, 5010 * Ms);
        clock.shown(0, 5040 * Ms);
        QCOMPARE(originMs(clock), 5040);
        QCOMPARE(clock.unseenAtNs(), ClipClock::None);
    }
};

QTEST_APPLESS_MAIN(TestClipClock)

#include "tst_clipclock.moc"
