// A clip's clock, driven by events as its worker drives it: where its sound
// is to be (an origin and a pass), and when a looping clip goes back. A
// 1,500 ms clip whose frames are 40 ms apart; times in milliseconds.
#include <QTest>

#include "clips/clipclock.h"

namespace {

constexpr qint64 Ms = 1'000'000;
constexpr qint64 ClipMs = 1500;

// A looping clip whose first pass showed from 1,000 ms on, its frames
// shown as they were made, up to `untilMs`.
ClipClock firstPassShown(qint64 untilMs = 2400)
{
    ClipClock clock;
    clock.setDurationMs(ClipMs);
    clock.setLoops(true);
    clock.run();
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
    // The first pass is the picture's; the next is planned from the rewind,
    // asked ahead of the end by what restarts cost (50 ms until one is seen)
    // and planned to show that much after it, as a new pass.
    void pictureLeadsThenThePassIsPlanned()
    {
        ClipClock clock;
        clock.setDurationMs(ClipMs);
        clock.setLoops(true);
        QCOMPARE(originMs(clock), -1);
        clock.run();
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
        clock.run();
        clock.shown(400'000, 5020 * Ms);
        QCOMPARE(originMs(clock), 4620);
        QCOMPARE(clock.published().pass, quint16(pass + 2));
    }

    // The planned pass (rewound at 2,450, planned at 2,500) and its first
    // picture: taken before the pass's sound begins, or when it is ahead of
    // the sound or more than 45 ms behind it; a little late, the sound runs
    // on and the next rewind, timed from the sound, brings the picture back.
    void passFirstPictureCorrectsThePlan_data()
    {
        QTest::addColumn<int>("frameMs");
        QTest::addColumn<int>("shownMs");
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("nextRewind");
        QTest::newRow("before the plan: taken") << 0 << 2480 << 2480 << 3950;
        QTest::newRow("on time") << 0 << 2500 << 2500 << 3950;
        QTest::newRow("20 ms late: the sound runs on") << 0 << 2520 << 2500 << 3930;
        QTest::newRow("40 ms late: the sound runs on") << 0 << 2540 << 2500 << 3910;
        QTest::newRow("60 ms late: followed") << 0 << 2560 << 2560 << 3950;
        QTest::newRow("300 ms late: followed") << 0 << 2800 << 2800 << 4000;
        QTest::newRow("ahead of the sound: taken") << 80 << 2560 << 2480 << 3950;
        QTest::newRow("the pass before's last frame: passed over") << 1440 << 2510 << 2500 << 3950;
    }

    void passFirstPictureCorrectsThePlan()
    {
        QFETCH(int, frameMs);
        QFETCH(int, shownMs);
        QFETCH(int, origin);
        QFETCH(int, nextRewind);
        ClipClock clock = firstPassShown();
        clock.rewound(2450 * Ms);
        const quint16 pass = clock.published().pass;
        clock.shown(frameMs * 1000LL, shownMs * Ms);
        QCOMPARE(originMs(clock), qint64(origin));
        QCOMPARE(clock.published().pass, pass);  // a correction, not a pass
        QCOMPARE(clock.rewindAtNs() / Ms, qint64(nextRewind));
    }

    // A rewind that left the player on the clip's first picture is asked
    // again; the pass that then plays is told by its pictures, although the
    // pass before stood where the new one begins.
    void passAfterAStandingFirstPictureIsTold()
    {
        ClipClock clock;
        clock.setDurationMs(400);
        clock.setLoops(true);
        clock.run();
        for (qint64 at = 0; at <= 360; at += 40)
            clock.made(at * 1000, (1000 + at) * Ms);
        clock.rewound(1360 * Ms);
        clock.made(0, 1400 * Ms);
        QCOMPARE(clock.due(1960 * Ms), ClipClock::Due::Retry);
        clock.rewound(1960 * Ms);
        // Asked again, it waits twice as long.
        QCOMPARE(clock.retryAtNs() / Ms, 3160);
        clock.made(0, 2100 * Ms);
        QVERIFY(!clock.passMade());
        clock.made(40'000, 2140 * Ms);
        QVERIFY(clock.passMade());
        QCOMPARE(clock.retryAtNs(), ClipClock::None);
    }

    // The player stopped at the end instead of taking the rewind, and is
    // sent back again at once: the pass planned a moment ago has not begun
    // to sound, so it stays one pass, planned from the second asking.
    void rewindAskedAgainBeforeItsPassSoundsIsOnePass()
    {
        ClipClock clock = firstPassShown();
        clock.rewound(2450 * Ms);
        const quint16 pass = clock.published().pass;
        clock.rewound(2460 * Ms);
        QCOMPARE(originMs(clock), 2510);
        QCOMPARE(clock.published().pass, pass);
        // Once the pass it planned sounds, asking again is a new pass.
        clock.rewound(2600 * Ms);
        QCOMPARE(clock.published().pass, quint16(pass + 1));
    }

    // With no picture shown (a hidden window), while the player still makes
    // its pictures: a pass after pass, planned from each rewind, one clip
    // apart, and no rewind asked again.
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
            QVERIFY2(due != ClipClock::Due::Retry, qPrintable(QStringLiteral("still at %1 ms").arg(at)));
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

    // A rewind whose pass the player never plays (no picture of it made, or
    // only its first, the freeze seen) is asked again 600 ms after it, or
    // after three of the clip's frames if those are longer; one whose
    // pictures move is not, however long the pipeline stalls later.
    void rewindThatNeverPlaysIsAskedAgain_data()
    {
        QTest::addColumn<QList<int>>("madeAfter");  // the rewind: pictures made, ms after it
        QTest::addColumn<int>("frameStepMs");       // between the pass before's pictures
        QTest::addColumn<int>("retryAfter");        // the rewind; -1: none
        QTest::newRow("no picture after the rewind") << QList<int>{} << 40 << 600;
        QTest::newRow("stuck on its first picture") << QList<int>{50} << 40 << 600;
        QTest::newRow("moving") << QList<int>{50, 90} << 40 << -1;
        QTest::newRow("a clip of one picture a second") << QList<int>{50} << 1000 << 3000;
    }

    void rewindThatNeverPlaysIsAskedAgain()
    {
        QFETCH(QList<int>, madeAfter);
        QFETCH(int, frameStepMs);
        QFETCH(int, retryAfter);
        ClipClock clock;
        clock.setDurationMs(60'000);
        clock.setLoops(true);
        clock.run();
        QCOMPARE(clock.retryAtNs(), ClipClock::None);  // no rewind asked
        for (int i = 0; i < 5; ++i) {
            clock.made((100 + i * frameStepMs) * 1000LL, (1000 + i * frameStepMs) * Ms);
            clock.shown((100 + i * frameStepMs) * 1000LL, (1000 + i * frameStepMs) * Ms);
        }
        const qint64 asked = 20'000;
        clock.rewound(asked * Ms);
        for (const int after : madeAfter)
            clock.made((after - 50) * 1000LL, (asked + after) * Ms);
        if (retryAfter < 0) {
            QCOMPARE(clock.retryAtNs(), ClipClock::None);
            QCOMPARE(clock.due((asked + 5000) * Ms), ClipClock::Due::Nothing);
            return;
        }
        QCOMPARE(clock.retryAtNs() / Ms, asked + retryAfter);
        QCOMPARE(clock.due((asked + retryAfter - 1) * Ms), ClipClock::Due::Nothing);
        QCOMPARE(clock.due((asked + retryAfter) * Ms), ClipClock::Due::Retry);
        // Asked again: a new pass, and the wait begins anew, twice as long.
        const quint16 pass = clock.published().pass;
        clock.rewound((asked + retryAfter) * Ms);
        QCOMPARE(clock.published().pass, quint16(pass + 1));
        QVERIFY(clock.retryAtNs() > (asked + retryAfter) * Ms);

        // Played once, paused or held: nothing is asked again.
        clock.setLoops(false);
        QCOMPARE(clock.retryAtNs(), ClipClock::None);
        QCOMPARE(clock.rewindAtNs(), ClipClock::None);
        clock.setLoops(true);
        clock.hold();
        QCOMPARE(clock.nextDueNs(), ClipClock::None);
    }
};

QTEST_APPLESS_MAIN(TestClipClock)

#include "tst_clipclock.moc"
