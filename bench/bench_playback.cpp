// Sample start latency: over 200 triggers with every file already decoded,
// the time from playSample to the moment the sound's first frames are handed
// to the output, and the time playSample itself takes on the GUI thread;
// once with nothing else playing and once with 23 sounds running. Prints
// milliseconds. Run it under the private PipeWire server for figures of a
// real output: bash tests/audio/run-with-pipewire.sh ./build/bench/bench_playback
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <atomic>

#include "backend/samplerbackend.h"
#include "backendprobe.h"
#include "benchfigures.h"
#include "steadyclock.h"
#include "testmedia.h"

namespace {

constexpr int Triggers = 200;

SampleData sound(const QString& path)
{
    SampleData sample;
    sample.path = path;
    return sample;
}

// Waits, with the event loop running, until `done` or `ms` have passed.
template <typename Done>
bool waitFor(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir media;
    const QString trigger = TestMedia::makeTone(media.path(), QStringLiteral("trigger.wav"), 0.2, 48000);
    const QString bed = TestMedia::makeTone(media.path(), QStringLiteral("bed.wav"), 60.0, 22050);
    if (trigger.isEmpty() || bed.isEmpty()) {
        QTextStream(stderr) << "ffmpeg could not make the test sounds\n";
        return 1;
    }

    QTemporaryDir data;
    SamplerBackend backend(data.path(), nullptr);
    backend.samplesModel()->reset({sound(trigger), sound(bed)});
    AudioEngine& engine = playbackOf(backend).engine();

    std::atomic<qint64> firstFramesAt{0};
    engine.setStartObserver([&firstFramesAt](quint64) { firstFramesAt = steadyNowNs(); });

    // Warm: both files decoded, the output running.
    backend.playSample(0);
    backend.playSample(1);
    waitFor([&] { return !backend.samplesModel()->at(0)->isPlaying; }, 5000);
    backend.stopAllSamples();
    QThread::msleep(300);

    const QAudioFormat format = engine.outputFormat();
    out << "output: " << (engine.isOnDevice() ? "default device" : "no device (clock)") << ", "
        << format.sampleRate() << " Hz, " << format.channelCount() << " channels, "
        << (format.sampleFormat() == QAudioFormat::Float ? "float" : "16-bit") << "\n";

    for (int others : {0, 23}) {
        for (int i = 0; i < others; ++i)
            backend.playSample(1);
        QThread::msleep(200);
        QCoreApplication::processEvents();

        QList<double> toOutput;
        QList<double> onGuiThread;
        for (int i = 0; i < Triggers; ++i) {
            firstFramesAt = 0;
            const qint64 start = steadyNowNs();
            backend.playSample(0);
            const qint64 returned = steadyNowNs();
            if (!waitFor([&] { return firstFramesAt.load() != 0; }, 2000)) {
                QTextStream(stderr) << "a trigger never reached the output\n";
                return 1;
            }
            toOutput.append((firstFramesAt.load() - start) / 1e6);
            onGuiThread.append((returned - start) / 1e6);
            backend.stopSample(0);
            // Triggers land anywhere within the output's period.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(40));
            QCoreApplication::processEvents();
        }
        out << "with " << others << " other sounds running, " << Triggers << " triggers:\n"
            << "  playSample to first frames handed to the output: " << benchFigures(toOutput, 3) << "\n"
            << "  playSample on the GUI thread: " << benchFigures(onGuiThread, 3) << "\n";
        backend.stopAllSamples();
    }
    engine.setStartObserver({});
    return 0;
}
