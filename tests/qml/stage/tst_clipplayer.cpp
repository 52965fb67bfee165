// The clip player follows requests at once, ends on the newest, lets only the
// pictures of the clip last asked for reach its sink, and loops a clip by
// itself; its static rules as tables.
#include <QDeadlineTimer>
#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <optional>

#include "clips/clipplayer.h"
#include "steadyclock.h"
#include "testmedia.h"
#include "testtime.h"

namespace {

// Records what the player asks of its clip's sound, one line a call, and
// the origin its voices follow; tells the origin the sound's length, as the
// sound engine does once it has decoded a looping clip's track, where one
// is set.
class RecordedSound : public ClipSound
{
public:
    QStringList calls;
    int running = 0;
    std::shared_ptr<Origin> origin;
    qint64 lengthNs = 0;
    quint16 serial = 0;
    void prepare(const QUrl&) override { calls << QStringLiteral("prepare"); }
    void prepareFirst(const QUrl&) override { calls << QStringLiteral("prepare first"); }
    bool loops = false;
    quint64 start(const QUrl&, std::shared_ptr<Origin> followed, quint16 serial, bool looping) override
    {
        calls << QStringLiteral("start");
        if (looping && lengthNs > 0)
            followed->tellSoundLength(serial, lengthNs);
        origin = std::move(followed);
        this->serial = serial;
        loops = looping;
        ++running;
        return quint64(calls.size());
    }
    void stop(quint64) override
    {
        calls << QStringLiteral("stop");
        --running;
    }
    qint64 originNow() const { return origin ? origin->load().originNs : PassOrigin::None; }
    quint16 passNow() const { return origin ? origin->load().pass : 0; }
};

// What a wait for the player may take at most: the suite's one ceiling.
const int Ceiling = TestTime::ceiling();

} // namespace

class TestClipPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestsWhileLoadingEndOnTheNewest();
    void releaseWhileLoadingLeavesNoPicture();
    void stateFollowsRequestsAtOnce();
    void loopingClipKeepsPlaying();
    void loopingClipPausesEndsAndEmpties();
    void clipPlayedOnceEndsAndStays();
    void destroyedWhileLoading();
    void destroyedMidPassAndAfterARestart();
    void loopingAddsNoPipeline();
    void soundFollowsThePicture();
    void loopingSoundGoesOnWithNoPictureShown();
    void loopingPictureWaitsForItsSound_data();
    void loopingPictureWaitsForItsSound();
    void soundStartsWithNoPictureShown_data();
    void soundStartsWithNoPictureShown();
    void brokenLoopingClipRestsAndSaysWhy();
    void soundLeavesWithThePicture_data();
    void soundLeavesWithThePicture();

private:
    QUrl clip(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    // The sizes of the pictures that reached the sink since `since`.
    QList<QSize> picturesSince(int since) const { return pictureSizes.mid(since); }
    // Waits until no picture has reached the sink for `quietMs` (a picture
    // still on its way when the player stopped has arrived by then).
    bool waitForQuiet(int quietMs = 200);
    // True when no picture reaches the sink within `ms`.
    bool noPictureWithin(int ms);

    QTemporaryDir folder;
    QVideoSink* sink = nullptr;
    ClipPlayer* player = nullptr;
    QList<QSize> pictureSizes;
    // How often the position ran backwards: a looping clip's restarts.
    int wraps = 0;
};

bool TestClipPlayer::waitForQuiet(int quietMs)
{
    QSignalSpy pictures(sink, &QVideoSink::videoFrameChanged);
    QDeadlineTimer deadline(Ceiling);
    while (!deadline.hasExpired()) {
        if (!pictures.wait(TestTime::scaled(quietMs)))
            return true;
    }
    return false;
}

bool TestClipPlayer::noPictureWithin(int ms)
{
    const int before = pictureSizes.size();
    QSignalSpy pictures(sink, &QVideoSink::videoFrameChanged);
    pictures.wait(TestTime::scaled(ms));
    return pictureSizes.size() == before;
}

