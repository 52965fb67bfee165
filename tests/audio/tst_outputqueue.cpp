#include <QTest>

#include <cmath>
#include <functional>

#include "audio/mixring.h"
#include "audio/outputqueue.h"

namespace {

struct FeederRun {
    QList<double> holes;  // when the sink found less than a period queued, ms
    int largestStep = 0;
};

// A feeder that tops the sink's queue up to its target every 2 ms, as the
// portable output does, the sink taking one 10.67 ms period at a time; while
// `busy` says so, the machine holds the feeder up for 16 ms once a second.
FeederRun runFeeder(OutputQueue& queue, double runMs, const std::function<bool(double)>& busy)
{
    constexpr double PeriodMs = 512 / 48.0;
    constexpr double FeedMs = 2;
    constexpr double HoldUpMs = 16;
    FeederRun run;
    double queuedMs = 0;
    double nextPeriod = PeriodMs;
    for (double now = 0; now < runMs; now += FeedMs) {
        while (nextPeriod <= now) {
            if (queuedMs < PeriodMs) {
                run.holes << now;
                queue.sinkRanDry();
            } else {
                queue.sawLevel(qint64((queuedMs - PeriodMs) * 1000));
            }
            queuedMs = qMax(0.0, queuedMs - PeriodMs);
            nextPeriod += PeriodMs;
        }
        run.largestStep = qMax(run.largestStep, queue.step());
        if (now > 500 && busy(now) && std::fmod(now, 1000) < HoldUpMs)
            continue;
        queue.playedOn(qint64(FeedMs * 1000));
        queuedMs = qMax(queuedMs, queue.targetMicroseconds() / 1000.0);
        queue.filled();
    }
    return run;
}

} // namespace

// The output's queue policy and its ring of mixed sound, without a
// device.
class TestOutputQueue : public QObject {
    Q_OBJECT

private slots:
    // Events as letters: d = the sink ran dry, f = the queue reached its
    // target again.
    void queueGrowsOneStepPerUnderrun_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("underruns");
        QTest::newRow("none") << "" << 0 << 0;
        QTest::newRow("filled only") << "fff" << 0 << 0;
        QTest::newRow("one underrun") << "fd" << 1 << 1;
        // The sink's idle signal and the over-large request are one underrun.
        QTest::newRow("the same underrun seen twice") << "fdd" << 1 << 1;
        QTest::newRow("refilled, then dry again") << "fdfd" << 2 << 2;
        QTest::newRow("dry at the very start") << "dfd" << 2 << 2;
        QTest::newRow("never beyond the last step")
            << QStringLiteral("df").repeated(OutputQueue::StepCount + 2) << OutputQueue::StepCount - 1
            << OutputQueue::StepCount + 2;
    }
    void queueGrowsOneStepPerUnderrun()
    {
        QFETCH(QString, events);
        QFETCH(int, step);
        QFETCH(int, underruns);
        OutputQueue queue;
        qint64 previous = queue.targetMicroseconds();
        for (const QChar event : events) {
            if (event == u'd')
                queue.sinkRanDry();
            else
                queue.filled();
            // Underruns and refills alone never shrink it.
            QVERIFY(queue.targetMicroseconds() >= previous);
            previous = queue.targetMicroseconds();
        }
        QCOMPARE(queue.step(), step);
        QCOMPARE(queue.underruns(), underruns);
        QCOMPARE(queue.targetMicroseconds(), OutputQueue::StepMicroseconds[step]);
    }

    // A machine that holds the feeder up once a second: the first hold-ups
    // empty the small queue, which grows until later ones leave no hole.
    void underrunGrowsTheQueueInsteadOfRepeatingHoles()
    {
        constexpr double RunMs = 40000;
        OutputQueue queue;
        const FeederRun run = runFeeder(queue, RunMs, [](double) { return true; });
        QVERIFY(!run.holes.isEmpty());
        QVERIFY(run.holes.last() < RunMs / 2);
        QCOMPARE(queue.underruns(), run.holes.size());
        QVERIFY(queue.step() < OutputQueue::StepCount - 1);  // grown only as far as needed
    }

    // A busy minute, then two quiet ones: the queue grown by the burst
    // comes back down a step for each 10 s without an underrun, to where it
    // started, and the quiet minutes play without a hole; hold-ups that
    // keep coming keep it grown (the test above).
    void queueGrownByABurstComesBackDown()
    {
        constexpr double BurstEndsMs = 60000;
        OutputQueue queue;
        const FeederRun run = runFeeder(queue, 3 * BurstEndsMs, [](double now) { return now < BurstEndsMs; });
        QVERIFY(run.largestStep > 1);
        QVERIFY(run.holes.last() < BurstEndsMs);
        QCOMPARE(queue.step(), 0);
    }

    // A step comes off only after a calm spell in which the queue never
    // came closer to empty than one step less would stand (plus a spare):
    // time spent refilling after an underrun, or a spell cut short by one,
    // counts for nothing.
    void queueComesDownOnlyWithRoomToSpare()
    {
        constexpr qint64 Calm = OutputQueue::CalmMicroseconds;
        OutputQueue queue;
        queue.sinkRanDry();
        queue.filled();
        queue.sinkRanDry();
        queue.playedOn(Calm);  // still refilling
        QCOMPARE(queue.step(), 2);
        queue.filled();

        // Step 2 is 15 ms, step 1 is 13.5 ms: 1.5 ms less, plus the spare.
        const qint64 needed = 1500 + OutputQueue::SpareMicroseconds;
        queue.sawLevel(needed - 1);
        queue.playedOn(Calm);
        QCOMPARE(queue.step(), 2);  // it came too close
        queue.sawLevel(needed);
        queue.playedOn(Calm - 1);
        QCOMPARE(queue.step(), 2);
        queue.playedOn(1);
        QCOMPARE(queue.step(), 1);

        queue.sawLevel(20000);
        queue.playedOn(Calm / 2);
        queue.sinkRanDry();
        queue.filled();
        queue.sawLevel(20000);
        queue.playedOn(Calm / 2);
        QCOMPARE(queue.step(), 2);  // the spell began again at the underrun
        QCOMPARE(queue.underruns(), 3);
    }

    // Filled and emptied across the end of its room, the ring gives back
    // the bytes in order, in at most two pieces each way.
    void ringKeepsOrderAcrossItsEnd()
    {
        MixRing ring(10);
        char next = 0;
        char expected = 0;
        for (int round = 0; round < 7; ++round) {
            for (int pass = 0; pass < 2 && ring.space() > 0; ++pass) {
                qint64 length = 0;
                char* region = ring.writeRegion(length);
                length = qMin<qint64>(length, 4 - pass);
                for (qint64 i = 0; i < length; ++i)
                    region[i] = next++;
                ring.commit(length);
            }
            QVERIFY(ring.available() <= ring.capacity());
            qint64 take = ring.available() - 1;
            while (take > 0) {
                qint64 length = 0;
                const char* region = ring.readRegion(length);
                length = qMin(length, take);
                for (qint64 i = 0; i < length; ++i)
                    QCOMPARE(region[i], expected++);
                ring.consume(length);
                take -= length;
            }
        }
        QCOMPARE(ring.available(), 1);
        QVERIFY(expected > 30);  // it went round more than twice
    }
};

QTEST_APPLESS_MAIN(TestOutputQueue)
#include "tst_outputqueue.moc"
