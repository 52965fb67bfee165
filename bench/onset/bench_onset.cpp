// Sound onset at the output: the time from a trigger to the moment the
// sound leaves the audio output, as an operator hears it. A PipeWire capture
// of the output's monitor records the run with the time of each graph cycle;
// each trigger is matched with the tone's first sample in the recording, and
// every tone is checked whole (first sample, no hole, full length).
//
// One run, on one server, in turn: the onset kit's reference player (one
// pull-mode Qt sink), the project's playSample with nothing else playing and
// with 23 quiet sounds running, and the reference again. 40 triggers 600 ms
// apart (plus 0-40 ms) each. Optionally on a busy machine (--load: two busy
// loops per core) and beside a stage clip with sound (--clip: the stage's
// clip player, its sound a voice of the same engine). Run it on the private
// PipeWire dummy output:
//   bash bench/run-onset.sh [--quantum 1024] ./build/bench/onset/bench_onset [--load] [--clip] [--portable]
#include <QCommandLineParser>
#include <QtEndian>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <functional>

#include "audio/pcmcache.h"
#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "cpuload.h"
#include "monitorrecorder.h"
#include "onsetanalysis.h"
#include "referenceplayer.h"
#include "stageclip.h"
#include "steadyclock.h"
#include "testmedia.h"

namespace {

constexpr double ToneMs = 150;
constexpr int SpacingMs = 600;

// Runs the event loop until the steady clock reads `ns`.
void waitUntil(qint64 ns)
{
    while (true) {
        const qint64 left = ns - steadyNowNs();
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

bool waitFor(const std::function<bool()>& condition, int seconds)
{
    const qint64 giveUp = steadyNowNs() + seconds * 1'000'000'000LL;
    while (!condition()) {
        if (steadyNowNs() > giveUp)
            return false;
        waitUntil(steadyNowNs() + 10'000'000);
    }
    return true;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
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

// A 720p clip with a quiet tone for sound, as a stage clip.
bool makeClip(const QString& path)
{
    return TestMedia::runFfmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=1280x720:rate=30:duration=20"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=300:sample_rate=48000:duration=20"),
                                 QStringLiteral("-af"), QStringLiteral("volume=0.03"),
                                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path});
}

QByteArray wavData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    for (qsizetype at = 12; at + 8 <= all.size();) {
        const QByteArray id = all.mid(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(all.constData() + at + 4);
        if (id == "data")
            return all.mid(at + 8, qsizetype(length));
        at += 8 + qsizetype(length) + (length & 1);
    }
    return {};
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

// One player's turn: its triggers, and what its output reported meanwhile.
struct Phase {
    QString label;
    std::function<void()> fire;
    std::function<void()> before;  // starts the background, when any
    std::function<void()> after;
    std::function<int()> underruns;
    std::function<int()> losses;
    QList<qint64> triggers;
    QList<double> handedOver;
    QList<double> returned;  // the trigger call's own time
    int underrunCount = 0;
    int lossCount = 0;
    QString load;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("triggers"), QStringLiteral("Triggers per player."), QStringLiteral("n"),
                       QStringLiteral("40")});
    options.addOption({QStringLiteral("load"), QStringLiteral("Two busy loops per core during the run.")});
    options.addOption({QStringLiteral("clip"), QStringLiteral("A stage clip with sound plays during the run.")});
    options.addOption({QStringLiteral("portable"),
                       QStringLiteral("The project finds no PipeWire socket and plays through the portable output, as on a "
                                      "machine with a PulseAudio server only (the recorder still records).")});
    options.process(app);
    const int triggers = qMax(1, options.value(QStringLiteral("triggers")).toInt());
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir media;
    const QString beep = media.filePath(QStringLiteral("beep.wav"));
    const QString quiet = media.filePath(QStringLiteral("quiet.wav"));
    const QString clipPath = media.filePath(QStringLiteral("clip.mp4"));
    if (!makeSound(beep, QStringLiteral("0.9*cos(2*PI*1000*t)"), ToneMs / 1000)
        || !makeSound(quiet, QStringLiteral("0.05*sin(2*PI*440*t)"), 60)
        || (options.isSet(QStringLiteral("clip")) && !makeClip(clipPath))) {
        err << "ffmpeg could not make the test media\n";
        return 1;
    }

    const int phaseSeconds = triggers * SpacingMs / 1000 + 5;
    MonitorRecorder recorder(4 * phaseSeconds + 30);
    if (!recorder.start(QStringLiteral("2048/48000"))) {
        err << "no PipeWire server to record from: run me through bench/run-onset.sh\n";
        return 1;
    }

    // The recorder is connected already; the engine looks for the socket on
    // its own thread as it starts, and is on its device before it is put back.
    const QByteArray remote = qgetenv("PIPEWIRE_REMOTE");
    if (options.isSet(QStringLiteral("portable")))
        qputenv("PIPEWIRE_REMOTE", "/nonexistent/vantrelo-portable-route");
    QTemporaryDir data;
    SamplerBackend backend(data.path(), nullptr);
    backend.samplesModel()->reset({sound(beep, 1.0), sound(quiet, 0.05)});
    playbackOf(backend).preloadSamples(*backend.samplesModel());
    AudioEngine& engine = playbackOf(backend).engine();
    std::atomic<qint64> firstFramesAt{0};
    engine.setStartObserver([&firstFramesAt](quint64) {
        qint64 none = 0;
        firstFramesAt.compare_exchange_strong(none, steadyNowNs());
    });
    int losses = 0;
    QObject::connect(&engine, &AudioEngine::outputLost, &engine, [&losses] { ++losses; });
    if (!waitFor([&] { return engine.isOnDevice() && decoded(engine, beep) && decoded(engine, quiet); }, 20)) {
        err << "the output never reached the device, or the sounds were not decoded\n";
        return 1;
    }
    if (remote.isEmpty())
        qunsetenv("PIPEWIRE_REMOTE");
    else
        qputenv("PIPEWIRE_REMOTE", remote);