void TestClipPlayer::initTestCase()
{
    // Sizes tell the clips' pictures apart.
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("a.mp4"), 2, 320, 240).isEmpty());
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("b.mp4"), 2, 160, 120).isEmpty());
    QVERIFY(!TestMedia::makeClip(folder.path(), QStringLiteral("short.mp4"), 0.4, 96, 64).isEmpty());
    // A short clip with a tone, to loop.
    QVERIFY(TestMedia::runFfmpeg(
        QStringLiteral("-v error -y -f lavfi -i testsrc=s=128x96:r=25:d=0.8 -f lavfi -i sine=frequency=440:d=0.8 "
                       "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest tone.mp4")
            .split(QLatin1Char(' ')),
        folder.path()));
}

void TestClipPlayer::init()
{
    sink = new QVideoSink(this);
    pictureSizes.clear();
    connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid())
            pictureSizes << frame.size();
    });
    player = new ClipPlayer(this);
    player->setMuted(true);
    player->setVideoSink(sink);
    wraps = 0;
    connect(player, &ClipPlayer::positionChanged, this, [this, last = qint64(0)]() mutable {
        if (player->position() < last)
            ++wraps;
        last = player->position();
    });
}

void TestClipPlayer::cleanup()
{
    delete player;
    delete sink;
}

