#include <QDeadlineTimer>
#include <QProcess>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cmath>

#include "audio/audioengine.h"
#include "audio/decodequeue.h"
#include "audio/outputworker.h"
#include "audio/pcmbuffer.h"
#include "audio/pcmcache.h"
#include "audio/voicetable.h"
#include "testmedia.h"
#include "testtime.h"

namespace {

// 0.3 s of silence, fully decoded.
std::shared_ptr<PcmBuffer> silence()
{
    auto buffer = std::make_shared<PcmBuffer>(2);
    const std::vector<qint16> samples(48000 * 3 / 10 * 2, 0);
    buffer->append(samples.data(), qint64(samples.size() / 2));
    buffer->finish();
    return buffer;
}

// Every frame of a buffer, read as the output reads it.
QList<qint16> samplesOf(const PcmBuffer& buffer)
{
    QList<qint16> samples;
    for (qint64 position = 0; position < buffer.frames();) {
        qint64 length = 0;
        const qint16* pcm = buffer.readable(position, buffer.frames() - position, length);
        for (qint64 i = 0; i < length * 2; ++i)
            samples.append(pcm[i]);
        position += length;
    }
    return samples;
}

// Collects the voices a table reports ended.
struct EndedVoices {
    VoiceTable& voices;
    QList<VoiceTable::Ended> seen;
    int count()
    {
        seen += voices.takeEnded();
        return int(seen.size());
    }
};

} // namespace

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
            VANTRELO_TRY_VERIFY(engine.isOnDevice());
        else
            QVERIFY(!engine.isOnDevice());
    }

    // The output's connections are the engine's only ones to the server,
    // also once a file was decoded (through Qt Multimedia, whose device
    // monitor would hold one of its own, its thread still at work when the
    // process exits): on the native route PipeWire's own; on the portable
    // route SDL's two (its watch of the server's devices, and the device's
    // stream).
    void outputIsTheOnlyConnection()
    {
        if (!TestMedia::expectsOutputDevice())
            QSKIP("needs a running server");
        AudioEngine engine;
        VANTRELO_TRY_VERIFY(engine.isOnDevice());
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.shortMp3, 1.0f);
        QVERIFY(finished.wait(TestTime::ceiling()));
        QProcess dump;
        dump.start(QStringLiteral("pw-dump"), {});
        QVERIFY(dump.waitForFinished(TestTime::ceiling()));
        QCOMPARE(dump.exitCode(), 0);
        QStringList ours;
        for (const QJsonValue& object : QJsonDocument::fromJson(dump.readAllStandardOutput()).array()) {
            const QJsonObject props = object[QStringLiteral("info")][QStringLiteral("props")].toObject();
            if (object[QStringLiteral("type")].toString() == QStringLiteral("PipeWire:Interface:Client")
                && props[QStringLiteral("application.process.id")].toInteger() == QCoreApplication::applicationPid())
                ours << QStringLiteral("#%1 (%2)").arg(object[QStringLiteral("id")].toInteger())
                            .arg(props[QStringLiteral("client.api")].toString(QStringLiteral("pipewire")));
        }
        const int expected = AudioEngine::hasNativeOutput() ? 1 : 2;
        QVERIFY2(ours.size() == expected, qPrintable(QStringLiteral("clients of this process: ") + ours.join(QStringLiteral(", "))));
    }

    // The portable output takes the system's default device where a server
    // answers, and tells no loss; without a server the clock runs the sounds
    // and the loss is told once.
    void portableOutputStartsOnTheDefaultDevice()
    {
        const QAudioFormat format = TestMedia::stereoFormat();
        VoiceTable voices(format);
        OutputWorker worker(voices, format);
        QSignalSpy lost(&worker, &OutputWorker::outputLost);
        EndedVoices ended{voices, {}};
        worker.start();
        voices.add(silence(), 1.0f);
        if (!TestMedia::expectsOutputDevice()) {
            // Told once the first try for the default device has ended.
            VANTRELO_TRY_COMPARE(lost.size(), 1);
            QVERIFY(!worker.isOnDevice());
            VANTRELO_TRY_COMPARE(ended.count(), 1);  // the clock ends it
            return;
        }
        VANTRELO_TRY_VERIFY(worker.isOnDevice());
        QCOMPARE(lost.size(), 0);
        VANTRELO_TRY_COMPARE(ended.count(), 1);  // the device ends it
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
        QVERIFY(finished.wait(TestTime::ceiling()));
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
        QTest::qWait(TestTime::scaled(600));
        QCOMPARE(engine.voiceCount(), 1);
        engine.stop(voice);
        QCOMPARE(engine.voiceCount(), 0);
        engine.stop(voice);  // stopping twice is harmless
        QTest::qWait(TestTime::scaled(100));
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
            // The play below then takes the failed buffer from the cache.
            VANTRELO_TRY_COMPARE(engine.pcmCache().acquire(sounds.garbageMp3).buffer->state(), PcmBuffer::State::Failed);
        }
        QSignalSpy failed(&engine, &AudioEngine::voiceFailed);
        const quint64 voice = engine.play(sounds.garbageMp3, 1.0f);
        QVERIFY(failed.wait(TestTime::ceiling()));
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
        QTest::qWait(TestTime::scaled(700));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(engine.voiceCount(), 1);
        engine.setPaused(voice, false);
        QVERIFY(finished.wait(TestTime::ceiling()));
    }

    // The caller's thread is blocked (a file dialog, ffprobe, a copy): the
    // sound plays on and ends meanwhile; its report waits for the caller.
    void soundFlowsWhileTheCallerIsBlocked()
    {
        AudioEngine engine;
        engine.preload(sounds.shortWav);
        VANTRELO_TRY_VERIFY(!engine.pcmCache().acquire(sounds.shortWav).buffer->isDecoding());
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.shortWav, 1.0f);
        // Blocked, not waiting in an event loop, for as long as a busy
        // machine takes to play the sound out.
        QDeadlineTimer deadline(TestTime::scaled(10000));
        while (engine.voiceCount() > 0 && !deadline.hasExpired())
            QThread::msleep(20);
        QCOMPARE(engine.voiceCount(), 0);
        VANTRELO_TRY_COMPARE(finished.size(), 1);
    }

    // Decoded once: a second play of a file finds its PCM in memory.
    void fileIsDecodedOnce()
    {
        AudioEngine engine;
        engine.preload(sounds.shortMp3);
        VANTRELO_TRY_VERIFY(!engine.pcmCache().acquire(sounds.shortMp3).buffer->isDecoding());
        const qint64 decoded = engine.pcmCache().byteSize();
        // 0.25 s of stereo at the output rate, 16-bit, plus the encoder's padding.
        const qint64 expected = engine.outputFormat().sampleRate() * 0.25 * 2 * 2;
        QVERIFY2(decoded >= expected && decoded < expected * 1.5, qPrintable(QString::number(decoded)));
        QSignalSpy finished(&engine, &AudioEngine::voiceFinished);
        engine.play(sounds.shortMp3, 1.0f);
        engine.play(sounds.shortMp3, 1.0f);
        VANTRELO_TRY_COMPARE(finished.size(), 2);
        QCOMPARE(engine.pcmCache().byteSize(), decoded);
        QCOMPARE(engine.pcmCache().fileCount(), 1);
    }

    // The buffers and the mixer hold 16-bit PCM whatever the output takes: a
    // float output (the mixer converts at the end) decodes to 16 bits too.
    void decodingGivesSixteenBitPcmForAnyOutput_data()
    {
        QTest::addColumn<QAudioFormat::SampleFormat>("outputSamples");
        QTest::newRow("16-bit output") << QAudioFormat::Int16;
        QTest::newRow("float output") << QAudioFormat::Float;
    }
    void decodingGivesSixteenBitPcmForAnyOutput()
    {
        QFETCH(QAudioFormat::SampleFormat, outputSamples);
        QAudioFormat output;
        output.setSampleRate(48000);
        output.setChannelCount(2);
        output.setSampleFormat(outputSamples);
        PcmCache cache(64 * 1024 * 1024, 2);
        DecodeQueue queue(output, cache);
        const PcmCache::Lookup lookup = cache.acquire(sounds.shortWav);
        queue.enqueue(sounds.shortWav, lookup.buffer, true);
        VANTRELO_TRY_VERIFY(!lookup.buffer->isDecoding());

        QCOMPARE(lookup.buffer->state(), PcmBuffer::State::Complete);
        const qint64 frames = lookup.buffer->frames();
        QVERIFY2(qAbs(frames - 12000) < 600, qPrintable(QString::number(frames)));
        // The tone's sine of 0.5, spread over two channels at -3 dB each: an
        // RMS of a quarter of full scale.
        const QList<qint16> samples = samplesOf(*lookup.buffer);
        QCOMPARE(samples.size(), frames * 2);
        double squares = 0;
        for (qint16 sample : samples)
            squares += double(sample) * sample;
        const double rms = std::sqrt(squares / double(frames * 2));
        QVERIFY2(qAbs(rms - 8192) < 400, qPrintable(QString::number(rms)));
    }

    // A sound too long to keep whole is decoded only so far ahead of its
    // voice (here 2 s of a 30 s sound), and goes on as the voice plays, to
    // its end; a stream that no voice plays any more stops decoding.
    void longSoundIsDecodedAsItPlays()
    {
        const QAudioFormat format = TestMedia::stereoFormat();
        PcmBuffer::Limits limits;
        limits.wholeFrames = 5 * 48000;
        limits.streamFrames = 2 * 48000;
        PcmCache cache(qint64(1) << 30, 2, limits);
        DecodeQueue queue(format, cache);
        VoiceTable voices(format);
        const PcmCache::Lookup lookup = cache.acquire(sounds.longWav);
        queue.enqueue(sounds.longWav, lookup.buffer, true);
        voices.add(lookup.buffer, 1.0f);
        const qint64 room = limits.streamFrames + PcmBuffer::BlockFrames;
        VANTRELO_TRY_VERIFY(lookup.buffer->frames() >= limits.streamFrames);
        QTest::qWait(TestTime::scaled(300));
        QVERIFY2(lookup.buffer->frames() <= room, qPrintable(QString::number(lookup.buffer->frames())));
        QVERIFY(lookup.buffer->isStreamed());
        QCOMPARE(cache.fileCount(), 0);

        // The voice plays faster than real time: 0.25 s every 10 ms.
        const qint64 largest = room * 2 * qint64(sizeof(qint16));
        QList<qint16> out(12000 * 2);
        QList<VoiceTable::Ended> ended;
        for (int i = 0; i < 2000 && ended.isEmpty(); ++i) {
            voices.render(reinterpret_cast<char*>(out.data()), 12000, QAudioFormat::Int16, 0);
            QVERIFY(lookup.buffer->byteSize() <= largest);
            ended += voices.takeEnded();
            QTest::qWait(10);
        }
        QCOMPARE(ended.size(), 1);
        QVERIFY(!ended.first().failed);
        QVERIFY2(qAbs(lookup.buffer->frames() - 30 * 48000) < 4800, qPrintable(QString::number(lookup.buffer->frames())));

        std::weak_ptr<PcmBuffer> unplayed;
        {
            const PcmCache::Lookup again = cache.acquire(sounds.longWav);
            QVERIFY(again.streamed);
            queue.enqueue(sounds.longWav, again.buffer, true);
            unplayed = again.buffer;
        }
        QCOMPARE(queue.jobCount(), 1);
        VANTRELO_TRY_COMPARE(queue.jobCount(), 0);
        QVERIFY(unplayed.expired());
    }

    // The clock that stands in for a device counts frames from its start;
    // a run of days must not overflow on the way.
    void clockFramesForElapsedTime_data()
    {
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<qint64>("frames");
        QTest::newRow("nothing yet") << qint64(0) << 48000 << qint64(0);
        QTest::newRow("10 ms") << qint64(10'000'000) << 48000 << qint64(480);
        QTest::newRow("just under a frame") << qint64(20'833) << 48000 << qint64(0);
        QTest::newRow("one frame") << qint64(20'834) << 48000 << qint64(1);
        QTest::newRow("three days at 48 kHz") << qint64(3) * 86400 * 1'000'000'000 << 48000
                                              << qint64(3) * 86400 * 48000;
        QTest::newRow("a year at 192 kHz, plus 1 ms")
            << qint64(365) * 86400 * 1'000'000'000 + 1'000'000 << 192000
            << qint64(365) * 86400 * 192000 + 192;
    }
    void clockFramesForElapsedTime()
    {
        QFETCH(qint64, nanoseconds);
        QFETCH(int, sampleRate);
        QFETCH(qint64, frames);
        QCOMPARE(framesForElapsed(nanoseconds, sampleRate), frames);
    }

    void firstFramesAreReported()
    {
        AudioEngine engine;
        std::atomic<quint64> reported{0};
        engine.setStartObserver([&reported](quint64 voice) { reported = voice; });
        const quint64 voice = engine.play(sounds.shortWav, 1.0f);
        VANTRELO_TRY_COMPARE(reported.load(), voice);
        engine.setStartObserver({});
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "tst_audioengine.moc"
