#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "audio/pcmcache.h"
#include "backend/backendconstants.h"
#include "backend/playback.h"
#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "scriptedchooser.h"
#include "store/jsonforms.h"
#include "testmedia.h"
#include "testtime.h"

namespace {

SampleData sound(const QString& path, bool stopSounds = false)
{
    SampleData sample;
    sample.name = QFileInfo(path).baseName();
    sample.path = path;
    sample.stopSounds = stopSounds;
    return sample;
}

// The playback bookkeeping alone, on models of its own; sound files lie
// outside its data folder (absolute stored paths).
struct Deck {
    DataFolder folder;
    SampleListModel samples;
    SampleListModel fixed;
    QStringList statuses;  // what it reported for the status line, in order
    Playback playback{StorageLayout(folder.path()), nullptr};

    Deck()
    {
        for (auto told : {&Playback::statusReported, &Playback::statusHeld})
            QObject::connect(&playback, told, &playback, [this](const QString& text) { statuses << text; });
        // Without an output device the engine says so once at start
        // (missingOutputIsToldOnceAtStart): the cases here begin after that.
        if (!TestMedia::expectsOutputDevice()) {
            QSignalSpy reported(&playback, &Playback::statusHeld);
            if (statuses.isEmpty())
                reported.wait(TestTime::ceiling());
            statuses.clear();
        }
    }
    bool play(int row) { return playback.start(&samples, row); }
    bool playing(int row) const { return samples.at(row)->isPlaying; }
    int count(int row) { return playback.countFor(&samples, row); }
    int voices() { return playback.engine().voiceCount(); }
    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }
    // Temporary cue models still alive: each belongs to an entry.
    int cueModels() { return int(playback.findChildren<SampleListModel*>().size()); }
};

// The whole backend on a data folder of its own, its grid and fixed samples
// set by the test, every file dialog cancelled.
struct Board {
    DataFolder folder;
    ScriptedChooser chooser;
    SamplerBackend backend{folder.path(), nullptr, &chooser};
    SampleListModel& samples = *backend.samplesModel();
    SampleListModel& fixed = *backend.fixedSamplesModel();
    Playback& playback = playbackOf(backend);

    void setFixed(const QString& path)
    {
        fixed.reset({sound(path), sound(path), sound(path), sound(path)});
    }
    bool playing(int row) const { return samples.at(row)->isPlaying; }
    int voices() { return playback.engine().voiceCount(); }
};

// The rows of the dataChanged notifications a spy caught, in order.
QList<int> changedRows(const QSignalSpy& spy)
{
    QList<int> rows;
    for (const QList<QVariant>& arguments : spy)
        rows << arguments.first().toModelIndex().row();
    return rows;
}

