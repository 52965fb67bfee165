// The voice table between the engine and its output, driven by hand: the
// test thread is both the owner and the renderer.
#include <QTest>

#include <limits>

#include <cstdlib>

#include "audio/voicetable.h"
#include "testmedia.h"

// Every allocation and release of the process passes here, so that a test
// can tell whether the renderer allocated or freed anything.
namespace {

// A looping voice's next pass, not published at all.
constexpr int NotPublished = std::numeric_limits<int>::min();
thread_local bool counting = false;
thread_local int allocations = 0;
thread_local int releases = 0;
} // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size)
{
    allocations += counting;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    allocations += counting;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    allocations += counting;
    return __libc_realloc(pointer, size);
}
void free(void* pointer)
{
    releases += counting && pointer;
    __libc_free(pointer);
}
}

namespace {

// A decoded sound whose frame i holds i + 1 in the left channel and -(i + 1)
// in the right, decoded as far as `frames`.
std::shared_ptr<PcmBuffer> ramp(int frames, bool complete = true, int from = 0)
{
    auto buffer = std::make_shared<PcmBuffer>(2);
    QList<qint16> samples;
    for (int i = from; i < from + frames; ++i)
        samples << qint16(i + 1) << qint16(-(i + 1));
    buffer->append(samples.constData(), frames);
    if (complete)
        buffer->finish();
    return buffer;
}

std::shared_ptr<PcmBuffer> constant(qint16 value, int frames)
{
    auto buffer = std::make_shared<PcmBuffer>(2);
    const QList<qint16> samples(frames * 2, value);
    buffer->append(samples.constData(), frames);
    buffer->finish();
    return buffer;
}

QList<qint16> render(VoiceTable& table, int frames, qint64 heardAtNs = 0)
{
    QList<qint16> out(frames * 2, 99);
    counting = true;
    const bool rendered = table.render(reinterpret_cast<char*>(out.data()), frames, QAudioFormat::Int16, heardAtNs);
    counting = false;
    if (!rendered)
        return {};
    return out;
}

} // namespace

class TestVoiceTable : public QObject {
    Q_OBJECT
private slots:
    void pausedVoiceIsSilentAndKeepsItsPlace()
    {
        VoiceTable table(TestMedia::stereoFormat());
        const quint64 loud = table.add(constant(4000, 10), 1.0f);
        table.add(constant(100, 10), 1.0f);
        table.setPaused(loud, true);
        QCOMPARE(render(table, 4), QList<qint16>(4 * 2, qint16(100)));
        table.setPaused(loud, false);
        QCOMPARE(render(table, 4), QList<qint16>(4 * 2, qint16(4100)));
        QCOMPARE(render(table, 4), (QList<qint16>{4100, 4100, 4100, 4100, 4000, 4000, 4000, 4000}));
    }

