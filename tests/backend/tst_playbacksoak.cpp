/*
 * Soak-tests playback by warming the decode cache, then running 2000 mixed starts, stops, cue
 * plays and pause toggles, and finally checking that nothing is left behind. Warming preloads both
 * models and plays two rounds of every row, so later decoding or first allocations do not count as
 * growth. After the warm-up the cache size and resident memory are recorded as baselines. After
 * the loop every voice, cue model, per-row count and playing flag must be gone, the pause cleared,
 * the cache unchanged, and memory growth kept under 8 MiB.
 */
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "audio/pcmcache.h"
#include "backend/backendconstants.h"
#include "backend/playback.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "testmedia.h"
#include "testtime.h"

namespace {

// Resident memory in bytes; 0 where /proc is not there.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, taken here as 4096 bytes each; a file
    // without that field also yields 0.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

SampleData sound(const QString& path, bool stopSounds = false)
{
    SampleData sample;
    sample.path = path;
    sample.stopSounds = stopSounds;
    return sample;
}

} // namespace

// Thousands of starts with the cap reached again and again, sounds ending
// by themselves and being stopped: nothing may be left behind.
class TestPlaybackSoak : public QObject {
    Q_OBJECT
private slots:
    void startsLeaveNothingBehind()
    {
        TestMedia::Sounds sounds;
        QVERIFY(sounds.make());
        // A 0.02 s tone, the shortest sound, which ends within each 40 ms wait of the loop.
        const QString blip = TestMedia::makeTone(sounds.folder.path(), QStringLiteral("blip.wav"), 0.02);
        QVERIFY(!blip.isEmpty());

        DataFolder folder;
        SampleListModel samples;
        SampleListModel fixed;
        Playback playback(StorageLayout(folder.path()), nullptr);
        samples.reset({sound(blip), sound(sounds.shortWav), sound(sounds.longWav), sound(sounds.shortMp3),
                       sound(sounds.longWav, true)});
        fixed.reset({sound(sounds.shortWav), sound(blip), sound(sounds.longWav), sound(sounds.shortMp3)});
        SlideData slide;
        slide.media = {{QStringLiteral("a.png"), {sound(blip), true, false}},
                       {QStringLiteral("b.png"), {sound(sounds.longWav), true, false}}};
        AudioEngine& engine = playback.engine();

        // Warm: every file decoded once, the first allocations made.
        playback.preloadSamples(samples);
        playback.preloadSamples(fixed);
        for (int round = 0; round < 2; ++round) {
            for (int row = 0; row < samples.rowCount(); ++row)
                playback.start(&samples, row);
            playback.playMediaCue(slide, 0);
            QTest::qWait(TestTime::scaled(400));
            playback.stopAll();
            // Deletes the cue models whose deletion stopAll deferred, so none carry into the next
            // round.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Under load decoding can outlast the rounds; the cache grows until it ends.
        VANTRELO_TRY_VERIFY(allDecoded(playback, {blip, sounds.shortWav, sounds.longWav, sounds.shortMp3}));
        const qint64 cachedBytes = engine.pcmCache().byteSize();
        // Taken after warming, so only what the loop itself leaves behind is measured.
        const qint64 startBytes = residentBytes();
        QSignalSpy ended(&engine, &AudioEngine::voiceFinished);

        for (int i = 0; i < 2000; ++i) {
            // The first matching test wins: i = 77 plays cue 1 although 77 is also a multiple of
            // 11, i = 22 starts fixed row 2, and i = 97 starts grid row 4.
            if (i % 7 == 0)
                playback.playMediaCue(slide, (i / 7) % 2);
            else if (i % 11 == 0)
                playback.start(&fixed, (i / 11) % 4);
            else if (i % 97 == 0)
                playback.start(&samples, 4);  // stops every other sound
            else
                playback.start(&samples, i % 4);
            if (i % 13 == 0)
                playback.stop(&samples, 2);
            if (i % 251 == 0)
                playback.stopAll();
            if (i % 401 == 0)
                playback.togglePause();
            // The cap must hold after every single step, not just at the end.
            QVERIFY(engine.voiceCount() <= MaxActivePlaybacks);
            if (i % 25 == 0)
                QTest::qWait(TestTime::scaled(40));  // the shortest sounds end meanwhile
        }

        // Shows that sounds really ended during the loop rather than only being cut off at its
        // end.
        QVERIFY2(ended.size() > 100, qPrintable(QString::number(ended.size())));
        playback.stopAll();
        QTest::qWait(TestTime::scaled(100));  // reports of ends already under way arrive
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(engine.voiceCount(), 0);
        QCOMPARE(playback.findChildren<SampleListModel*>().size(), 0);  // cue models
        for (SampleListModel* model : {&samples, &fixed}) {
            for (int row = 0; row < model->rowCount(); ++row) {
                QCOMPARE(playback.countFor(model, row), 0);
                QVERIFY(!model->at(row)->isPlaying);
            }
        }
        QVERIFY(!playback.isPaused());
        // Equal to the baseline, so no file was decoded a second time during the loop.
        QCOMPARE(engine.pcmCache().byteSize(), cachedBytes);  // nothing decoded again
        const qint64 grownBytes = residentBytes() - startBytes;
        // Where /proc is absent both readings are 0, so the growth is 0 and this check passes.
        QVERIFY2(grownBytes < 8 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(grownBytes)));
    }
};

QTEST_MAIN(TestPlaybackSoak)
#include "tst_playbacksoak.moc"