void TestClipPlayer::requestsWhileLoadingEndOnTheNewest()
{
    player->play(clip(QStringLiteral("a.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(!pictureSizes.isEmpty(), Ceiling);
    // Overtaken while starting, then again before the player took it.
    player->play(clip(QStringLiteral("short.mp4")));
    player->play(clip(QStringLiteral("a.mp4")));
    player->play(clip(QStringLiteral("b.mp4")));
    const int asked = pictureSizes.size();
    QCOMPARE(player->source(), clip(QStringLiteral("b.mp4")));
    QVERIFY(player->switching());
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(!player->switching(), Ceiling);
    QTRY_VERIFY_WITH_TIMEOUT(picturesSince(asked).size() >= 5, Ceiling);
    for (const QSize& size : picturesSince(asked))
        QCOMPARE(size, QSize(160, 120));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
}

void TestClipPlayer::releaseWhileLoadingLeavesNoPicture()
{
    player->play(clip(QStringLiteral("a.mp4")));
    player->release();
    QVERIFY(player->source().isEmpty());
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    QTRY_VERIFY_WITH_TIMEOUT(!player->switching(), Ceiling);
    QCOMPARE(player->mediaStatus(), QMediaPlayer::NoMedia);
    QVERIFY(noPictureWithin(500));
    QCOMPARE(pictureSizes, QList<QSize>());

    // Emptied while playing: silent and without pictures from then on.
    player->play(clip(QStringLiteral("a.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(pictureSizes.size() >= 3, Ceiling);
    player->release();
    const int released = pictureSizes.size();
    QVERIFY(noPictureWithin(500));
    QCOMPARE(picturesSince(released), QList<QSize>());
}

void TestClipPlayer::stateFollowsRequestsAtOnce()
{
    // Requests on an empty player change nothing.
    player->pause();
    player->resume();
    player->restart();
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);

    player->play(clip(QStringLiteral("a.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 500, Ceiling);
    player->pause();
    QCOMPARE(player->playbackState(), QMediaPlayer::PausedState);
    // Still paused once the player has stopped making pictures.
    QVERIFY(waitForQuiet());
    QCOMPARE(player->playbackState(), QMediaPlayer::PausedState);
    const qint64 paused = player->position();
    player->resume();
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > paused, Ceiling);
    player->restart();
    QCOMPARE(player->position(), 0);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    const int restarted = pictureSizes.size();
    QTRY_VERIFY_WITH_TIMEOUT(picturesSince(restarted).size() >= 2, Ceiling);
    QVERIFY2(player->position() < 1000, "restarted from the beginning");
}

void TestClipPlayer::loopingClipKeepsPlaying()
{
    player->setLoops(true);
    player->play(clip(QStringLiteral("short.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 3, Ceiling);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
}

void TestClipPlayer::loopingClipPausesEndsAndEmpties()
{
    player->setLoops(true);
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player->hasAudio(), Ceiling);
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 4, Ceiling);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    for (const QSize& size : std::as_const(pictureSizes))
        QCOMPARE(size, QSize(128, 96));

    // Paused and resumed across its passes, it stays one clip.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 600, Ceiling);
    player->pause();
    QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PausedState, Ceiling);
    QVERIFY(waitForQuiet());
    const int paused = pictureSizes.size();
    QVERIFY(noPictureWithin(500));
    QCOMPARE(picturesSince(paused), QList<QSize>());
    QCOMPARE(player->playbackState(), QMediaPlayer::PausedState);
    player->resume();
    const int resumedWraps = wraps;
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= resumedWraps + 2, Ceiling);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);

    // Played once from here on: it ends and stays.
    player->setLoops(false);
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, Ceiling);
    QVERIFY(waitForQuiet());
    const int ended = pictureSizes.size();
    QVERIFY(noPictureWithin(500));
    QCOMPARE(picturesSince(ended), QList<QSize>());

    // Emptied while looping: no picture of it from then on.
    player->setLoops(true);
    player->restart();
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= resumedWraps + 4, Ceiling);
    player->release();
    const int released = pictureSizes.size();
    QVERIFY(noPictureWithin(500));
    QCOMPARE(picturesSince(released), QList<QSize>());
}

void TestClipPlayer::clipPlayedOnceEndsAndStays()
{
    player->play(clip(QStringLiteral("short.mp4")));
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, Ceiling);
    QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::StoppedState, Ceiling);
    const int ended = pictureSizes.size();
    // Other requests do not start it again, nor does looping switched on.
    player->setMuted(false);
    player->setLoops(true);
    // (Longer than a looping picture may stand still before it is sent back.)
    QVERIFY(noPictureWithin(1000));
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(picturesSince(ended), QList<QSize>());
    // Played on, it starts again.
    player->resume();
    QTRY_VERIFY_WITH_TIMEOUT(picturesSince(ended).size() > 2, Ceiling);
}

void TestClipPlayer::destroyedWhileLoading()
{
    for (int i = 0; i < 3; ++i) {
        auto* other = new ClipPlayer;
        other->setVideoSink(sink);
        other->play(clip(QStringLiteral("a.mp4")));
        if (i > 0)
            QTest::qWait(i * 60);
        delete other;
    }
}

void TestClipPlayer::destroyedMidPassAndAfterARestart()
{
    // Once, and again, after a pass: destroyed mid-clip and after a restart.
    for (int passes = 1; passes <= 2; ++passes) {
        auto* looping = new ClipPlayer;
        looping->setVideoSink(sink);
        looping->setLoops(true);
        int restarts = 0;
        connect(looping, &ClipPlayer::positionChanged, this, [looping, &restarts, last = qint64(0)]() mutable {
            if (looping->position() < last)
                ++restarts;
            last = looping->position();
        });
        looping->play(clip(QStringLiteral("tone.mp4")));
        QTRY_VERIFY_WITH_TIMEOUT(restarts >= passes, Ceiling);
        QCOMPARE(looping->playbackState(), QMediaPlayer::PlayingState);
        delete looping;
    }
}

// The process's threads now: a media pipeline brings about fourteen.
static int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void TestClipPlayer::loopingAddsNoPipeline()
{
#ifndef Q_OS_LINUX
    QSKIP("counts the threads in /proc");
#endif
    // The control: the clip with sound played once.
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player->hasAudio() && player->position() > 200, Ceiling);
    const int once = threadCount();
    player->release();
    QTRY_VERIFY_WITH_TIMEOUT(!player->switching(), Ceiling);

    // Muted and looping, as the stage panel's preview plays it: no second
    // pipeline waits for the next pass.
    player->setLoops(true);
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 2, Ceiling);
    const int looping = threadCount();
    QVERIFY2(looping < once + 6, qPrintable(QStringLiteral("%1 threads looping, %2 played once").arg(looping).arg(once)));
}

