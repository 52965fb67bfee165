// The order of clips' sound copies and the voices that wait for them: a
// table of steps (clips prepared ahead, clips asked to sound, copies that end
// with a track, without, or stopped for time), each with the copies it
// starts, the voices it hands back and the clip's state after it.
#include <QTest>

#include "backend/clipcopyqueue.h"

namespace {

using Queue = ClipCopyQueue<int>;
using S = Queue::State;

// The seven kinds of step. Ready, Fail and TimedOut all call finish and differ only in the end
// state they pass: Ready, Missing or Stopped.
enum class Op { Prepare, Jump, Wait, Ready, Fail, TimedOut, Stop };

// One step applies an action to one clip and states what must hold right after it. Fields left at
// their defaults (voice 0, empty lists, Queued) mean nothing is expected there.
struct Step
{
    Op op;
    QString clip;
    int voice = 0;          // Wait and Stop: the voice
    QStringList started;    // copies started by this step
    QList<int> handedBack;  // Ready, Fail: the voices given back
    S state = S::Queued;    // the clip's state after the step
};

} // namespace

// Registers the list type with Qt's metatype system, so that QTest::addColumn and QFETCH can carry
// a whole script of steps in one data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestClipCopyQueue : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void numbersNameEachClipOnce();
};

// Each row is a script run in order on a fresh queue. A step's started list names only the copies
// begun by that step, not those begun by earlier steps.
void TestClipCopyQueue::steps_data()
{
    QTest::addColumn<QList<Step>>("steps");
    const QString a = QStringLiteral("a.mp4");
    const QString b = QStringLiteral("b.mp4");
    const QString c = QStringLiteral("c.mp4");

    // Prepared clips form a line with one copy running: a starts at once while b and c stay
    // Queued. Each end of the running copy, Ready or Missing alike, starts exactly the next clip.
    QTest::newRow("copies asked ahead run one at a time, in order")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Prepare, b, 0, {}, {}, S::Queued},
                       {Op::Prepare, c, 0, {}, {}, S::Queued},
                       {Op::Ready, a, 0, {b}, {}, S::Ready},
                       {Op::Fail, b, 0, {c}, {}, S::Missing},
                       {Op::Ready, c, 0, {}, {}, S::Ready}};
    // Jump starts c while a still copies, so two copies run at once. When c ends nothing starts; b
    // starts only when a, the running prepared copy, ends.
    QTest::newRow("the clip on stage jumps the queue and starts beside the running copy")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Prepare, b, 0, {}, {}, S::Queued},
                       {Op::Prepare, c, 0, {}, {}, S::Queued},
                       {Op::Jump, c, 0, {c}, {}, S::Copying},
                       {Op::Ready, c, 0, {}, {}, S::Ready},
                       // b still waits for a, then runs once
                       {Op::Ready, a, 0, {b}, {}, S::Ready},
                       {Op::Ready, b, 0, {}, {}, S::Ready}};
    QTest::newRow("a clip never prepared starts when asked")
        << QList<Step>{{Op::Jump, a, 0, {a}, {}, S::Copying}, {Op::Ready, a, 0, {}, {}, S::Ready}};
    // Once a clip is Copying or Ready, neither Prepare nor Jump starts a copy of it, and its state
    // is left as it was.
    QTest::newRow("a clip copying or out is not copied again")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Jump, a, 0, {}, {}, S::Copying},
                       {Op::Prepare, a, 0, {}, {}, S::Copying},
                       {Op::Ready, a, 0, {}, {}, S::Ready},
                       {Op::Jump, a, 0, {}, {}, S::Ready},
                       {Op::Prepare, a, 0, {}, {}, S::Ready}};
    // finish returns waiting voices in the order they waited (7, then 3), not sorted by number.
    QTest::newRow("waiting voices come back in order when the track is out")
        << QList<Step>{{Op::Jump, a, 0, {a}, {}, S::Copying},
                       {Op::Wait, a, 7, {}, {}, S::Copying},
                       {Op::Wait, a, 3, {}, {}, S::Copying},
                       {Op::Ready, a, 0, {}, {7, 3}, S::Ready}};
    QTest::newRow("a voice waits on a queued clip too")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Prepare, b, 0, {}, {}, S::Queued},
                       {Op::Wait, b, 5, {}, {}, S::Queued},
                       {Op::Ready, a, 0, {b}, {}, S::Ready},
                       {Op::Ready, b, 0, {}, {5}, S::Ready}};
    // After a Missing end, Jump starts nothing and a new Wait leaves the state Missing. The end of
    // a still starts b, the next clip in line.
    QTest::newRow("a failed or missing track gives its voices back, and the next copy runs")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Prepare, b, 0, {}, {}, S::Queued},
                       {Op::Wait, a, 1, {}, {}, S::Copying},
                       {Op::Fail, a, 0, {b}, {1}, S::Missing},
                       {Op::Jump, a, 0, {}, {}, S::Missing},
                       {Op::Wait, a, 2, {}, {}, S::Missing},
                       {Op::Ready, b, 0, {}, {}, S::Ready}};
    // A Stopped clip stays Stopped when prepared and restarts only on Jump. Voice 2, which waited
    // while the clip was Stopped, is not among the voices the later Ready returns; only voice 3,
    // which waited after the restart, is.
    QTest::newRow("a copy stopped for time is begun again when its clip jumps the queue, not when prepared")
        << QList<Step>{{Op::Prepare, a, 0, {a}, {}, S::Copying},
                       {Op::Prepare, b, 0, {}, {}, S::Queued},
                       {Op::Wait, a, 1, {}, {}, S::Copying},
                       {Op::TimedOut, a, 0, {b}, {1}, S::Stopped},
                       {Op::Prepare, a, 0, {}, {}, S::Stopped},
                       {Op::Wait, a, 2, {}, {}, S::Stopped},
                       {Op::Jump, a, 0, {a}, {}, S::Copying},
                       {Op::Wait, a, 3, {}, {}, S::Copying},
                       {Op::Ready, a, 0, {}, {3}, S::Ready},
                       {Op::Ready, b, 0, {}, {}, S::Ready}};
    // removeWaiting drops every waiting voice the predicate accepts, here voice 1, so finish
    // returns only voice 2.
    QTest::newRow("a voice stopped while waiting is not handed back")
        << QList<Step>{{Op::Jump, a, 0, {a}, {}, S::Copying},
                       {Op::Wait, a, 1, {}, {}, S::Copying},
                       {Op::Wait, a, 2, {}, {}, S::Copying},
                       {Op::Stop, a, 1, {}, {}, S::Copying},
                       {Op::Ready, a, 0, {}, {2}, S::Ready}};
    QTest::newRow("voices of two clips each come back with their own track")
        << QList<Step>{{Op::Jump, a, 0, {a}, {}, S::Copying},
                       {Op::Jump, b, 0, {b}, {}, S::Copying},
                       {Op::Wait, a, 1, {}, {}, S::Copying},
                       {Op::Wait, b, 2, {}, {}, S::Copying},
                       {Op::Ready, b, 0, {}, {2}, S::Ready},
                       {Op::Fail, a, 0, {}, {1}, S::Missing}};
    // A second finish on a clip already Ready returns no voices and keeps Ready, even though it
    // passes a different end state.
    QTest::newRow("an end heard twice changes nothing")
        << QList<Step>{{Op::Jump, a, 0, {a}, {}, S::Copying},
                       {Op::Wait, a, 1, {}, {}, S::Copying},
                       {Op::Ready, a, 0, {}, {1}, S::Ready},
                       {Op::Fail, a, 0, {}, {}, S::Ready}};
}

