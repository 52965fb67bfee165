// When a looping clip goes back to its beginning: a table of the reports a
// player makes around the end of a pass, and whether each starts a new one.
#include <QTest>

#include "clips/cliploop.h"

namespace {

using P = QMediaPlayer;

struct Step
{
    P::PlaybackState state;
    P::MediaStatus status;
    qint64 position;
    bool rewinds;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestClipLoop : public QObject
{
    Q_OBJECT

private slots:
    void passes_data();
    void passes();
    void loopsSwitchedOffEndsThePass();
    void resetForgetsThePassBefore();
};

void TestClipLoop::passes_data()
{
    QTest::addColumn<bool>("loops");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QList<Step>>("steps");
    const P::PlaybackState play = P::PlayingState;
    const P::PlaybackState stopped = P::StoppedState;
    const P::PlaybackState paused = P::PausedState;
    QTest::newRow("end of media, then the new pass and its own end")
        << true << qint64(1500)
        << QList<Step>{{play, P::BufferedMedia, 1400, false},
                       {stopped, P::EndOfMedia, 1500, true},
                       {play, P::BufferedMedia, 40, false},
                       {stopped, P::EndOfMedia, 1500, true}};
    QTest::newRow("late reports of the pass that ended")
        << true << qint64(1500)
        << QList<Step>{{stopped, P::EndOfMedia, 1500, true},
                       // the end still reported after the rewind
                       {play, P::EndOfMedia, 1500, false},
                       {play, P::BufferedMedia, 1500, false},
                       {play, P::BufferedMedia, 0, false},
                       {play, P::BufferedMedia, 1500, true}};
    QTest::newRow("stuck on the last frame, still playing")
        << true << qint64(1500)
        << QList<Step>{{play, P::BufferedMedia, 1460, false}, {play, P::BufferedMedia, 1500, true}};
    QTest::newRow("past the end by a report")
        << true << qint64(1500) << QList<Step>{{play, P::BufferedMedia, 1530, true}};
    QTest::newRow("paused at the end waits")
        << true << qint64(1500) << QList<Step>{{paused, P::BufferedMedia, 1500, false}};
    QTest::newRow("length not known yet: only the end of media")
        << true << qint64(0)
        << QList<Step>{{play, P::LoadingMedia, 0, false}, {play, P::BufferedMedia, 900, false},
                       {stopped, P::EndOfMedia, 0, true}};
    QTest::newRow("played once: never")
        << false << qint64(1500)
        << QList<Step>{{play, P::BufferedMedia, 1500, false}, {stopped, P::EndOfMedia, 1500, false}};
}

void TestClipLoop::passes()
{
    QFETCH(bool, loops);
    QFETCH(qint64, duration);
    QFETCH(QList<Step>, steps);
    ClipLoop loop;
    loop.setLoops(loops);
    for (int i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const bool rewound = loop.rewindAt({s.state, s.status, s.position, duration});
        QVERIFY2(rewound == s.rewinds, qPrintable(QStringLiteral("report %1").arg(i)));
    }
}

void TestClipLoop::loopsSwitchedOffEndsThePass()
{
    ClipLoop loop;
    loop.setLoops(true);
    QVERIFY(loop.rewindAt({P::StoppedState, P::EndOfMedia, 1500, 1500}));
    QVERIFY(!loop.rewindAt({P::PlayingState, P::BufferedMedia, 200, 1500}));
    loop.setLoops(false);
    QVERIFY(!loop.rewindAt({P::StoppedState, P::EndOfMedia, 1500, 1500}));
}

void TestClipLoop::resetForgetsThePassBefore()
{
    // Restarted by hand just after a rewind: its next end is its own.
    ClipLoop loop;
    loop.setLoops(true);
    QVERIFY(loop.rewindAt({P::StoppedState, P::EndOfMedia, 1500, 1500}));
    loop.reset();
    QVERIFY(loop.rewindAt({P::StoppedState, P::EndOfMedia, 1500, 1500}));
}

QTEST_APPLESS_MAIN(TestClipLoop)

#include "tst_cliploop.moc"