// The median of (time shown − place in the clip) over the last frames, as
// the clip's clock takes it.
static qint64 medianOrigin(QList<qint64> origins)
{
    origins = origins.mid(qMax<qsizetype>(0, origins.size() - 5));
    std::sort(origins.begin(), origins.end());
    return origins[origins.size() / 2];
}

void TestClipPlayer::soundFollowsThePicture()
{
    RecordedSound sound;
    player->setSound(&sound);
    // When each picture reached the sink, and how far into the clip it is
    // (with no window, a picture counts as shown when it is handed over),
    // counted from the clip's first picture: the pipeline stamps that one
    // 80 ms in (the encoder's reordering delay), where the sound track begins.
    qint64 firstStampUs = -1;
    qint64 lastFrameUs = -1;
    QList<qint64> origins;
    connect(sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& frame) {
        if (!frame.isValid())
            return;
        if (firstStampUs < 0)
            firstStampUs = frame.startTime();
        lastFrameUs = frame.startTime() - firstStampUs;
        origins << steadyNowNs() - lastFrameUs * 1000;
    });
    // Muted: made ready, ahead of any other clip, never heard.
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player->hasAudio() && player->position() > 100, Ceiling);
    player->pause();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, Ceiling);
    // Pictures still on their way when it paused have arrived: the last is
    // the one it stands on.
    QVERIFY(waitForQuiet());
    QCOMPARE(sound.calls, QStringList{QStringLiteral("prepare first")});
    QVERIFY(firstStampUs > 0);
    // Heard while it plays: a voice a play, none while held.
    player->setMuted(false);
    QCOMPARE(sound.calls.size(), 1);
    // The voice follows the picture: the origin is when the clip's beginning
    // was (or would have been) shown. Resumed, the clip goes on from the
    // picture it stands on, shown from now; then the frames that move on.
    const qint64 standingUs = lastFrameUs;
    QVERIFY(standingUs > 0);
    const auto offMs = [&sound](qint64 expected) { return (sound.originNow() - expected) / 1'000'000; };
    const qint64 resumedNs = steadyNowNs();
    player->resume();
    QCOMPARE(sound.running, 1);
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    QVERIFY2(qAbs(offMs(resumedNs - standingUs * 1000)) < 100, qPrintable(QString::number(offMs(resumedNs - standingUs * 1000))));
    QTRY_VERIFY_WITH_TIMEOUT(lastFrameUs > standingUs + 200'000, Ceiling);
    // The clock takes the frames up on its own thread: the origin they give.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(offMs(medianOrigin(origins))) < 20, Ceiling);
    player->pause();
    QCOMPARE(sound.running, 0);
    QTRY_COMPARE_WITH_TIMEOUT(sound.originNow(), PassOrigin::None, Ceiling);
    player->resume();
    QCOMPARE(sound.calls.mid(1), (QStringList{QStringLiteral("start"), QStringLiteral("stop"), QStringLiteral("start")}));
    // Played once, its sound ends with its last picture.
    QTRY_COMPARE_WITH_TIMEOUT(player->mediaStatus(), QMediaPlayer::EndOfMedia, Ceiling);
    QCOMPARE(sound.running, 0);

    // Looping: one voice for every pass, whose origin moves on a pass at a
    // time as the picture starts again.
    sound.calls.clear();
    player->setLoops(true);
    player->restart();
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    const qint64 firstPass = sound.originNow();
    const int wrapsBefore = wraps;
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= wrapsBefore + 3, Ceiling);
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    QVERIFY2(sound.originNow() - firstPass >= 2 * 700'000'000LL,
             qPrintable(QStringLiteral("moved %1 ms in %2 passes").arg((sound.originNow() - firstPass) / 1'000'000).arg(wraps)));
    QCOMPARE(sound.running, 1);
    QCOMPARE(sound.calls, QStringList{QStringLiteral("start")});
    // Muted, or emptied: silent at once.
    player->setMuted(true);
    QCOMPARE(sound.running, 0);
    player->setMuted(false);
    QCOMPARE(sound.running, 1);
    player->release();
    QCOMPARE(sound.running, 0);
    player->setSound(nullptr);
}