void TestClipCopyQueue::steps()
{
    QFETCH(QList<Step>, steps);
    Queue queue;
    QStringList started;
    // The queue reports each copy it begins through this callback. Because started is captured by
    // reference and cleared at the top of each pass, every check sees only what the current step
    // began.
    queue.startCopy = [&](const QString& clip) { started.append(clip); };
    int index = 0;
    for (const Step& step : steps) {
        started.clear();
        // Declared anew for each step, so steps that do not call finish are checked against an
        // empty list.
        QList<int> handedBack;
        switch (step.op) {
        case Op::Prepare:
            queue.prepare(step.clip);
            break;
        case Op::Jump:
            queue.jump(step.clip);
            break;
        case Op::Wait:
            queue.wait(step.clip, step.voice);
            break;
        case Op::Ready:
            handedBack = queue.finish(step.clip, S::Ready);
            break;
        case Op::Fail:
            handedBack = queue.finish(step.clip, S::Missing);
            break;
        case Op::TimedOut:
            handedBack = queue.finish(step.clip, S::Stopped);
            break;
        case Op::Stop:
            // The predicate matches only the step's voice, so other voices waiting on the clip
            // stay.
            queue.removeWaiting([&](int voice) { return voice == step.voice; });
            break;
        }
        // Labels failure messages as "step 0", "step 1" and so on, counted from the row's first
        // step.
        const QByteArray where = "step " + QByteArray::number(index++);
        QVERIFY2(started == step.started, where + " started " + started.join(u',').toUtf8());
        QVERIFY2(handedBack == step.handedBack, where);
        // The state is checked for the step's own clip, also after Wait and Stop, which must leave
        // it unchanged.
        QVERIFY2(queue.state(step.clip) == step.state, where);
        // Checked after every step: the queue never runs more than two copies. The jump row
        // reaches this bound with a and c copying together.
        QVERIFY2(queue.copiesRunning() <= 2, where);
    }
}

// Numbers start at 1 and follow the order in which clips are first seen, by prepare or by jump
// alike. Preparing a again keeps its 1, and a clip the queue never saw gets 0.
void TestClipCopyQueue::numbersNameEachClipOnce()
{
    Queue queue;
    queue.prepare(QStringLiteral("a.mp4"));
    queue.jump(QStringLiteral("b.mp4"));
    queue.prepare(QStringLiteral("a.mp4"));
    QCOMPARE(queue.number(QStringLiteral("a.mp4")), 1);
    QCOMPARE(queue.number(QStringLiteral("b.mp4")), 2);
    QCOMPARE(queue.number(QStringLiteral("never.mp4")), 0);
}

// Builds main on a QCoreApplication, since the queue needs no GUI.
QTEST_GUILESS_MAIN(TestClipCopyQueue)
#include "tst_clipcopyqueue.moc"