    // The end of what is decoded so far: silence after it, and the voice
    // goes on where it stopped once more is decoded.
    void voiceWaitsForItsDecoder()
    {
        VoiceTable table(TestMedia::stereoFormat());
        const std::shared_ptr<PcmBuffer> buffer = ramp(3, false);
        table.add(buffer, 1.0f);
        QCOMPARE(render(table, 5), (QList<qint16>{1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
        const QList<qint16> more{4, -4, 5, -5};
        buffer->append(more.constData(), 2);
        buffer->finish();
        QCOMPARE(render(table, 3), (QList<qint16>{4, -4, 5, -5, 0, 0}));
        QCOMPARE(table.takeEnded().size(), 1);
    }

    // A clip's sound joined mid-clip starts where it is asked to; one that
    // loops goes on from its beginning without a gap until stopped.
    void voiceStartsInsideAndLoops()
    {
        VoiceTable table(TestMedia::stereoFormat());
        table.add(ramp(3), 1.0f, 1);
        QCOMPARE(render(table, 3), (QList<qint16>{2, -2, 3, -3, 0, 0}));
        QCOMPARE(table.takeEnded().size(), 1);
        const quint64 looping = table.add(ramp(3), 1.0f, 2, true);
        QCOMPARE(render(table, 5), (QList<qint16>{3, -3, 1, -1, 2, -2, 3, -3, 1, -1}));
        QCOMPARE(table.takeEnded().size(), 0);
        table.remove(looping);
        QCOMPARE(render(table, 2), QList<qint16>(2 * 2, qint16(0)));
        QCOMPARE(table.count(), 0);
    }

    // A sound longer than one block of memory is read across the blocks.
    void soundPlaysAcrossItsBlocks()
    {
        VoiceTable table(TestMedia::stereoFormat());
        const int frames = int(PcmBuffer::BlockFrames) + 300;
        table.add(ramp(frames), 1.0f);
        QList<qint16> heard;
        for (int i = 0; i < 20; ++i)
            heard += render(table, 512);
        for (int i = 0; i < frames; ++i)
            QCOMPARE(heard[i * 2], qint16(i + 1));  // wraps at 32767 as the ramp does
        QCOMPARE(heard[frames * 2], qint16(0));
    }

    // How each voice leaves the table, as the owner learns it: a voice that
    // ended or failed by itself is told once; a stopped one is not told.
    void voicesLeaveTheTable()
    {
        VoiceTable table(TestMedia::stereoFormat());
        const quint64 ends = table.add(ramp(4), 1.0f);
        auto broken = std::make_shared<PcmBuffer>(2);
        const quint64 fails = table.add(broken, 1.0f);
        const quint64 stopped = table.add(ramp(100), 1.0f);
        table.add(ramp(100), 1.0f);
        QCOMPARE(table.count(), 4);

        broken->fail(QStringLiteral("bad file"));
        table.remove(stopped);
        QCOMPARE(table.count(), 3);
        render(table, 8);
        QCOMPARE(table.count(), 1);
        const QList<VoiceTable::Ended> ended = table.takeEnded();
        QCOMPARE(ended.size(), 2);
        QCOMPARE(ended[0].voice, ends);
        QVERIFY(!ended[0].failed);
        QCOMPARE(ended[1].voice, fails);
        QVERIFY(ended[1].failed);
        QCOMPARE(ended[1].errorText, QStringLiteral("bad file"));
        table.remove(ends);  // already gone: nothing
        render(table, 8);
        QVERIFY(table.takeEnded().isEmpty());
        QVERIFY(!table.isIdle());
    }

    // The renderer never allocates or frees, also when voices start, end,
    // fail or are stopped; a sound whose voice ended is let go by the owner.
    void rendererNeitherAllocatesNorFrees()
    {
        VoiceTable table(TestMedia::stereoFormat());
        bool started = false;
        table.setStartObserver([&started](quint64) { started = true; });
        std::weak_ptr<PcmBuffer> endedSound;
        {
            const std::shared_ptr<PcmBuffer> sound = ramp(600);
            endedSound = sound;
            table.add(sound, 1.0f);
        }
        auto broken = std::make_shared<PcmBuffer>(2);
        table.add(broken, 1.0f);
        const quint64 stopped = table.add(ramp(6000), 0.5f);
        // One that follows a picture which starts again meanwhile.
        auto origin = std::make_shared<VoiceTable::Origin>(0, 1);
        const quint64 anchored = table.addAnchored(ramp(6000), 0.5f, origin, 7);
        for (int i = 0; i < 30; ++i)
            table.add(constant(10, 100 + i * 37), 0.1f);
        render(table, 256);  // each voice's first frames
        allocations = releases = 0;

        broken->fail(QStringLiteral("bad file"));
        table.remove(stopped);
        origin->publish(1'000'000, 2);
        for (int i = 0; i < 10; ++i)
            render(table, 256);
        QCOMPARE(allocations, 0);
        QCOMPARE(releases, 0);
        QVERIFY(started);
        QVERIFY(!endedSound.expired());  // not let go on the renderer

        QCOMPARE(table.takeEnded().size(), 32);
        QVERIFY(endedSound.expired());
        table.remove(anchored);  // the one that never ends by itself
        render(table, 16);
        QVERIFY(table.takeEnded().isEmpty());
        QVERIFY(table.isIdle());
    }

    // More voices than can be mixed at once: the rest are refused and told
    // as failed, not dropped unheard.
    void voiceBeyondTheTableIsRefused()
    {
        VoiceTable table(TestMedia::stereoFormat());
        for (int i = 0; i < VoiceTable::MaxVoices; ++i)
            table.add(ramp(1000), 0.01f);
        const quint64 extra = table.add(ramp(1000), 1.0f);
        render(table, 16);
        const QList<VoiceTable::Ended> ended = table.takeEnded();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0].voice, extra);
        QVERIFY(ended[0].failed);
        QVERIFY(!ended[0].errorText.isEmpty());
        QCOMPARE(table.count(), VoiceTable::MaxVoices);
    }

    // The renderer stalled (no device, a busy server) while the owner went
    // on: every start and stop reaches it later, in order.
    void commandsWaitForAStalledRenderer()
    {
        VoiceTable table(TestMedia::stereoFormat());
        QList<quint64> playing;
        for (int round = 0; round < 3000; ++round) {
            playing << table.add(constant(1, 50), 1.0f);
            if (playing.size() > 20)
                table.remove(playing.takeFirst());
        }
        QCOMPARE(table.count(), 20);
        // The owner takes what ended after each render, as the engine does.
        QList<VoiceTable::Ended> ended;
        for (int i = 0; i < 100 && !table.isIdle(); ++i) {
            render(table, 10);
            ended += table.takeEnded();
        }
        QVERIFY(table.isIdle());
        QCOMPARE(ended.size(), 20);  // the last twenty, each told once
        for (int i = 0; i < 20; ++i)
            QCOMPARE(ended[i].voice, playing[i]);
    }

    // A voice anchored to a picture plays the frame due at the time it is
    // heard: from where the picture is, from its beginning when that is
    // only a little late, silent before the picture's first frame and
    // while there is none; it keeps playing while within the tolerances
    // and is put back once out of them. Frames at 48 kHz: 48 a millisecond.
    void anchoredVoiceFollowsItsPicture_data()
    {
        QTest::addColumn<qint64>("firstOriginMs");   // against the first render's heard time
        QTest::addColumn<qint64>("secondOriginMs");  // against the second render's
        QTest::addColumn<int>("firstFrame");          // first left sample of the second render
        QTest::addColumn<int>("silentFrames");        // before it
        // The first render (10 ms) leaves the voice where it sets it.
        const qint64 none = std::numeric_limits<qint64>::min();
        QTest::newRow("no picture yet: silent") << none << none << 0 << 480;
        QTest::newRow("picture 20 ms in: starts whole") << -20LL << -30LL << 481 << 0;
        QTest::newRow("picture 100 ms in: joins it") << -100LL << -110LL << 5281 << 0;
        QTest::newRow("picture starts 5 ms into the piece") << none << 5LL << 1 << 240;
        QTest::newRow("picture 20 ms late: plays on") << -100LL << -90LL << 5281 << 0;
        QTest::newRow("picture 50 ms late: put back") << -100LL << -60LL << 2881 << 0;
        QTest::newRow("picture 50 ms ahead: plays on") << -100LL << -160LL << 5281 << 0;
        QTest::newRow("picture 80 ms ahead: put forward") << -100LL << -190LL << 9121 << 0;
        QTest::newRow("picture starts again: whole") << -100LL << -10LL << 1 << 0;
        QTest::newRow("picture gone: silent") << -100LL << none << 0 << 480;
        QTest::newRow("past the sound's end: silent") << -100LL << -2000LL << 0 << 480;
    }

    void anchoredVoiceFollowsItsPicture()
    {
        QFETCH(qint64, firstOriginMs);
        QFETCH(qint64, secondOriginMs);
        QFETCH(int, firstFrame);
        QFETCH(int, silentFrames);
        constexpr qint64 Ms = 1'000'000;
        const qint64 first = 1'000'000 * Ms;
        const qint64 second = first + 10 * Ms;
        auto origin = std::make_shared<VoiceTable::Origin>();
        VoiceTable table(TestMedia::stereoFormat());
        table.addAnchored(ramp(24000), 1.0f, origin, 7);
        const auto at = [](qint64 heard, qint64 ms) {
            return ms == PassOrigin::None ? ms : heard + ms * Ms;
        };
        // One pass: the second is a correction of the first.
        origin->publish(at(first, firstOriginMs), 1);
        render(table, 480, first);
        origin->publish(at(second, secondOriginMs), 1);
        const QList<qint16> out = render(table, 480, second);
        QCOMPARE(out.size(), 960);
        for (int i = 0; i < silentFrames; ++i)
            QCOMPARE(out[2 * i], qint16(0));
        if (silentFrames < 480)
            QCOMPARE(out[2 * silentFrames], qint16(firstFrame));
        QCOMPARE(table.takeEnded().size(), 0);  // held, never ended by itself
    }

    // A looping picture's next pass, planned ahead: the voice plays on
    // through the pass before until the new pass's time comes, then begins
    // its sound whole; a correction of the pass (its first picture) moves it
    // only out of the tolerances. A 0.5 s sound, 0.4 s into its pass.
    void plannedPassTakesOverWhenItsTimeComes_data()
    {
        QTest::addColumn<int>("correctionMs");  // of the planned pass, once begun
        QTest::addColumn<int>("firstFrame");    // of the render 10 ms later
        QTest::newRow("confirmed 2 ms late: plays on") << 2 << 481;
        QTest::newRow("100 ms late: put back, silent until then") << 100 << 0;
        QTest::newRow("40 ms early: plays on") << -40 << 481;
        QTest::newRow("100 ms early: put forward") << -100 << 5281;
    }

    void plannedPassTakesOverWhenItsTimeComes()
    {
        QFETCH(int, correctionMs);
        QFETCH(int, firstFrame);
        constexpr qint64 Ms = 1'000'000;
        const qint64 heard = 1'000'000 * Ms;
        auto origin = std::make_shared<VoiceTable::Origin>(heard - 400 * Ms, 1);
        VoiceTable table(TestMedia::stereoFormat());
        table.addAnchored(ramp(24000), 1.0f, origin, 7);
        QCOMPARE(render(table, 480, heard).first(), qint16(19201));
        const qint64 planned = heard + 20 * Ms;
        origin->publish(planned, 2);
        // The pass before plays on until the planned pass's time.
        QCOMPARE(render(table, 480, heard + 10 * Ms).first(), qint16(19681));
        const QList<qint16> due = render(table, 480, planned);
        QCOMPARE(due.mid(0, 4), (QList<qint16>{1, -1, 2, -2}));  // its beginning, whole
        origin->publish(planned + correctionMs * Ms, 2);
        QCOMPARE(render(table, 480, planned + 10 * Ms).first(), qint16(firstFrame));
    }

    // A looping clip's voice tells the origin its length; where the clip's
    // loop is that length, it runs from its end into its beginning sample
    // for sample, whatever pass the clip's clock publishes one sound on
    // (early, late, or not at all), and joins a loop far into it where the
    // sound would be. A 0.5 s sound, 0.45 s into its first pass; pieces of
    // 10 ms across the seam.
    void loopingVoiceIsSeamless_data()
    {
        QTest::addColumn<int>("nextPassMs");  // the next pass's origin against the seam; none: not published
        QTest::newRow("next pass not published") << NotPublished;
        QTest::newRow("next pass on the seam") << 0;
        QTest::newRow("next pass planned 25 ms late") << 25;
        QTest::newRow("next pass planned 20 ms early") << -20;
    }

    void loopingVoiceIsSeamless()
    {
        QFETCH(int, nextPassMs);
        constexpr qint64 Ms = 1'000'000;
        const qint64 heard = 1'000'000 * Ms;
        const qint64 origin0 = heard - 450 * Ms;
        auto origin = std::make_shared<VoiceTable::Origin>(origin0, 1);
        origin->setLoopNs(500 * Ms);
        VoiceTable table(TestMedia::stereoFormat());
        table.addAnchored(ramp(24000), 1.0f, origin, 7, true);
        QList<qint16> out;
        for (int piece = 0; piece < 12; ++piece) {
            if (piece == 3 && nextPassMs != NotPublished)
                origin->publish(origin0 + (500 + nextPassMs) * Ms, 2);
            out << render(table, 480, heard + piece * 10 * Ms);
        }
        QCOMPARE(origin->soundLengthNs(7), 500 * Ms);
        QCOMPARE(origin->soundLengthNs(8), 0);  // told as clip 7's, not another's
        for (int frame = 0; frame < 12 * 480; ++frame) {
            const int expected = (21600 + frame) % 24000 + 1;
            if (out[2 * frame] != expected)
                QFAIL(qPrintable(QStringLiteral("frame %1: %2, not %3").arg(frame).arg(out[2 * frame]).arg(expected)));
        }

        // The output skipped 110 ms just before the seam, the next pass
        // already planned: the voice is put where it is due, not silenced
        // until the pass begins.
        auto skipped = std::make_shared<VoiceTable::Origin>(heard - 380 * Ms, 1);
        skipped->setLoopNs(500 * Ms);
        VoiceTable jumped(TestMedia::stereoFormat());
        jumped.addAnchored(ramp(24000), 1.0f, skipped, 7, true);
        QCOMPARE(render(jumped, 480, heard).first(), qint16(18241));
        skipped->publish(heard - 380 * Ms + 500 * Ms, 2);
        QCOMPARE(render(jumped, 480, heard + 110 * Ms).first(), qint16(23521));

        // Started 2.2 s after the clip's origin: 0.2 s into its fifth pass.
        auto late = std::make_shared<VoiceTable::Origin>(heard - 2200 * Ms, 5);
        late->setLoopNs(500 * Ms);
        VoiceTable joined(TestMedia::stereoFormat());
        joined.addAnchored(ramp(24000), 1.0f, late, 7, true);
        render(joined, 480, heard - 10 * Ms);  // the buffer is whole from here on
        QCOMPARE(render(joined, 480, heard).first(), qint16(9601));
    }

    // A looping voice tells where its own time runs against the origin of
    // the pass it plays, as the clip it is the sound of: started whole 30 ms
    // after its origin, it is 30 ms behind for as long as it keeps its own
    // time; a next pass planned 10 ms after its seam finds it 10 ms ahead.
    void loopingVoiceTellsWhereItPlays()
    {
        constexpr qint64 Ms = 1'000'000;
        const qint64 heard = 1'000'000 * Ms;
        auto origin = std::make_shared<VoiceTable::Origin>(heard - 30 * Ms, 1);
        origin->setLoopNs(500 * Ms);
        VoiceTable table(TestMedia::stereoFormat());
        table.addAnchored(ramp(24000), 1.0f, origin, 7, true);
        QCOMPARE(render(table, 480, heard).first(), qint16(1));  // whole, late
        QCOMPARE(origin->soundLeadNs(7, 1), -30 * Ms);
        render(table, 480, heard + 10 * Ms);
        QCOMPARE(origin->soundLeadNs(7, 1), -30 * Ms);
        QCOMPARE(origin->soundLeadNs(8, 1), 0);  // another clip's
        origin->publish(heard + 510 * Ms, 2);
        QCOMPARE(render(table, 480, heard + 20 * Ms).first(), qint16(961));  // plays on
        QCOMPARE(origin->soundLeadNs(7, 2), 10 * Ms);
        QCOMPARE(origin->soundLeadNs(7, 1), 0);  // told for the pass it plays now
    }

    // A clip whose loop is longer than its sound (a short sound track): the
    // voice plays its sound once a pass, silent past its end, and begins
    // again with the next pass.
    void soundShorterThanItsLoopPlaysOnceAPass()
    {
        constexpr qint64 Ms = 1'000'000;
        const qint64 heard = 1'000'000 * Ms;
        auto origin = std::make_shared<VoiceTable::Origin>(heard - 490 * Ms, 1);
        origin->setLoopNs(800 * Ms);
        VoiceTable table(TestMedia::stereoFormat());
        table.addAnchored(ramp(24000), 1.0f, origin, 7, true);
        const QList<qint16> end = render(table, 960, heard);
        QCOMPARE(end[0], qint16(23521));
        QCOMPARE(end[2 * 479], qint16(24000));
        QCOMPARE(end[2 * 480], qint16(0));  // silent past its end
        QCOMPARE(origin->soundLengthNs(7), 500 * Ms);
        origin->publish(heard - 490 * Ms + 800 * Ms, 2);
        QCOMPARE(render(table, 480, heard + 290 * Ms).first(), qint16(0));
        QCOMPARE(render(table, 480, heard + 310 * Ms).first(), qint16(1));
    }

    // Two outputs handing over: only one renders at a time.
    void oneRendererAtATime()
    {
        VoiceTable table(TestMedia::stereoFormat());
        table.add(constant(7, 100), 1.0f);
        QList<qint16> inner;
        table.setStartObserver([&table, &inner](quint64) { inner = render(table, 4); });
        QCOMPARE(render(table, 4), QList<qint16>(4 * 2, qint16(7)));
        QVERIFY(inner.isEmpty());  // refused while the first rendered
    }
};

QTEST_APPLESS_MAIN(TestVoiceTable)
#include "tst_voicetable.moc"