void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestPlayback : public QObject {
    Q_OBJECT
private:
    TestMedia::Sounds sounds;

private slots:
    void initTestCase() { QVERIFY(sounds.make()); }

    void shortSoundPlaysAndEnds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("wav") << sounds.shortWav;
        QTest::newRow("mp3") << sounds.shortMp3;
    }
    void shortSoundPlaysAndEnds()
    {
        QFETCH(QString, file);
        Deck deck;
        deck.samples.reset({sound(file)});
        if (TestMedia::expectsOutputDevice())
            VANTRELO_TRY_VERIFY(deck.playback.engine().isOnDevice());
        QSignalSpy changed(&deck.samples, &QAbstractItemModel::dataChanged);

        QVERIFY(deck.play(0));
        QVERIFY(deck.playing(0));
        QCOMPARE(deck.count(0), 1);
        QCOMPARE(deck.voices(), 1);
        VANTRELO_TRY_VERIFY(!deck.playing(0));
        QCOMPARE(deck.count(0), 0);
        QCOMPARE(deck.voices(), 0);
        QCOMPARE(changedRows(changed), (QList<int>{0, 0}));
        QCOMPARE(deck.statuses, QStringList());
    }

    // Without any sound output the operator is told once, at start, as a
    // lost device is told; sounds still play and end, unheard, and the
    // device asked for again meanwhile says nothing more. With an output
    // nothing is said.
    void missingOutputIsToldOnceAtStart()
    {
        Board board;
        QStringList statuses;
        connect(&board.backend, &SamplerBackend::statusMessageChanged, this,
                [&] { statuses << statusOf(board.backend); });
        board.samples.reset({sound(sounds.shortWav)});
        AudioEngine& engine = board.playback.engine();
        const QRegularExpression audioError(QStringLiteral("^Audio error: ."));
        if (TestMedia::expectsOutputDevice())
            VANTRELO_TRY_VERIFY(engine.isOnDevice());
        else
            VANTRELO_TRY_COMPARE(statuses.filter(audioError).size(), 1);

        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        board.backend.playSample(0);
        VANTRELO_TRY_COMPARE(finished.size(), 1);
        QTest::qWait(TestTime::scaled(2500));  // longer than the engine waits to ask for a device again
        QCOMPARE(statuses.filter(audioError).size(), TestMedia::expectsOutputDevice() ? 0 : 1);
    }

    // Grid and fixed samples are decoded after loading, and an imported
    // file when asked: their first play starts from memory.
    void samplesAreDecodedInTheBackground()
    {
        DataFolder folder;
        QDir(folder.path()).mkpath(QStringLiteral("Samples"));
        QVERIFY(QFile::copy(sounds.shortWav, folder.filePath(QStringLiteral("Samples/a.wav"))));
        QVERIFY(QFile::copy(sounds.shortMp3, folder.filePath(QStringLiteral("Samples/2fixed-sample.mp3"))));
        folder.writeJson(QStringLiteral("samples.json"), QJsonArray{sampleToJson(sound(QStringLiteral("Samples/a.wav")))});

        SamplerBackend backend(folder.path(), nullptr);
        Playback& playback = playbackOf(backend);
        PcmCache& cache = playback.engine().pcmCache();
        QCOMPARE(cache.fileCount(), 2);
        // Nearly 0.25 s each (resampling may drop a frame or two).
        const qint64 quarterSecond = playback.engine().outputFormat().bytesForDuration(240000);
        VANTRELO_TRY_VERIFY(allDecoded(playback, {folder.filePath(QStringLiteral("Samples/a.wav")),
                                          folder.filePath(QStringLiteral("Samples/2fixed-sample.mp3"))}));
        const qint64 decoded = cache.byteSize();
        QVERIFY(decoded >= 2 * quarterSecond);

        backend.playSample(0);
        backend.playFixedSample(1);
        QTest::qWait(TestTime::scaled(200));
        QCOMPARE(cache.byteSize(), decoded);
        QCOMPARE(cache.fileCount(), 2);

        QVERIFY(QFile::copy(sounds.shortWav, folder.filePath(QStringLiteral("Samples/b.wav"))));
        playback.preloadSample(QStringLiteral("Samples/b.wav"));
        QCOMPARE(cache.fileCount(), 3);
        VANTRELO_TRY_VERIFY(cache.byteSize() >= decoded + quarterSecond);
    }

    void longSoundPlaysUntilStopped()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.longWav), sound(sounds.longWav)});
        deck.play(0);
        deck.play(1);
        QTest::qWait(TestTime::scaled(500));
        QVERIFY(deck.playing(0));

        deck.playback.stop(&deck.samples, 7);  // no such row
        deck.playback.stop(&deck.samples, 0);
        QVERIFY(!deck.playing(0));
        QVERIFY(deck.playing(1));
        QCOMPARE(deck.voices(), 1);
        deck.playback.stopAll();
        QVERIFY(!deck.playing(1));
        QCOMPARE(deck.voices(), 0);
    }

    void undecodableFileReportsTheDecodersText()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.garbageMp3)});
        deck.play(0);
        QVERIFY(deck.playing(0));
        VANTRELO_TRY_VERIFY(!deck.playing(0));
        const QString status = deck.lastStatus();
        QVERIFY2(status.startsWith(QStringLiteral("Audio error: ")) && status.size() > 13, qPrintable(status));
        QCOMPARE(deck.count(0), 0);
        QCOMPARE(deck.voices(), 0);
    }

    void missingFileIsReportedWithItsStoredPath_data()
    {
        QTest::addColumn<QString>("storedPath");
        QTest::newRow("inside the data folder") << QStringLiteral("Samples/gone.wav");
        QTest::newRow("empty") << QString();
    }
    void missingFileIsReportedWithItsStoredPath()
    {
        QFETCH(QString, storedPath);
        Board board;
        board.samples.reset({sound(storedPath)});
        board.setFixed(storedPath);
        const QString expected = QStringLiteral("Sample file not found: ") + storedPath;

        board.backend.playSample(0, true);
        QCOMPARE(statusOf(board.backend), expected);
        QVERIFY(!board.playing(0));
        QCOMPARE(board.voices(), 0);

        // No message to the host for a fixed sample that did not start.
        markStatus(board.backend);
        board.backend.playFixedSample(1, true);
        QCOMPARE(statusOf(board.backend), expected);
        QCOMPARE(board.playback.countFor(&board.fixed, 1), 0);
    }

    void fixedSamplesTellTheHost_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("status");
        QTest::newRow("P1") << 0 << QString();
        QTest::newRow("OK") << 1 << QStringLiteral("Host is not connected. Message not sent: RIGHT");
        QTest::newRow("NO") << 2 << QStringLiteral("Host is not connected. Message not sent: WRONG");
        QTest::newRow("Timer") << 3 << QString();
    }
    void fixedSamplesTellTheHost()
    {
        QFETCH(int, index);
        QFETCH(QString, status);
        Board board;
        board.setFixed(sounds.longWav);
        board.backend.playFixedSample(index);
        QVERIFY(board.fixed.at(index)->isPlaying);
        QCOMPARE(statusOf(board.backend), status);
        board.backend.playFixedSample(7);  // no such fixed sample
        QCOMPARE(board.voices(), 1);
    }

    void editModePlaysNothing()
    {
        Board board;
        board.samples.reset({sound(sounds.longWav)});
        board.setFixed(sounds.longWav);
        board.backend.setSettingsMode(true);
        board.backend.playSample(0);
        board.backend.playFixedSample(1, true);  // the replacement dialog, cancelled
        QCOMPARE(board.voices(), 0);
        QVERIFY(!board.playing(0));
        QCOMPARE(board.chooser.titles, QStringList{"Choose fixed cue"});
        QCOMPARE(statusOf(board.backend), QString());
    }

    void capStopsTheOldest()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.longWav), sound(sounds.longWav)});
        deck.play(0);
        for (int i = 0; i < MaxActivePlaybacks - 1; ++i)
            deck.play(1);
        QCOMPARE(deck.voices(), MaxActivePlaybacks);
        QVERIFY(deck.playing(0));

        deck.play(1);  // the 25th
        QVERIFY(!deck.playing(0));
        QCOMPARE(deck.count(1), MaxActivePlaybacks);
        QCOMPARE(deck.voices(), MaxActivePlaybacks);
    }

    void stopOtherSoundsKeepsTheSameTile()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.longWav), sound(sounds.longWav), sound(sounds.longWav, true)});
        deck.fixed.reset({sound(sounds.longWav)});
        SlideData slide;
        slide.media = {{QStringLiteral("a.png"), {sound(sounds.longWav), true, false}}};

        deck.play(2);
        deck.play(0);
        deck.playback.start(&deck.fixed, 0);
        deck.playback.playMediaCue(slide, 0);
        deck.play(1);
        QCOMPARE(deck.voices(), 5);

        QSignalSpy changed(&deck.samples, &QAbstractItemModel::dataChanged);
        deck.play(2);
        // Newest first: row 1, then (fixed and cue between) row 0.
        QCOMPARE(changedRows(changed), (QList<int>{1, 0}));
        QCOMPARE(deck.count(2), 2);
        QCOMPARE(deck.voices(), 2);
        QVERIFY(!deck.fixed.at(0)->isPlaying);
        flushDeferredDeletes();
        QCOMPARE(deck.cueModels(), 0);

        // With 24 playbacks of that tile the cap stops the oldest of them.
        for (int i = 0; i < MaxActivePlaybacks; ++i)
            deck.play(2);
        QCOMPARE(deck.count(2), MaxActivePlaybacks);
    }

    void cueWithStopOtherSoundsStopsEarlierPlaysOfItself()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.longWav)});
        SlideData slide;
        slide.media = {{QStringLiteral("a.png"), {sound(sounds.longWav, true), true, false}},
                       {QStringLiteral("b.png"), {sound(sounds.longWav), false, false}},
                       {QStringLiteral("c.png"), {sound(QStringLiteral("Samples/gone.wav")), true, false}}};
        deck.play(0);
        deck.playback.playMediaCue(slide, 0);
        deck.playback.playMediaCue(slide, 0);
        QCOMPARE(deck.voices(), 1);
        QVERIFY(!deck.playing(0));

        // Not enabled, missing (silent), out of range: nothing starts.
        deck.playback.playMediaCue(slide, 1);
        deck.playback.playMediaCue(slide, 2);
        deck.playback.playMediaCue(slide, 3);
        QCOMPARE(deck.voices(), 1);
        QCOMPARE(deck.statuses, QStringList());
        flushDeferredDeletes();
        QCOMPARE(deck.cueModels(), 1);

        deck.playback.stopAll();
        flushDeferredDeletes();
        QCOMPARE(deck.cueModels(), 0);
    }

    void cueModelIsReleasedWhenItsSoundEnds()
    {
        Deck deck;
        SlideData slide;
        slide.media = {{QStringLiteral("a.png"), {sound(sounds.shortWav), true, false}}};
        deck.playback.playMediaCue(slide, 0);
        QCOMPARE(deck.voices(), 1);
        VANTRELO_TRY_COMPARE(deck.cueModels(), 0);
        QCOMPARE(deck.voices(), 0);
    }

    // Through the backend: its audioPaused property follows the bookkeeping.
    void pauseHoldsOlderSoundsWhileNewOnesPlay()
    {
        Board board;
        board.samples.reset({sound(sounds.shortWav), sound(sounds.shortWav), sound(sounds.longWav)});
        QSignalSpy paused(&board.backend, &SamplerBackend::audioPausedChanged);

        // With nothing playing it still flips and tells; a start clears it.
        board.backend.togglePause();
        QVERIFY(board.backend.property("audioPaused").toBool());
        QCOMPARE(paused.size(), 1);
        board.backend.playSample(0);
        QVERIFY(!board.backend.property("audioPaused").toBool());
        QCOMPARE(paused.size(), 2);

        board.backend.togglePause();  // row 0 held
        board.backend.playSample(1);  // plays at once
        QVERIFY(!board.backend.property("audioPaused").toBool());
        VANTRELO_TRY_VERIFY(!board.playing(1));
        QVERIFY(board.playing(0));  // still held

        board.backend.togglePause();
        board.backend.togglePause();  // resumes all
        VANTRELO_TRY_VERIFY(!board.playing(0));

        // Stopping the last sound while paused clears the state.
        board.backend.playSample(2);
        board.backend.togglePause();
        paused.clear();
        board.backend.stopSample(2);
        QVERIFY(!board.backend.property("audioPaused").toBool());
        QCOMPARE(paused.size(), 1);
    }

    void overlappingPlaysKeepTheTilePlaying()
    {
        Deck deck;
        deck.samples.reset({sound(sounds.shortWav)});
        // The two plays must start 120 ms apart: a sound still decoding, or
        // an output not open yet, would start both together.
        deck.playback.preloadSamples(deck.samples);
        VANTRELO_TRY_VERIFY(allDecoded(deck.playback, {sounds.shortWav}));
        if (TestMedia::expectsOutputDevice())
            VANTRELO_TRY_VERIFY(deck.playback.engine().isOnDevice());
        QSignalSpy changed(&deck.samples, &QAbstractItemModel::dataChanged);
        // The tile's flag at each change, with the sounds still running then:
        // read as it happens, since a busy machine may end both sounds
        // between two looks.
        QList<std::pair<bool, int>> marks;
        connect(&deck.samples, &QAbstractItemModel::dataChanged, this,
                [&] { marks.append({deck.playing(0), deck.count(0)}); });
        deck.play(0);
        QTest::qWait(120);
        deck.play(0);
        const bool overlapped = deck.count(0) == 2;
        QVERIFY(deck.playing(0));
        VANTRELO_TRY_VERIFY(!deck.playing(0));
        QCOMPARE(deck.count(0), 0);
        // Never cleared while a sound of the tile still ran.
        for (const auto& [playing, running] : std::as_const(marks))
            QVERIFY2(playing || running == 0, "cleared with a sound still running");
        // Overlapping: set once, cleared once. (Held up past the first
        // sound's end, the machine played them one after the other.)
        QCOMPARE(changed.size(), overlapped ? 2 : 4);
    }

    // Deleting row 2 while rows 1, 2 and 4 play.
    void rowsFollowARemoval()
    {
        Deck deck;
        deck.samples.reset(QList<SampleData>(5, sound(sounds.longWav)));
        for (int row : {1, 2, 4})
            deck.play(row);
        deck.playback.stop(&deck.samples, 2);
        deck.samples.removeAt(2);

        QCOMPARE(deck.count(1), 1);
        QCOMPARE(deck.count(2), 0);
        QCOMPARE(deck.count(3), 1);
        QCOMPARE(deck.voices(), 2);
        // The playback that moved up clears the right row when it stops.
        deck.playback.stop(&deck.samples, 3);
        QVERIFY(!deck.playing(3));
        QVERIFY(deck.playing(1));

        // A row removed while it plays takes no other row's place.
        deck.samples.removeAt(1);
        QCOMPARE(deck.count(1), 0);
        deck.playback.stop(&deck.samples, 1);
        QCOMPARE(deck.voices(), 1);
        deck.playback.stopAll();
        QCOMPARE(deck.voices(), 0);
    }

    // Moving row 0 to row 3 while rows 0, 2 and 5 play.
    void rowsFollowAMove()
    {
        Deck deck;
        deck.samples.reset(QList<SampleData>(6, sound(sounds.longWav)));
        for (int row : {0, 2, 5})
            deck.play(row);
        deck.samples.moveItem(0, 3);

        for (int row = 0; row < 6; ++row) {
            const bool expected = row == 3 || row == 1 || row == 5;
            QCOMPARE(deck.count(row), expected ? 1 : 0);
            QCOMPARE(deck.playing(row), expected);
        }
        deck.playback.stop(&deck.samples, 3);
        QVERIFY(!deck.playing(3));
        QCOMPARE(deck.count(1), 1);
    }

    void destructorStopsEverySound()
    {
        auto board = std::make_unique<Board>();
        board->samples.reset({sound(sounds.longWav)});
        board->backend.playSample(0);
        QCOMPARE(board->voices(), 1);
        board.reset();  // must neither hang nor crash

        auto deck = std::make_unique<Deck>();
        deck->samples.reset({sound(sounds.longWav)});
        deck->play(0);
        QCOMPARE(deck->voices(), 1);
        deck.reset();
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
