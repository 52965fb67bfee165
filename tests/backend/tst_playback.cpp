#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "audio/pcmcache.h"
#include "backend/backendconstants.h"
#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "scriptedchooser.h"
#include "store/jsonforms.h"
#include "testmedia.h"

namespace {

SampleData sound(const QString& path, bool stopSounds = false)
{
    SampleData sample;
    sample.name = QFileInfo(path).baseName();
    sample.path = path;
    sample.stopSounds = stopSounds;
    return sample;
}

// A backend on a data folder of its own, its grid and fixed samples set by
// the test; sound files lie outside the folder (absolute stored paths).
struct Board {
    DataFolder folder;
    SamplerBackend backend{folder.path(), nullptr};
    SampleListModel& samples = *backend.samplesModel();
    SampleListModel& fixed = *backend.fixedSamplesModel();

    void setSamples(const QList<SampleData>& list) { samples.reset(list); }
    void setFixed(const QString& path)
    {
        fixed.reset({sound(path), sound(path), sound(path), sound(path)});
    }
    bool playing(int row) const { return samples.at(row)->isPlaying; }
    int count(int row) { return backend.activePlaybackCountFor(&samples, row); }
    int voices() { return backend.audioEngine().voiceCount(); }
    // Temporary cue models still alive: each belongs to an entry.
    int cueModels() { return int(backend.findChildren<SampleListModel*>().size()); }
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
        Board board;
        board.setSamples({sound(file)});
        if (TestMedia::expectsOutputDevice())
            QTRY_VERIFY(board.backend.audioEngine().isOnDevice());
        QSignalSpy changed(&board.samples, &QAbstractItemModel::dataChanged);