// A window that never draws (minimised, on another workspace): no picture
// of the looping clip is ever shown, and its sound still goes on, a pass
// at a time, one clip apart.
void TestClipPlayer::loopingSoundGoesOnWithNoPictureShown()
{
    QQuickWindow hidden;
    RecordedSound sound;
    player->setWindow(&hidden);
    player->setSound(&sound);
    player->setMuted(false);
    player->setLoops(true);
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    const qint64 firstOrigin = sound.originNow();
    const quint16 firstPass = sound.passNow();
    QTRY_VERIFY_WITH_TIMEOUT(quint16(sound.passNow() - firstPass) >= 3, Ceiling);
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    const quint16 passes = quint16(sound.passNow() - firstPass);
    // Each pass about as long as the clip (0.8 s), none skipped.
    const qint64 perPassMs = (sound.originNow() - firstOrigin) / 1'000'000 / passes;
    QVERIFY2(perPassMs >= 700 && perPassMs <= 1100, qPrintable(QStringLiteral("%1 ms a pass").arg(perPassMs)));
    QCOMPARE(sound.running, 1);
    player->release();
    player->setSound(nullptr);
    player->setWindow(nullptr);
}

void TestClipPlayer::loopingPictureWaitsForItsSound_data()
{
    QTest::addColumn<int>("soundMs");  // the picture is 800 ms
    QTest::addColumn<int>("lateMs");   // the sound's own time behind the start's origin
    QTest::newRow("sound 300 ms longer") << 1100 << 0;
    QTest::newRow("equal") << 800 << 0;
    QTest::newRow("sound 150 ms shorter") << 650 << 0;
    QTest::newRow("equal, the sound started 35 ms late") << 800 << 35;
    QTest::newRow("sound 150 ms shorter, the sound 25 ms ahead") << 650 << -25;
}

