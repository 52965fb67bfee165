// Records what leaves the default PipeWire output, at its monitor, until
// SIGTERM or SIGINT (or the seconds given run out), then writes one line per
// millisecond of sound: the CLOCK_MONOTONIC time of its first frame in ns,
// its loudness (RMS of the left channel) and its zero crossings, which tell
// a low tone from a high one.
//   monitorrecord <longest seconds> <output file>
#include "monitorrecorder.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pthread.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <longest seconds> <output file>\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    // Blocked before PipeWire's threads start, so that they inherit the mask
    // and the signal waits for sigtimedwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    MonitorRecorder recorder(seconds + 5);
    if (!recorder.start(QStringLiteral("2048/48000"))) {
        std::fprintf(stderr, "no PipeWire server to record from\n");
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    const timespec longest{seconds, 0};
    sigtimedwait(&stopSignals, nullptr, &longest);
    recorder.stop();

    FILE* out = std::fopen(argv[2], "w");
    if (!out)
        return 1;
    timespec realtime, monotonic;
    clock_gettime(CLOCK_REALTIME, &realtime);
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    std::fprintf(out, "# clocks %lld %lld\n", realtime.tv_sec * 1000000000LL + realtime.tv_nsec,
                 monotonic.tv_sec * 1000000000LL + monotonic.tv_nsec);
    constexpr qint64 Block = MonitorRecorder::SampleRate / 1000;
    const std::vector<float>& samples = recorder.samples();
    for (qint64 first = 0; first + Block <= recorder.frames(); first += Block) {
        double energy = 0;
        int crossings = 0;
        for (qint64 i = first; i < first + Block; ++i) {
            energy += double(samples[size_t(i)]) * samples[size_t(i)];
            if (i > 0 && (samples[size_t(i)] >= 0) != (samples[size_t(i - 1)] >= 0))
                ++crossings;
        }
        std::fprintf(out, "%lld %.4f %d\n", static_cast<long long>(recorder.frameTimeNs(first)),
                     std::sqrt(energy / Block), crossings);
    }
    std::fclose(out);
    return 0;
}