        board.backend.playSample(0);
        QVERIFY(board.playing(0));
        QCOMPARE(board.count(0), 1);
        QCOMPARE(board.voices(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!board.playing(0), 5000);
        QCOMPARE(board.count(0), 0);
        QCOMPARE(board.voices(), 0);
        QCOMPARE(changedRows(changed), (QList<int>{0, 0}));
        QCOMPARE(statusOf(board.backend), QString());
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
        PcmCache& cache = backend.audioEngine().pcmCache();
        QCOMPARE(cache.fileCount(), 2);
        // Nearly 0.25 s each (resampling may drop a frame or two).
        const qint64 quarterSecond = backend.audioEngine().outputFormat().bytesForDuration(240000);
        QTRY_VERIFY_WITH_TIMEOUT(cache.byteSize() >= 2 * quarterSecond, 5000);
        QTest::qWait(200);
        const qint64 decoded = cache.byteSize();

        backend.playSample(0);
        backend.playFixedSample(1);
        QTest::qWait(200);
        QCOMPARE(cache.byteSize(), decoded);
        QCOMPARE(cache.fileCount(), 2);

        QVERIFY(QFile::copy(sounds.shortWav, folder.filePath(QStringLiteral("Samples/b.wav"))));
        backend.preloadSample(QStringLiteral("Samples/b.wav"));
        QCOMPARE(cache.fileCount(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(cache.byteSize() >= decoded + quarterSecond, 5000);
    }

    void longSoundPlaysUntilStopped()
    {
        Board board;
        board.setSamples({sound(sounds.longWav), sound(sounds.longWav)});
        board.backend.playSample(0);
        board.backend.playSample(1);
        QTest::qWait(500);
        QVERIFY(board.playing(0));

        board.backend.stopSample(7);  // no such row
        board.backend.stopSample(0);
        QVERIFY(!board.playing(0));
        QVERIFY(board.playing(1));
        QCOMPARE(board.voices(), 1);
        board.backend.stopAllSamples();
        QVERIFY(!board.playing(1));
        QCOMPARE(board.voices(), 0);
    }

    void undecodableFileReportsTheDecodersText()
    {
        Board board;
        board.setSamples({sound(sounds.garbageMp3)});
        board.backend.playSample(0);
        QVERIFY(board.playing(0));
        QTRY_VERIFY_WITH_TIMEOUT(!board.playing(0), 5000);
        const QString status = statusOf(board.backend);
        QVERIFY2(status.startsWith(QStringLiteral("Audio error: ")) && status.size() > 13, qPrintable(status));
        QCOMPARE(board.count(0), 0);
        QCOMPARE(board.voices(), 0);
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
        board.setSamples({sound(storedPath)});
        board.fixed.reset({sound(storedPath), sound(storedPath), sound(storedPath), sound(storedPath)});
        const QString expected = QStringLiteral("Sample file not found: ") + storedPath;

        board.backend.playSample(0, true);
        QCOMPARE(statusOf(board.backend), expected);
        QVERIFY(!board.playing(0));
        QCOMPARE(board.voices(), 0);

        // No message to the host for a fixed sample that did not start.
        setStatusOf(board.backend, QString());
        board.backend.playFixedSample(1, true);
        QCOMPARE(statusOf(board.backend), expected);
        QCOMPARE(board.backend.activePlaybackCountFor(&board.fixed, 1), 0);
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
        board.setSamples({sound(sounds.longWav)});
        board.setFixed(sounds.longWav);
        ScriptedChooser chooser;  // the replacement dialog, cancelled
        board.backend.setFileChooser(&chooser);
        board.backend.setSettingsMode(true);
        board.backend.playSample(0);
        board.backend.playFixedSample(1, true);
        QCOMPARE(board.voices(), 0);
        QVERIFY(!board.playing(0));
        QCOMPARE(chooser.titles, QStringList{"Choose fixed cue"});
        QCOMPARE(statusOf(board.backend), QString());
    }

    void capStopsTheOldest()
    {
        Board board;
        board.setSamples({sound(sounds.longWav), sound(sounds.longWav)});
        board.backend.playSample(0);
        for (int i = 0; i < MaxActivePlaybacks - 1; ++i)
            board.backend.playSample(1);
        QCOMPARE(board.voices(), MaxActivePlaybacks);
        QVERIFY(board.playing(0));

        board.backend.playSample(1);  // the 25th
        QVERIFY(!board.playing(0));
        QCOMPARE(board.count(1), MaxActivePlaybacks);
        QCOMPARE(board.voices(), MaxActivePlaybacks);
    }

    void stopOtherSoundsKeepsTheSameTile()
    {
        Board board;
        board.setSamples({sound(sounds.longWav), sound(sounds.longWav), sound(sounds.longWav, true)});
        board.setFixed(sounds.longWav);
        SlideData slide;
        slide.mediaPaths = {QStringLiteral("a.png")};
        slide.mediaCues = {SlideData::MediaCue{sound(sounds.longWav), true, false}};

        board.backend.playSample(2);
        board.backend.playSample(0);
        board.backend.playFixedSample(0);
        board.backend.playMediaCue(slide, 0);
        board.backend.playSample(1);
        QCOMPARE(board.voices(), 5);

        QSignalSpy changed(&board.samples, &QAbstractItemModel::dataChanged);
        board.backend.playSample(2);
        // Newest first: row 1, then (fixed and cue between) row 0.
        QCOMPARE(changedRows(changed), (QList<int>{1, 0}));
        QCOMPARE(board.count(2), 2);
        QCOMPARE(board.voices(), 2);
        QVERIFY(!board.fixed.at(0)->isPlaying);
        flushDeferredDeletes();
        QCOMPARE(board.cueModels(), 0);

        // With 24 playbacks of that tile the cap stops the oldest of them.
        for (int i = 0; i < MaxActivePlaybacks; ++i)
            board.backend.playSample(2);
        QCOMPARE(board.count(2), MaxActivePlaybacks);
    }

    void cueWithStopOtherSoundsStopsEarlierPlaysOfItself()
    {
        Board board;
        board.setSamples({sound(sounds.longWav)});
        SlideData slide;
        slide.mediaPaths = {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")};
        slide.mediaCues = {SlideData::MediaCue{sound(sounds.longWav, true), true, false},
                           SlideData::MediaCue{sound(sounds.longWav), false, false},
                           SlideData::MediaCue{sound(QStringLiteral("Samples/gone.wav")), true, false}};
        board.backend.playSample(0);
        board.backend.playMediaCue(slide, 0);
        board.backend.playMediaCue(slide, 0);
        QCOMPARE(board.voices(), 1);
        QVERIFY(!board.playing(0));

        // Not enabled, missing (silent), out of range: nothing starts.
        board.backend.playMediaCue(slide, 1);
        board.backend.playMediaCue(slide, 2);
        board.backend.playMediaCue(slide, 3);
        QCOMPARE(board.voices(), 1);
        QCOMPARE(statusOf(board.backend), QString());
        flushDeferredDeletes();
        QCOMPARE(board.cueModels(), 1);

        board.backend.stopAllSamples();
        flushDeferredDeletes();
        QCOMPARE(board.cueModels(), 0);
    }

    void cueModelIsReleasedWhenItsSoundEnds()
    {
        Board board;
        SlideData slide;
        slide.mediaPaths = {QStringLiteral("a.png")};
        slide.mediaCues = {SlideData::MediaCue{sound(sounds.shortWav), true, false}};
        board.backend.playMediaCue(slide, 0);
        QCOMPARE(board.voices(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(board.cueModels(), 0, 5000);
        QCOMPARE(board.voices(), 0);
    }

    void pauseHoldsOlderSoundsWhileNewOnesPlay()
    {
        Board board;
        board.setSamples({sound(sounds.shortWav), sound(sounds.shortWav), sound(sounds.longWav)});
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
        QTRY_VERIFY_WITH_TIMEOUT(!board.playing(1), 5000);
        QVERIFY(board.playing(0));  // still held

        board.backend.togglePause();
        board.backend.togglePause();  // resumes all
        QTRY_VERIFY_WITH_TIMEOUT(!board.playing(0), 5000);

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
        Board board;
        board.setSamples({sound(sounds.shortWav)});
        // The two plays must start 120 ms apart: a sound still decoding, or
        // an output not open yet, would start both together.
        board.backend.preloadAllSamples();
        QTRY_VERIFY_WITH_TIMEOUT(allDecoded(board.backend, {sounds.shortWav}), 10000);
        if (TestMedia::expectsOutputDevice())
            QTRY_VERIFY_WITH_TIMEOUT(board.backend.audioEngine().isOnDevice(), 5000);
        QSignalSpy changed(&board.samples, &QAbstractItemModel::dataChanged);
        board.backend.playSample(0);
        QTest::qWait(120);
        board.backend.playSample(0);
        QTRY_COMPARE_WITH_TIMEOUT(board.count(0), 1, 5000);
        QVERIFY(board.playing(0));
        QTRY_VERIFY_WITH_TIMEOUT(!board.playing(0), 5000);
        QCOMPARE(changed.size(), 2);  // set once, cleared once
    }

    // Deleting row 2 while rows 1, 2 and 4 play.
    void rowsRenumberAfterARemoval()
    {
        Board board;
        board.setSamples(QList<SampleData>(5, sound(sounds.longWav)));
        for (int row : {1, 2, 4})
            board.backend.playSample(row);
        board.backend.removeActiveFor(&board.samples, 2);
        board.samples.removeAt(2);
        board.backend.reindexActiveRowsAfterRemoval(&board.samples, 2);

        QCOMPARE(board.count(1), 1);
        QCOMPARE(board.count(2), 0);
        QCOMPARE(board.count(3), 1);
        QCOMPARE(board.voices(), 2);
        // The renumbered playback clears the right row when it stops.
        board.backend.stopSample(3);
        QVERIFY(!board.playing(3));
        QVERIFY(board.playing(1));
    }

    // Moving row 0 to row 3 while rows 0, 2 and 5 play.
    void rowsRenumberAfterAMove()
    {
        Board board;
        board.setSamples(QList<SampleData>(6, sound(sounds.longWav)));
        for (int row : {0, 2, 5})
            board.backend.playSample(row);
        board.samples.moveItem(0, 3);
        board.backend.reindexActiveRowsAfterMove(&board.samples, 0, 3);

        for (int row = 0; row < 6; ++row) {
            const bool expected = row == 3 || row == 1 || row == 5;
            QCOMPARE(board.count(row), expected ? 1 : 0);
            QCOMPARE(board.playing(row), expected);
        }
        board.backend.reindexActiveRowsAfterMove(&board.samples, 4, 4);
        QCOMPARE(board.count(3), 1);
    }

    void destructorStopsEverySound()
    {
        auto board = std::make_unique<Board>();
        board->setSamples({sound(sounds.longWav)});
        board->backend.playSample(0);
        QCOMPARE(board->voices(), 1);
        board.reset();  // must neither hang nor crash
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