// A looping clip whose sound tells its length and where its own time is:
// the sound loops by itself at that length, and the picture's passes are
// planned on the seams it really plays, exactly one length apart; the
// picture waits for each seam (a sound longer than the picture) or is cut
// (a shorter one): its first picture never comes ahead of its pass.
void TestClipPlayer::loopingPictureWaitsForItsSound()
{
    QFETCH(int, soundMs);
    QFETCH(int, lateMs);
    RecordedSound sound;
    sound.lengthNs = soundMs * 1'000'000LL;
    player->setSound(&sound);
    player->setMuted(false);
    player->setLoops(true);
    // Each pass's first picture as it reached the sink (with no window, as it
    // is shown), and the pass the sound was in then.
    struct Landing
    {
        qint64 atNs;
        PassOrigin::Reading pass;
    };
    QList<Landing> landings;
    qint64 firstStampUs = -1;
    // Where the sound's passes begin: `lateMs` after the first origin it
    // followed, one length apart; told against each pass, as its renderer
    // tells it.
    qint64 soundStartNs = PassOrigin::None;
    const auto tellLead = [&sound, &soundStartNs, lateMs] {
        const PassOrigin::Reading now = sound.origin ? sound.origin->load() : PassOrigin::Reading();
        if (now.originNs == PassOrigin::None)
            return;
        if (soundStartNs == PassOrigin::None)
            soundStartNs = now.originNs + lateMs * 1'000'000LL;
        const qint64 length = sound.lengthNs;
        const qint64 lead = ((now.originNs - soundStartNs + length / 2) % length + length) % length - length / 2;
        sound.origin->tellSoundLead(sound.serial, now.pass, lead);
    };
    QTimer renderer;
    connect(&renderer, &QTimer::timeout, this, tellLead);
    renderer.start(5);
    connect(sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& frame) {
        if (!frame.isValid())
            return;
        if (firstStampUs < 0)
            firstStampUs = frame.startTime();
        const PassOrigin::Reading pass = sound.origin ? sound.origin->load() : PassOrigin::Reading();
        if (frame.startTime() == firstStampUs && (landings.isEmpty() || landings.last().pass.pass != pass.pass))
            landings << Landing{steadyNowNs(), pass};
    });
    player->play(clip(QStringLiteral("tone.mp4")));
    // The start's pass is the picture's; the passes after it are the sound's.
    const auto planned = [&landings] {
        QList<Landing> passes;
        std::optional<quint16> start;
        for (const Landing& landing : landings) {
            if (landing.pass.originNs == PassOrigin::None)
                continue;
            if (!start)
                start = landing.pass.pass;
            if (landing.pass.pass != *start)
                passes << landing;
        }
        return passes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(planned().size() >= 4, Ceiling);
    QCOMPARE(sound.origin->loopNs(), sound.lengthNs);
    // The lead told may lag a correction of the start's origin by a moment
    // (a busy machine's): a few milliseconds, where a pass planned from the
    // origin alone is off by however far the sound runs from it.
    constexpr qint64 OffSeamNs = 8'000'000;
    const QList<Landing> passes = planned();
    for (int i = 0; i < passes.size(); ++i) {
        const Landing& landing = passes[i];
        const qint64 length = sound.lengthNs;
        const qint64 offSeamNs = ((landing.pass.originNs - soundStartNs) % length + length) % length;
        QVERIFY2(qMin(offSeamNs, length - offSeamNs) <= OffSeamNs,
                 qPrintable(QStringLiteral("pass %1: %2 us off the sound's seam").arg(i).arg(offSeamNs / 1000)));
        // Released a window's frame or so ahead of its seam at most.
        const qint64 earlyMs = (landing.pass.originNs - landing.atNs) / 1'000'000;
        QVERIFY2(earlyMs <= 100, qPrintable(QStringLiteral("pass %1's first picture %2 ms early").arg(i).arg(earlyMs)));
    }
    player->release();
    player->setSound(nullptr);
}

void TestClipPlayer::soundStartsWithNoPictureShown_data()
{
    QTest::addColumn<bool>("loops");
    QTest::newRow("played once") << false;
    QTest::newRow("looping") << true;
}

// A clip put on a stage that does not draw: its sound starts from the
// pictures the player makes, whole (its origin no earlier than the play),
// within a moment of its first picture, looping or not.
void TestClipPlayer::soundStartsWithNoPictureShown()
{
    QFETCH(bool, loops);
    QQuickWindow hidden;
    RecordedSound sound;
    player->setWindow(&hidden);
    player->setSound(&sound);
    player->setMuted(false);
    player->setLoops(loops);
    const qint64 playedNs = steadyNowNs();
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    QVERIFY2(sound.originNow() >= playedNs, qPrintable(QString::number((playedNs - sound.originNow()) / 1'000'000)));
    QVERIFY(pictureSizes.size() > 0);
    QCOMPARE(sound.loops, loops);
    QCOMPARE(sound.running, 1);
    player->release();
    player->setSound(nullptr);
    player->setWindow(nullptr);
}

