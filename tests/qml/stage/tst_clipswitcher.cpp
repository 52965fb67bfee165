// The switcher lets a player go of its clip only once it has settled, ends
// on the newest request, and loops a clip by itself.
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

#include "clipswitcher.h"
#include "testmedia.h"
#include "videoframewatcher.h"

// Each test gets a fresh player, muted audio output, sink, watcher and switcher from init(), and
// cleanup() tears them down; the three clip files are made once for the whole run in
// initTestCase().
class TestClipSwitcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestsWhileLoadingEndOnTheNewest();
    void releaseWhileLoadingEmptiesOnceSettled();
    void loopingClipKeepsPlaying();
    void clipPlayedOnceEnds();

private:
    // Clip URLs all point into the one temporary folder, and the tests compare the player's source
    // against these same URLs.
    QUrl clip(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    QTemporaryDir folder;
    QMediaPlayer* player = nullptr;
    QAudioOutput* audio = nullptr;
    QVideoSink* sink = nullptr;
    VideoFrameWatcher* watcher = nullptr;
    ClipSwitcher* switcher = nullptr;
};

void TestClipSwitcher::initTestCase()
{
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("a.mp4"), 2).isEmpty());
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("b.mp4"), 2).isEmpty());
    // short.mp4 is a fifth as long as the other two clips, and the looping and end-of-clip tests
    // wait on it.
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("short.mp4"), 0.4).isEmpty());
}

void TestClipSwitcher::init()
{
    player = new QMediaPlayer(this);
    audio = new QAudioOutput(this);
    audio->setMuted(true);
    player->setAudioOutput(audio);
    sink = new QVideoSink(this);
    player->setVideoSink(sink);
    watcher = new VideoFrameWatcher(this);
    // The watcher listens on the sink the player draws into, so hasFrame() tells whether this
    // player produced a picture.
    watcher->setVideoSink(sink);
    switcher = new ClipSwitcher(this);
    switcher->setPlayer(player);
    switcher->setWatcher(watcher);
}

void TestClipSwitcher::cleanup()
{
    // The player is stopped and emptied first, and the switcher and watcher are deleted before the
    // player and sink that were handed to them.
    player->stop();
    player->setSource(QUrl());
    delete switcher;
    delete watcher;
    delete player;
    delete sink;
    delete audio;
}

void TestClipSwitcher::requestsWhileLoadingEndOnTheNewest()
{
    switcher->play(clip(QStringLiteral("a.mp4")));
    QCOMPARE(player->source(), clip(QStringLiteral("a.mp4")));
    // A first request on an idle player takes effect at once: the source is set and no switch is
    // pending.
    QVERIFY(!switcher->switching());
    // Overtaken at once, then again: the loading clip is paused, not emptied.
    switcher->play(clip(QStringLiteral("b.mp4")));
    QVERIFY(switcher->switching());
    QVERIFY(player->playbackState() != QMediaPlayer::PlayingState);
    // While a.mp4 is still loading, the new request leaves it as the source and only stops it from
    // playing.
    QCOMPARE(player->source(), clip(QStringLiteral("a.mp4")));
    switcher->play(clip(QStringLiteral("short.mp4")));
    switcher->play(clip(QStringLiteral("b.mp4")));
    // Three requests were queued behind a.mp4; only the newest, b.mp4, reaches the player once it
    // settles.
    QTRY_VERIFY_WITH_TIMEOUT(!switcher->switching(), 5000);
    QCOMPARE(player->source(), clip(QStringLiteral("b.mp4")));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(watcher->hasFrame(), 5000);
}

void TestClipSwitcher::releaseWhileLoadingEmptiesOnceSettled()
{
    switcher->play(clip(QStringLiteral("a.mp4")));
    switcher->release();
    // Releasing a loading clip is deferred like a play request: switching() stays true until the
    // player settles.
    QVERIFY(switcher->switching());
    QVERIFY(player->playbackState() != QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(!switcher->switching(), 5000);
    QVERIFY(player->source().isEmpty());
    // Once settled, the source is empty and no picture from a.mp4 reached the sink.
    QVERIFY(!watcher->hasFrame());
    // An empty player lets go at once.
    switcher->release();
    QVERIFY(!switcher->switching());
}

void TestClipSwitcher::loopingClipKeepsPlaying()
{
    switcher->setLoops(true);
    switcher->play(clip(QStringLiteral("short.mp4")));
    int wraps = 0;
    qint64 last = 0;
    // A wrap is counted each time the position drops below the last one seen, so three wraps mean
    // the short clip restarted three times on its own.
    connect(player, &QMediaPlayer::positionChanged, this, [&](qint64 position) {
        if (position < last)
            ++wraps;
        last = position;
    });
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 3, 10000);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
}

void TestClipSwitcher::clipPlayedOnceEnds()
{
    switcher->play(clip(QStringLiteral("short.mp4")));
    // setLoops() is not called here, and init() made a new switcher, so the clip plays with the
    // switcher's default.
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
    // The 300 ms wait after EndOfMedia checks that the player stays stopped and is not restarted.
    QTest::qWait(300);
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
}

QTEST_MAIN(TestClipSwitcher)

#include "tst_clipswitcher.moc"
