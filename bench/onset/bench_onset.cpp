// Sound onset at the output: the time from playSample to the moment the
// sound leaves the audio output, as an operator hears it. A PipeWire capture
// of the output's monitor records the run with the time of each graph cycle;
// each trigger is matched with the tone's first sample in the recording, and
// every tone is checked whole (first sample, no hole, full length). Beside it
// the time until the first frames are handed to the output. 40 triggers 600
// ms apart (plus 0-40 ms), once with nothing else playing and once with 23
// quiet sounds running. Run it on the private PipeWire dummy output:
//   bash bench/run-onset.sh [--quantum 1024] ./build/bench/onset/bench_onset
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <ctime>

#include "audio/pcmcache.h"
#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "monitorrecorder.h"
#include "onsetanalysis.h"
#include "testmedia.h"

namespace {

constexpr double ToneMs = 150;
constexpr int SpacingMs = 600;
constexpr int RecordSeconds = 150;

qint64 nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Runs the event loop until the monotonic time `ns`.
void waitUntil(qint64 ns)
{
    while (true) {
        const qint64 left = ns - nowNs();
        if (left <= 0)
            return;
        if (left > 2'000'000) {
            QEventLoop loop;
            QTimer::singleShot(int((left - 1'000'000) / 1'000'000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QCoreApplication::processEvents();  // the last ms: spin
        }
    }
}

// The test tone (a cosine at 0.9 of full scale from its first sample, so
// that its start is plain in the recording) and the quiet background.
bool makeSound(const QString& path, const QString& expression, double seconds)
{
    return TestMedia::runFfmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("aevalsrc=%1|%1:s=48000:d=%2").arg(expression).arg(seconds),
                                 QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
}

SampleData sound(const QString& path, double volume)
{
    SampleData sample;
    sample.path = path;
    sample.volume = volume;
    return sample;
}

bool decoded(AudioEngine& engine, const QString& path)
{
    const auto buffer = engine.pcmCache().acquire(path).buffer;
    return buffer->state() == PcmBuffer::State::Complete && buffer->frames() > 0;
}

struct Condition {
    int others = 0;
    QList<qint64> triggers;
    QList<double> handedOver;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("triggers"), QStringLiteral("Triggers per condition."), QStringLiteral("n"),
                       QStringLiteral("40")});
    options.process(app);
    const int triggers = qMax(1, options.value(QStringLiteral("triggers")).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir media;
    const QString beep = media.filePath(QStringLiteral("beep.wav"));
    const QString quiet = media.filePath(QStringLiteral("quiet.wav"));
    if (!makeSound(beep, QStringLiteral("0.9*cos(2*PI*1000*t)"), ToneMs / 1000)
        || !makeSound(quiet, QStringLiteral("0.05*sin(2*PI*440*t)"), 60)) {
        err << "ffmpeg could not make the test sounds\n";
        return 1;
    }

    MonitorRecorder recorder(RecordSeconds);
    if (!recorder.start(QStringLiteral("2048/48000"))) {
        err << "no PipeWire server to record from: run me through bench/run-onset.sh\n";
        return 1;
    }

    QTemporaryDir data;
    SamplerBackend backend(data.path(), nullptr);
    backend.samplesModel()->reset({sound(beep, 1.0), sound(quiet, 0.05)});
    playbackOf(backend).preloadSamples(*backend.samplesModel());
    AudioEngine& engine = playbackOf(backend).engine();
    std::atomic<qint64> firstFramesAt{0};
    engine.setStartObserver([&firstFramesAt](quint64) {
        qint64 none = 0;
        firstFramesAt.compare_exchange_strong(none, nowNs());
    });

    const qint64 giveUp = nowNs() + 20'000'000'000LL;
    while (!(engine.isOnDevice() && decoded(engine, beep) && decoded(engine, quiet))) {
        if (nowNs() > giveUp) {
            err << "the output never reached the device, or the sounds were not decoded\n";
            return 1;
        }
        waitUntil(nowNs() + 10'000'000);
    }
    waitUntil(nowNs() + 1'500'000'000LL);

    QRandomGenerator jitter(4711);
    QList<Condition> conditions{{0, {}, {}}, {23, {}, {}}};
    for (Condition& condition : conditions) {
        for (int i = 0; i < condition.others; ++i) {
            backend.playSample(1);
            waitUntil(nowNs() + 13'000'000);  // not in phase
        }
        waitUntil(nowNs() + 2'000'000'000LL);
        const qint64 start = nowNs() + 200'000'000;
        for (int i = 0; i < triggers; ++i) {
            const qint64 at = start + qint64(i) * SpacingMs * 1'000'000 + qint64(jitter.bounded(40'000)) * 1000;
            waitUntil(at);
            firstFramesAt = 0;
            const qint64 trigger = nowNs();
            backend.playSample(0);
            condition.triggers.append(trigger);
            waitUntil(trigger + 400'000'000);
            if (firstFramesAt.load() != 0)
                condition.handedOver.append(double(firstFramesAt.load() - trigger) / 1e6);
        }
        waitUntil(nowNs() + 600'000'000);
        backend.stopAllSamples();
    }
    const qint64 queueUs = engine.outputQueueMicroseconds();
    const int underruns = engine.outputUnderruns();
    engine.setStartObserver({});
    recorder.stop();

    const QList<OnsetAnalysis::Tone> tones
        = OnsetAnalysis::findTones(recorder.samples(), recorder.frames(), MonitorRecorder::SampleRate);
    out << "graph period " << recorder.lastPeriod() << " frames at " << MonitorRecorder::SampleRate
        << " Hz; output queue at the end " << queueUs / 1000.0 << " ms after " << underruns << " underruns\n";
    for (const Condition& condition : conditions) {
        const QList<OnsetAnalysis::Onset> onsets = OnsetAnalysis::matchTriggers(
            condition.triggers, tones, MonitorRecorder::SampleRate, ToneMs,
            [&recorder](qint64 frame) { return recorder.frameTimeNs(frame); });
        QList<double> latencies;
        int intact = 0;
        QString damaged;
        for (qsizetype i = 0; i < onsets.size(); ++i) {
            const OnsetAnalysis::Onset& onset = onsets[i];
            if (onset.heard)
                latencies.append(onset.latencyMs);
            intact += onset.intact;
            if (!onset.heard)
                damaged += QStringLiteral("\n    trigger %1: not heard").arg(i + 1);
            else if (!onset.intact)
                damaged += QStringLiteral("\n    trigger %1:%2").arg(i + 1).arg(onset.damage);
        }
        out << "with " << condition.others << " other sounds running, " << triggers << " triggers:\n"
            << "  playSample to the sound at the output: " << OnsetAnalysis::figures(latencies) << "; heard "
            << latencies.size() << "/" << triggers << ", intact " << intact << "/" << triggers << damaged << "\n"
            << "  playSample to first frames handed to the output: " << OnsetAnalysis::figures(condition.handedOver)
            << "\n";
    }
    return 0;
}
