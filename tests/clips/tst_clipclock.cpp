// A clip's clock, driven by events as its worker drives it: where its sound
// is to be (an origin and a pass), and when a looping clip's picture goes
// back. A 1,500 ms clip whose frames are 40 ms apart; times in milliseconds.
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
    // The first pass is the picture's; the picture is sent back ahead of the
    // seam by what restarts cost (50 ms until one is seen), and the next
    // pass begins one clip after the first, a new pass.
    void pictureLeadsThenThePassIsPlanned()
    {
        ClipClock clock;
        clock.setDurationMs(ClipMs);
        clock.setLoops(true);
        QCOMPARE(originMs(clock), -1);
        clock.run(1000 * Ms);
        QCOMPARE(originMs(clock), -1);  // nothing shown yet
        clock.shown(80'000, 1100 * Ms);
        QCOMPARE(originMs(clock), 1020);
        const quint16 first = clock.published().pass;
        clock.shown(120'000, 1120 * Ms);
        clock.shown(160'000, 1150 * Ms);
        QCOMPARE(originMs(clock), 1000);  // the median of the frames
        QCOMPARE(clock.published().pass, first);

        clock = firstPassShown();
        QCOMPARE(clock.rewindAtNs() / Ms, 2450);
        QCOMPARE(clock.due(2449 * Ms), ClipClock::Due::Nothing);
        QCOMPARE(clock.due(2450 * Ms), ClipClock::Due::Rewind);
        const quint16 pass = clock.published().pass;
        QVERIFY(clock.passMade());
        clock.rewound(2450 * Ms);
        QCOMPARE(originMs(clock), 2500);
        QCOMPARE(clock.published().pass, quint16(pass + 1));
        QCOMPARE(clock.due(2460 * Ms), ClipClock::Due::Nothing);
        // An end the player reports is the pass before's until it has made
        // a picture of the new pass.
        QVERIFY(!clock.passMade());
        clock.made(1'440'000, 2455 * Ms);
        QVERIFY(!clock.passMade());
        clock.made(0, 2490 * Ms);
        QVERIFY(!clock.passMade());  // its first picture: it may stand there
        clock.made(40'000, 2530 * Ms);
        QVERIFY(clock.passMade());

        // Paused: no origin; resumed, the picture leads a new pass.
        clock.hold();
        QCOMPARE(originMs(clock), -1);
        clock.shown(400'000, 3000 * Ms);
        QCOMPARE(originMs(clock), -1);
        clock.run(5000 * Ms);
        clock.shown(400'000, 5020 * Ms);
        QCOMPARE(originMs(clock), 4620);
        QCOMPARE(clock.published().pass, quint16(pass + 2));
    }

    // The sound keeps its own time once the picture is planned from it:
    // however the pass's first picture lands (early, late, very late, the
    // pass before's), the next pass begins exactly one sound after the one
    // before, and the next rewind is timed from the sound, not the picture.
    void picturesNeverMoveAPlannedPass_data()
    {
        QTest::addColumn<int>("frameMs");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("before the seam") << 0 << 2480;
        QTest::newRow("on time") << 0 << 2500;
        QTest::newRow("40 ms late") << 0 << 2540;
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
        clock.rewound(2450 * Ms);
        const quint16 pass = clock.published().pass;
        for (int later = 0; later < 200; later += 40) {
            clock.made((frameMs + later) * 1000LL, (shownMs + later - 20) * Ms);
            clock.shown((frameMs + later) * 1000LL, (shownMs + later) * Ms);
        }
        QCOMPARE(originMs(clock), 2500);
        QCOMPARE(clock.published().pass, pass);
        clock.made(500'000, 3000 * Ms);
        clock.rewound(clock.rewindAtNs());
        QCOMPARE(originMs(clock), 2500 + ClipMs);
    }

    // What the pass's first picture cost is learned, and the next rewind is
    // asked that much ahead of the seam: a picture always 80 ms late has its
    // rewind asked 80 ms ahead within a few passes. Costs that vary are met
    // by one of the dearest, so that the picture rather lands a little early
    // (its sound a little behind it) than late.
    void rewindsLearnWhatThePictureCosts()
    {
        ClipClock clock = firstPassShown();
        qint64 seam = 2500;
        for (const qint64 cost : {80, 80, 80, 80, 80, 200, 200}) {
            const qint64 asked = clock.rewindAtNs() / Ms;
            clock.rewound(asked * Ms);
            QCOMPARE(originMs(clock), seam);
            for (qint64 f = 0; f < 200; f += 40) {
                clock.made(f * 1000, (asked + cost + f) * Ms);
                clock.shown(f * 1000, (asked + cost + f) * Ms);
            }
            seam += ClipMs;
            if (seam == 2500 + 5 * ClipMs)
                QCOMPARE(clock.rewindAtNs() / Ms, seam - 80);
        }
        QCOMPARE(clock.rewindAtNs() / Ms, seam - 200);
    }

    // The sound's length, once told, sets the passes: they follow the sound
    // sample for sample even where the picture is a little longer, and a
    // rewind asked late, after a stalled picture, plans the seam its first
    // picture can reach, in the sound's time.
    void passesFollowTheSoundsLength()
    {
        ClipClock clock = firstPassShown();
        clock.setSoundLengthNs(1'480'123'456);
        QCOMPARE(clock.rewindAtNs(), 1000 * Ms + 1'480'123'456 - 50 * Ms);
        clock.rewound(clock.rewindAtNs());
        QCOMPARE(clock.published().originNs, 1000 * Ms + 1'480'123'456);
        for (qint64 f = 40; f < 200; f += 40)
            clock.made(f * 1000, (2480 + f) * Ms);
        QVERIFY(clock.passMade());
        // Stalled: asked 600 ms past the next seam.
        clock.rewound((1000 + 2960 + 600) * Ms);
        QCOMPARE(clock.published().originNs, 1000 * Ms + 2 * 1'480'123'456LL);
        for (qint64 f = 40; f < 200; f += 40)
            clock.made(f * 1000, (4600 + f) * Ms);
        // Asked as it reaches the seam after that: the one after.
        clock.rewound((1000 + 4400 - 40) * Ms);
        QCOMPARE(clock.published().originNs, 1000 * Ms + 3 * 1'480'123'456LL);
        QVERIFY(clock.soundLoops());

        // A sound track much shorter than the picture plays once a pass: the
        // picture's length sets the passes.
        clock.setSoundLengthNs(900 * Ms);
        QVERIFY(!clock.soundLoops());
        QCOMPARE(clock.periodNs(), ClipMs * Ms);
        clock.setSoundLengthNs(0);
        QCOMPARE(clock.periodNs(), ClipMs * Ms);
    }

    // A rewind that left the player on the clip's first picture, and is
    // asked again (the player stopped at its end): the same pass, planned as
    // before; the pass that then plays is told by its pictures, although the
    // pass before stood where the new one begins.
    void rewindAskedAgainIsOnePass()
    {
        ClipClock clock = firstPassShown();
        clock.rewound(2450 * Ms);
        const quint16 pass = clock.published().pass;
        clock.made(0, 2500 * Ms);
        clock.rewound(2520 * Ms);
        QCOMPARE(originMs(clock), 2500);
        QCOMPARE(clock.published().pass, pass);
        clock.made(0, 2560 * Ms);
        QVERIFY(!clock.passMade());
        clock.made(40'000, 2600 * Ms);
        QVERIFY(clock.passMade());
        // Once it plays, the next seam is a new pass.
        clock.rewound(3950 * Ms);
        QCOMPARE(clock.published().pass, quint16(pass + 1));
        QCOMPARE(originMs(clock), 4000);
    }

    // With no picture shown (a hidden window), while the player still makes
    // its pictures: a pass after pass, one clip apart, and no load.
    void passesGoOnWithoutPicturesShown()
    {
        ClipClock clock = firstPassShown(1200);
        qint64 passBeganMs = 1000;
        QList<qint64> origins;
        for (qint64 at = 1240; at <= 10'000; at += 10) {
            // The player restarts 60 ms after each rewind.
            if ((at - 1240) % 40 == 0)
                clock.made(qMax<qint64>(0, at - passBeganMs) * 1000, at * Ms);
            const ClipClock::Due due = clock.due(at * Ms);
            QVERIFY2(due != ClipClock::Due::Reload, qPrintable(QStringLiteral("loaded at %1 ms").arg(at)));
            if (due != ClipClock::Due::Rewind)
                continue;
            const quint16 pass = clock.published().pass;
            clock.rewound(at * Ms);
            QCOMPARE(clock.published().pass, quint16(pass + 1));
            origins << originMs(clock);
            passBeganMs = at + 60;
        }
        QCOMPARE(origins, (QList<qint64>{2500, 4000, 5500, 7000, 8500, 10'000}));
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
        QCOMPARE(clock.nextDueNs(), clock.unseenAtNs());
        QCOMPARE(clock.due(1279 * Ms), ClipClock::Due::Nothing);
        QCOMPARE(clock.due(1280 * Ms), ClipClock::Due::Unseen);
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
        QCOMPARE(clock.due(9000 * Ms), ClipClock::Due::Nothing);
    }

    // A rewind whose pass the player never plays (no picture of it made, or
    // only its first) is followed by a load only after seconds, each load in
    // a row after twice as long; a pass made ends the count. A picture slow
    // to come on a busy machine is waited for.
    void stuckPlayerIsLoadedAnew_data()
    {
        QTest::addColumn<QList<int>>("madeAfter");  // the rewind: pictures made, ms after it
        QTest::addColumn<int>("frameStepMs");       // between the pass before's pictures
        QTest::addColumn<int>("reloadAfter");       // the rewind; -1: none
        QTest::newRow("no picture after the rewind") << QList<int>{} << 40 << 2000;
        QTest::newRow("stuck on its first picture") << QList<int>{50} << 40 << 2000;
        QTest::newRow("a second late, then moving") << QList<int>{1000, 1040} << 40 << -1;
        QTest::newRow("a clip of two pictures a second") << QList<int>{50} << 2000 << 6000;
    }

    void stuckPlayerIsLoadedAnew()
    {
        QFETCH(QList<int>, madeAfter);
        QFETCH(int, frameStepMs);
        QFETCH(int, reloadAfter);
        ClipClock clock;
        clock.setDurationMs(60'000);
        clock.setLoops(true);
        clock.run(900 * Ms);
        QCOMPARE(clock.reloadAtNs(), ClipClock::None);  // no rewind asked
        for (int i = 0; i < 5; ++i) {
            clock.made((100 + i * frameStepMs) * 1000LL, (1000 + i * frameStepMs) * Ms);
            clock.shown((100 + i * frameStepMs) * 1000LL, (1000 + i * frameStepMs) * Ms);
        }
        const qint64 asked = 20'000;
        clock.rewound(asked * Ms);
        QCOMPARE(clock.due((asked + 600) * Ms), ClipClock::Due::Nothing);
        for (const int after : madeAfter)
            clock.made((after - 50) * 1000LL, (asked + after) * Ms);
        if (reloadAfter < 0) {
            QCOMPARE(clock.reloadAtNs(), ClipClock::None);
            QCOMPARE(clock.due((asked + 9000) * Ms), ClipClock::Due::Nothing);
            return;
        }
        QCOMPARE(clock.reloadAtNs() / Ms, asked + reloadAfter);
        QCOMPARE(clock.due((asked + reloadAfter - 1) * Ms), ClipClock::Due::Nothing);
        QCOMPARE(clock.due((asked + reloadAfter) * Ms), ClipClock::Due::Reload);
        // Loaded anew: the same pass, and the wait begins anew, twice as long.
        const PassOrigin::Reading before = clock.published();
        const qint64 loaded = asked + reloadAfter;
        clock.reloaded(loaded * Ms);
        QCOMPARE(clock.published().pass, before.pass);
        QCOMPARE(clock.published().originNs, before.originNs);
        QCOMPARE(clock.reloads(), 1);
        QCOMPARE(clock.reloadAtNs() / Ms, loaded + 2 * reloadAfter);
        clock.reloaded((loaded + 2 * reloadAfter) * Ms);
        clock.reloaded((loaded + 6 * reloadAfter) * Ms);
        clock.reloaded((loaded + 14 * reloadAfter) * Ms);
        QCOMPARE(clock.reloads(), ClipClock::MostReloads);
        // It plays: the count ends.
        clock.made(0, (loaded + 14 * reloadAfter + 50) * Ms);
        clock.made(qint64(frameStepMs) * 1000, (loaded + 14 * reloadAfter + 50 + frameStepMs) * Ms);
        QCOMPARE(clock.reloads(), 0);
        QCOMPARE(clock.reloadAtNs(), ClipClock::None);

        // Played once, paused or held: nothing is asked.
        clock.rewound((loaded + 30 * reloadAfter) * Ms);
        clock.setLoops(false);
        QCOMPARE(clock.reloadAtNs(), ClipClock::None);
        QCOMPARE(clock.rewindAtNs(), ClipClock::None);
        clock.setLoops(true);
        clock.hold();
        QCOMPARE(clock.nextDueNs(), ClipClock::None);
    }
};

QTEST_APPLESS_MAIN(TestClipClock)

#include "tst_clipclock.moc"