// A looping clip whose file is cut short while it plays: the player is
// loaded anew a few times, then rests, stopped, and says why; nothing is
// asked of it while it rests.
void TestClipPlayer::brokenLoopingClipRestsAndSaysWhy()
{
    const QString path = folder.filePath(QStringLiteral("broken.mp4"));
    QFile::remove(path);
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("tone.mp4")), path));
    RecordedSound sound;
    player->setSound(&sound);
    player->setMuted(false);
    player->setLoops(true);
    player->play(QUrl::fromLocalFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(wraps >= 1, Ceiling);
    QVERIFY(QFile::resize(path, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!player->errorString().isEmpty(), Ceiling);
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    QCOMPARE(sound.running, 0);
    QCOMPARE(sound.originNow(), PassOrigin::None);
    // At rest: no report, no picture.
    QSignalSpy positions(player, &ClipPlayer::positionChanged);
    QSignalSpy states(player, &ClipPlayer::playbackStateChanged);
    QVERIFY(noPictureWithin(1000));
    QCOMPARE(positions.count() + states.count(), 0);
    player->release();
    player->setSound(nullptr);
}

void TestClipPlayer::soundLeavesWithThePicture_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("paused, then muted") << QStringLiteral("pause mute");
    QTest::newRow("muted, then paused") << QStringLiteral("mute pause");
    // As the stage clears the surface it stepped away from.
    QTest::newRow("paused, muted, then emptied") << QStringLiteral("pause mute release");
}

// The stage steps away from a clip its window shows (pauses and mutes it,
// in either order, and may empty it, as it cuts to another): its sound plays
// on, its clock running on for it, until the window shows its next frame,
// which no longer holds its picture; then it is silent and its clock holds.
void TestClipPlayer::soundLeavesWithThePicture()
{
    QFETCH(QString, steps);
    QQuickWindow window;
    window.resize(64, 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::atomic<int> swapped{0};
    connect(&window, &QQuickWindow::frameSwapped, this, [&swapped] { ++swapped; }, Qt::DirectConnection);
    // Drawn frame after frame, as a stage playing a clip is.
    connect(&window, &QQuickWindow::frameSwapped, &window, &QQuickWindow::update, Qt::QueuedConnection);
    window.update();
    RecordedSound sound;
    player->setWindow(&window);
    player->setSound(&sound);
    player->setMuted(false);
    player->play(clip(QStringLiteral("tone.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    QCOMPARE(sound.running, 1);

    const int before = swapped;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("pause"))
            player->pause();
        else if (step == QLatin1String("mute"))
            player->setMuted(true);
        else
            player->release();
    }
    const bool emptied = steps.endsWith(QLatin1String("release"));
    const QMediaPlayer::PlaybackState left = emptied ? QMediaPlayer::StoppedState : QMediaPlayer::PausedState;
    QCOMPARE(player->playbackState(), left);
    QCOMPARE(sound.running, 1);
    QVERIFY(sound.originNow() != PassOrigin::None);
    QTRY_COMPARE_WITH_TIMEOUT(sound.running, 0, Ceiling);
    QVERIFY2(swapped > before, "silent before the next frame showed");
    QTRY_COMPARE_WITH_TIMEOUT(sound.originNow(), PassOrigin::None, Ceiling);
    QCOMPARE(player->playbackState(), left);
    if (emptied) {
        player->setSound(nullptr);
        player->setWindow(nullptr);
        return;
    }

    // Stepped back to before the next frame: it plays on, heard, also once
    // the frame has shown.
    player->setLoops(true);
    player->setMuted(false);
    player->resume();
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    player->pause();
    player->resume();
    QCOMPARE(sound.running, 1);
    const int resumed = swapped;
    QTRY_VERIFY_WITH_TIMEOUT(swapped > resumed + 3, Ceiling);
    QCOMPARE(sound.running, 1);
    QTRY_VERIFY_WITH_TIMEOUT(sound.originNow() != PassOrigin::None, Ceiling);
    player->release();
    QTRY_COMPARE_WITH_TIMEOUT(sound.running, 0, Ceiling);
    player->setSound(nullptr);
    player->setWindow(nullptr);
}

QTEST_MAIN(TestClipPlayer)

#include "tst_clipplayer.moc"
