// The watcher tells pictures from the empty frames a player pushes to its
// sink, holds the last picture when asked, and clears the output.
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include "videoframewatcher.h"
#include "testtime.h"

namespace {

// Makes a frame with a format and size but no pixels written; the default size is 8x6, and a size
// of zero gives a frame that the tests expect to count as no picture.
QVideoFrame picture(const QSize& size = QSize(8, 6))
{
    return QVideoFrame(QVideoFrameFormat(size, QVideoFrameFormat::Format_RGBA8888));
}

} // namespace

// Each test builds its own sink and watcher, so no state carries over between tests.
class TestVideoFrameWatcher : public QObject
{
    Q_OBJECT

private slots:
    void reportsPicturesOnly_data();
    void reportsPicturesOnly();
    void holdsLastPictureOverEmptyFrames();
    void withoutHoldEmptyFrameStays();
    void clearLeavesOutputEmpty();
    void newSinkStartsWithoutFrame();
    void frameFromAnotherThreadArrivesOnOwnThread();
};

void TestVideoFrameWatcher::reportsPicturesOnly_data()
{
    QTest::addColumn<QVideoFrame>("frame");
    QTest::addColumn<bool>("isPicture");
    QTest::newRow("picture") << picture() << true;
    QTest::newRow("empty frame") << QVideoFrame() << false;
    // There is one valid picture and two non-pictures: a default-constructed frame and a
    // zero-sized one.
    QTest::newRow("zero size") << picture(QSize(0, 0)) << false;
}

void TestVideoFrameWatcher::reportsPicturesOnly()
{
    QFETCH(QVideoFrame, frame);
    QFETCH(bool, isPicture);
    QVideoSink sink;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&sink);
    // The spy starts after setVideoSink() and before the frame is set, so it counts only that
    // frame's signal.
    QSignalSpy valid(&watcher, &VideoFrameWatcher::validFrame);
    sink.setVideoFrame(frame);
    // The count is checked without waiting, so validFrame must be emitted during setVideoFrame()
    // itself.
    QCOMPARE(valid.count(), isPicture ? 1 : 0);
    QCOMPARE(watcher.hasFrame(), isPicture);
}

void TestVideoFrameWatcher::holdsLastPictureOverEmptyFrames()
{
    QVideoSink sink;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&sink);
    watcher.setHoldLastFrame(true);
    QSignalSpy valid(&watcher, &VideoFrameWatcher::validFrame);
    QSignalSpy sinkFrames(&sink, &QVideoSink::videoFrameChanged);

    const QVideoFrame first = picture();
    sink.setVideoFrame(first);
    sink.setVideoFrame(QVideoFrame());

    // The held picture went back on the sink, and was not counted again.
    QVERIFY(sink.videoFrame() == first);
    QCOMPARE(valid.count(), 1);
    // The three sink changes are the picture, the empty frame, and the held picture that the
    // watcher put back.
    QCOMPARE(sinkFrames.count(), 3);
    QVERIFY(watcher.hasFrame());
}

void TestVideoFrameWatcher::withoutHoldEmptyFrameStays()
{
    QVideoSink sink;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&sink);
    sink.setVideoFrame(picture());
    sink.setVideoFrame(QVideoFrame());
    // Without hold, the empty frame replaces the picture on the sink, yet hasFrame() stays true.
    QVERIFY(!sink.videoFrame().isValid());
    // A picture did arrive since the last clear.
    QVERIFY(watcher.hasFrame());
}

void TestVideoFrameWatcher::clearLeavesOutputEmpty()
{
    QVideoSink sink;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&sink);
    watcher.setHoldLastFrame(true);
    QSignalSpy hasFrame(&watcher, &VideoFrameWatcher::hasFrameChanged);
    sink.setVideoFrame(picture());

    watcher.clear();
    QVERIFY(!sink.videoFrame().isValid());
    QVERIFY(!watcher.hasFrame());
    // Two changes are expected: false to true when the picture arrives, then true to false on
    // clear().
    QCOMPARE(hasFrame.count(), 2);

    // Nothing held any more: a later empty frame stays empty.
    sink.setVideoFrame(QVideoFrame());
    // Clearing also dropped the held picture, so nothing is put back over the empty frame.
    QVERIFY(!sink.videoFrame().isValid());
}

void TestVideoFrameWatcher::newSinkStartsWithoutFrame()
{
    QVideoSink first;
    QVideoSink second;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&first);
    first.setVideoFrame(picture());
    QVERIFY(watcher.hasFrame());

    watcher.setVideoSink(&second);
    // Moving to a new sink resets hasFrame(), and from then on frames on the old sink are ignored.
    QVERIFY(!watcher.hasFrame());
    QSignalSpy valid(&watcher, &VideoFrameWatcher::validFrame);
    first.setVideoFrame(picture());
    QCOMPARE(valid.count(), 0);
    second.setVideoFrame(picture());
    QCOMPARE(valid.count(), 1);
}

void TestVideoFrameWatcher::frameFromAnotherThreadArrivesOnOwnThread()
{
    QVideoSink sink;
    VideoFrameWatcher watcher;
    watcher.setVideoSink(&sink);
    QThread* seenOn = nullptr;
    connect(&watcher, &VideoFrameWatcher::validFrame, this,
            [&seenOn] { seenOn = QThread::currentThread(); }, Qt::DirectConnection);
    QThread* feeder = QThread::create([&sink] { sink.setVideoFrame(picture()); });
    feeder->start();
    // The frame was set on the feeder thread. The retrying check below gives the watcher time to
    // deliver its result on the test's own thread.
    feeder->wait();
    delete feeder;
    VANTRELO_TRY_VERIFY(watcher.hasFrame());
    QCOMPARE(seenOn, QThread::currentThread());
}

// The watcher test needs no GUI application object.
QTEST_GUILESS_MAIN(TestVideoFrameWatcher)

#include "tst_videoframewatcher.moc"
