#include <QTest>

#include <cmath>

#include "audio/mixring.h"
#include "audio/outputqueue.h"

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
            // Grown for the rest of the run: the queue never shrinks back.
            QVERIFY(queue.targetMicroseconds() >= previous);
            previous = queue.targetMicroseconds();
        }
        QCOMPARE(queue.step(), step);
        QCOMPARE(queue.underruns(), underruns);
        QCOMPARE(queue.targetMicroseconds(), OutputQueue::StepMicroseconds[step]);
    }

    // A feeder that keeps a sink's queue at the target, the sink taking one
    // 10.67 ms period at a time, and a machine that holds the feeder up for
    // 16 ms once a second: the first hold-ups empty the small queue, which
    // grows until later ones leave no hole.
    void underrunGrowsTheQueueInsteadOfRepeatingHoles()
    {
        constexpr double PeriodMs = 512 / 48.0;
        constexpr double FeedMs = 2;
        constexpr double HoldUpMs = 16;
        OutputQueue queue;
        double queuedMs = 0;
        double nextPeriod = PeriodMs;
        constexpr double RunMs = 40000;
        int holes = 0;
        int lateHoles = 0;  // in the second half of the run
        for (double now = 0; now < RunMs; now += FeedMs) {
            const bool heldUp = now > 500 && std::fmod(now, 1000) < HoldUpMs;
            while (nextPeriod <= now) {
                if (queuedMs < PeriodMs) {
                    ++holes;
                    lateHoles += now > RunMs / 2;
                    queue.sinkRanDry();
                }
                queuedMs = qMax(0.0, queuedMs - PeriodMs);
                nextPeriod += PeriodMs;
            }
            if (heldUp)
                continue;
            const double targetMs = queue.targetMicroseconds() / 1000.0;
            queuedMs = qMax(queuedMs, targetMs);
            queue.filled();
        }
        QVERIFY(holes > 0);
        QCOMPARE(lateHoles, 0);
        QCOMPARE(queue.underruns(), holes);
        QVERIFY(queue.step() < OutputQueue::StepCount - 1);  // grown only as far as needed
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