    ReferencePlayer reference(wavData(beep));
    if (!reference.start()) {
        err << "the reference player could not open the device\n";
        return 1;
    }

    std::unique_ptr<StageClip> clip;
    if (options.isSet(QStringLiteral("clip"))) {
        clip = std::make_unique<StageClip>(clipPath, backend.clipSoundPointer());
        clip->play();
        if (!waitFor([&] { return clip->isPlaying() && clip->framesShown() > 10; }, 20)) {
            err << "the stage clip did not play: " << clip->error() << "\n";
            return 1;
        }
    }
    CpuLoad load;
    if (options.isSet(QStringLiteral("load")))
        load.start();
    waitUntil(steadyNowNs() + 3'000'000'000LL);

    const auto referencePhase = [&](const QString& label) {
        Phase phase;
        phase.label = label;
        phase.fire = [&reference] { reference.trigger(); };
        phase.underruns = [&reference] { return reference.underruns(); };
        phase.losses = [&reference] { return reference.failed() ? 1 : 0; };
        return phase;
    };
    const auto projectPhase = [&](const QString& label, int others) {
        Phase phase;
        phase.label = label;
        phase.fire = [&backend] { backend.playSample(0); };
        phase.before = [&backend, others] {
            for (int i = 0; i < others; ++i) {
                backend.playSample(1);
                waitUntil(steadyNowNs() + 13'000'000);  // not in phase
            }
        };
        phase.after = [&backend] { backend.stopAllSamples(); };
        phase.underruns = [&engine] { return engine.outputUnderruns(); };
        phase.losses = [&losses] { return losses; };
        return phase;
    };
    QList<Phase> phases{referencePhase(QStringLiteral("reference")), projectPhase(QStringLiteral("project"), 0),
                        projectPhase(QStringLiteral("project, 23 sounds"), 23),
                        referencePhase(QStringLiteral("reference again"))};

    QRandomGenerator jitter(4711);
    for (Phase& phase : phases) {
        if (phase.before)
            phase.before();
        waitUntil(steadyNowNs() + 2'000'000'000LL);
        const int underrunsBefore = phase.underruns();
        const int lossesBefore = phase.losses();
        const qint64 start = steadyNowNs() + 200'000'000;
        for (int i = 0; i < triggers; ++i) {
            const qint64 at = start + qint64(i) * SpacingMs * 1'000'000 + qint64(jitter.bounded(40'000)) * 1000;
            waitUntil(at);
            firstFramesAt = 0;
            const qint64 trigger = steadyNowNs();
            phase.fire();
            phase.returned.append(double(steadyNowNs() - trigger) / 1e6);
            phase.triggers.append(trigger);
            waitUntil(trigger + 400'000'000);
            if (firstFramesAt.load() != 0)
                phase.handedOver.append(double(firstFramesAt.load() - trigger) / 1e6);
        }
        waitUntil(steadyNowNs() + 600'000'000);
        phase.underrunCount = phase.underruns() - underrunsBefore;
        phase.lossCount = phase.losses() - lossesBefore;
        phase.load = loadAverage();
        if (phase.after)
            phase.after();
    }
    const qint64 outputDelayUs = engine.outputDelayMicroseconds();
    const int busyLoops = load.loops();
    const bool clipPlayed = clip != nullptr;
    engine.setStartObserver({});
    load.stop();
    recorder.stop();
    clip.reset();
    reference.stop();

    const QList<OnsetAnalysis::Tone> tones
        = OnsetAnalysis::findTones(recorder.samples(), recorder.frames(), MonitorRecorder::SampleRate);
    out << "graph period " << recorder.lastPeriod() << " frames at " << MonitorRecorder::SampleRate << " Hz; "
        << (busyLoops ? QStringLiteral("%1 busy loops").arg(busyLoops) : QStringLiteral("no busy loops"))
        << "; " << (clipPlayed ? "a stage clip with sound playing" : "no stage clip")
        << "; the project's output delay at the end " << outputDelayUs / 1000.0 << " ms ("
        << (engine.isOnDevice() ? "on the device" : "not on the device") << ")\n";
    for (const Phase& phase : phases) {
        const QList<OnsetAnalysis::Onset> onsets = OnsetAnalysis::matchTriggers(
            phase.triggers, tones, MonitorRecorder::SampleRate, ToneMs,
            [&recorder](qint64 frame) { return recorder.frameTimeNs(frame); });
        QList<double> latencies;
        int damagedCount = 0;
        QString damaged;
        for (qsizetype i = 0; i < onsets.size(); ++i) {
            const OnsetAnalysis::Onset& onset = onsets[i];
            if (onset.heard)
                latencies.append(onset.latencyMs);
            if (!onset.heard)
                damaged += QStringLiteral("\n    trigger %1: not heard").arg(i + 1);
            else if (!onset.intact)
                damaged += QStringLiteral("\n    trigger %1:%2").arg(i + 1).arg(onset.damage);
            damagedCount += onset.heard && !onset.intact;
        }
        out << phase.label << " (load average " << phase.load << "): " << OnsetAnalysis::figures(latencies)
            << "; heard " << latencies.size() << "/" << triggers << ", damaged " << damagedCount << "; underruns "
            << phase.underrunCount << ", output losses " << phase.lossCount << damaged << "\n";
        if (!phase.handedOver.isEmpty())
            out << "  trigger to first frames handed to the output: " << OnsetAnalysis::figures(phase.handedOver)
                << "; inside the trigger call: " << OnsetAnalysis::figures(phase.returned) << "\n";
    }
    return 0;
}
