// When a looping clip goes back to its beginning: a table of the reports a
// player makes around the end of a pass, whether the pass it was last sent
// back to is under way by then, and whether each report starts a new pass.
#include <QTest>

#include "clips/cliploop.h"

namespace {

using P = QMediaPlayer;

struct Step
{
    P::PlaybackState state;
    P::MediaStatus status;
    qint64 position;
    bool passUnderWay;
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
        << QList<Step>{{play, P::BufferedMedia, 1400, true, false},
                       {stopped, P::EndOfMedia, 1500, true, true},
                       {play, P::BufferedMedia, 40, true, false},
                       {stopped, P::EndOfMedia, 1500, true, true}};
    // A short pass: the player's next word after the rewind is its own end,
    // still saying it plays; its pictures told the pass under way.
    QTest::newRow("no report between a pass's start and its end")
        << true << qint64(400)
        << QList<Step>{{stopped, P::EndOfMedia, 400, true, true}, {play, P::EndOfMedia, 400, true, true}};
    QTest::newRow("late reports of the pass that ended")
        << true << qint64(1500)
        << QList<Step>{{stopped, P::EndOfMedia, 1500, true, true},
                       // the end still reported after the rewind
                       {play, P::EndOfMedia, 1500, false, false},
                       {play, P::BufferedMedia, 1500, false, false},
                       {play, P::BufferedMedia, 0, false, false},
                       {play, P::BufferedMedia, 1500, true, true}};
    QTest::newRow("stopped at the end instead of taking the rewind")
        << true << qint64(1500) << QList<Step>{{stopped, P::EndOfMedia, 1500, false, true}};
    QTest::newRow("stuck on the last frame, still playing")
        << true << qint64(1500)
        << QList<Step>{{play, P::BufferedMedia, 1460, true, false}, {play, P::BufferedMedia, 1500, true, true}};
    QTest::newRow("past the end by a report")
        << true << qint64(1500) << QList<Step>{{play, P::BufferedMedia, 1530, true, true}};
    QTest::newRow("paused at the end waits")
        << true << qint64(1500) << QList<Step>{{paused, P::BufferedMedia, 1500, true, false}};
    QTest::newRow("length not known yet: only the end of media")
        << true << qint64(0)
        << QList<Step>{{play, P::LoadingMedia, 0, true, false},
                       {play, P::BufferedMedia, 900, true, false},
                       {stopped, P::EndOfMedia, 0, true, true}};
    QTest::newRow("played once: never")
        << false << qint64(1500)
        << QList<Step>{{play, P::BufferedMedia, 1500, true, false}, {stopped, P::EndOfMedia, 1500, true, false}};
}

void TestClipLoop::passes()
{
    QFETCH(bool, loops);
    QFETCH(qint64, duration);
    QFETCH(QList<Step>, steps);
    for (int i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const bool rewound = ClipLoop::rewindAt({s.state, s.status, s.position, duration}, loops, s.passUnderWay);
        QVERIFY2(rewound == s.rewinds, qPrintable(QStringLiteral("report %1").arg(i)));
    }
}

QTEST_APPLESS_MAIN(TestClipLoop)

#include "tst_cliploop.moc"
