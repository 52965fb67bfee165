#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include "audio/audioengine.h"
#include "audio/pcmcache.h"
#include "testmedia.h"

// The engine on the default output device: a dummy PipeWire output in one
// run of these tests, no audio server (the clock) in the other.
class TestAudioEngine : public QObject {
    Q_OBJECT
private:
    TestMedia::Sounds sounds;

private slots:
    void initTestCase() { QVERIFY(sounds.make()); }

    void outputIsTheDeviceWhenThereIsOne()
    {
        AudioEngine engine;
        if (TestMedia::expectsOutputDevice())
            QTRY_VERIFY_WITH_TIMEOUT(engine.isOnDevice(), 5000);
        else
            QVERIFY(!engine.isOnDevice());
    }

    // Without a device (the clock) a sound still ends after its length.
    void shortSoundEndsAfterItsLength_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<AudioEngine::Output>("output");
        QTest::newRow("wav") << sounds.shortWav << AudioEngine::Output::DefaultDevice;
        QTest::newRow("mp3") << sounds.shortMp3 << AudioEngine::Output::DefaultDevice;
        QTest::newRow("wav, no device") << sounds.shortWav << AudioEngine::Output::Clock;
    }
    void shortSoundEndsAfterItsLength()
    {
        QFETCH(QString, file);
        QFETCH(AudioEngine::Output, output);
        AudioEngine engine(output);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        QElapsedTimer clock;
        clock.start();
        const quint64 voice = engine.play(file, 1.0f);
        QCOMPARE(engine.voiceCount(), 1);
        QVERIFY(finished.wait(5000));
        QVERIFY2(clock.elapsed() >= 230, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<quint64>(), voice);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(engine.voiceCount(), 0);
    }

    void longSoundPlaysUntilStopped()
    {
        AudioEngine engine;
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        const quint64 voice = engine.play(sounds.longWav, 0.5f);
        QTest::qWait(600);
        QCOMPARE(engine.voiceCount(), 1);
        engine.stop(voice);
        QCOMPARE(engine.voiceCount(), 0);
        engine.stop(voice);  // stopping twice is harmless
        QTest::qWait(100);
        QCOMPARE(finished.size(), 0);
    }

    void undecodableFileFailsWithTheDecodersText_data()
    {
        QTest::addColumn<bool>("preloaded");
        QTest::newRow("decoded on play") << false;
        QTest::newRow("failure kept from preloading") << true;
    }
    void undecodableFileFailsWithTheDecodersText()
    {
        QFETCH(bool, preloaded);
        AudioEngine engine;
        if (preloaded) {
            engine.preload(sounds.garbageMp3);
            QTest::qWait(500);
        }
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        const quint64 voice = engine.play(sounds.garbageMp3, 1.0f);
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.first().at(0).value<quint64>(), voice);
        QVERIFY(!failed.first().at(1).toString().isEmpty());
        QCOMPARE(engine.voiceCount(), 0);
    }

    void pausedVoiceWaitsAndResumes()
    {
        AudioEngine engine;
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        const quint64 voice = engine.play(sounds.shortWav, 1.0f);
        engine.setPaused(voice, true);
        QTest::qWait(700);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(engine.voiceCount(), 1);
        engine.setPaused(voice, false);
        QVERIFY(finished.wait(5000));
    }

    // The caller's thread is blocked (a file dialog, ffprobe, a copy): the
    // sound plays on and ends meanwhile; its report waits for the caller.
    void soundFlowsWhileTheCallerIsBlocked()
    {
        AudioEngine engine;
        engine.preload(sounds.shortWav);
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.shortWav, 1.0f);
        QThread::msleep(1200);
        QCOMPARE(engine.voiceCount(), 0);
        QTRY_COMPARE(finished.size(), 1);
    }

    // Decoded once: a second play of a file finds its PCM in memory.
    void fileIsDecodedOnce()
    {
        AudioEngine engine;
        engine.preload(sounds.shortMp3);
        QTRY_VERIFY(engine.pcmCache().byteSize() > 0);
        QTest::qWait(300);
        const qint64 decoded = engine.pcmCache().byteSize();
        // 0.25 s of stereo at the output rate, 16-bit, plus the encoder's padding.
        const qint64 expected = engine.outputFormat().sampleRate() * 0.25 * 2 * 2;
        QVERIFY2(decoded >= expected && decoded < expected * 1.5, qPrintable(QString::number(decoded)));
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.shortMp3, 1.0f);
        engine.play(sounds.shortMp3, 1.0f);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
        QCOMPARE(engine.pcmCache().byteSize(), decoded);
        QCOMPARE(engine.pcmCache().fileCount(), 1);
    }

    void firstFramesAreReported()
    {
        AudioEngine engine;
        std::atomic<quint64> reported{0};
        engine.setStartObserver([&reported](quint64 voice) { reported = voice; });
        const quint64 voice = engine.play(sounds.shortWav, 1.0f);
        QTRY_COMPARE_WITH_TIMEOUT(reported.load(), voice, 5000);
        engine.setStartObserver({});
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "tst_audioengine.moc"
