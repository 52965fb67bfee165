/*
 * Records what the default output plays through MonitorRecorder and measures how much of a span of
 * monotonic milliseconds had sound in it. start builds the recorder, and stop ends it but keeps
 * it. heard walks the recorded samples in 10 ms windows, compares each window's RMS to a fixed
 * threshold, and gathers the quiet runs between loud windows.
 */
#include "heardsound.h"

#include <QVariantList>

#include <cmath>
#include <ctime>

#include "monitorrecorder.h"

HeardSound::HeardSound(QObject* parent)
    : QObject(parent)
{
}

HeardSound::~HeardSound() = default;

bool HeardSound::start(int seconds)
{
    // Assigning a new recorder destroys any earlier one, so each start replaces the previous
    // recording.
    m_recorder = std::make_unique<MonitorRecorder>(seconds);
    // The players' own period rules once they play.
    return m_recorder->start(QStringLiteral("2048/48000"));
}

void HeardSound::stop()
{
    // The recorder is kept after stopping so heard can still read it; before any start this does
    // nothing.
    if (m_recorder)
        m_recorder->stop();
}

double HeardSound::now() const
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

QVariantMap HeardSound::heard(double fromMs, double toMs) const
{
    // Frames per 10 ms window; at 48000 frames a second this is 480.
    constexpr int Step = MonitorRecorder::SampleRate / 100;
    constexpr double Threshold = 0.02;  // RMS, of full scale
    double heardMs = 0, recordedMs = 0, longest = 0;
    double silenceFrom = -1, lastAt = fromMs;
    QVariantList silences;
    const auto endSilence = [&](double at) {
        if (silenceFrom < 0)
            return;
        const double length = at - silenceFrom;
        longest = std::max(longest, length);
        if (length > 50)
            silences << QVariantMap{{QStringLiteral("at"), silenceFrom}, {QStringLiteral("ms"), length}};
        silenceFrom = -1;
    };
    if (m_recorder) {
        const std::vector<float>& samples = m_recorder->samples();
        const qint64 frames = m_recorder->frames();
        // A trailing window with fewer than Step frames is never read.
        for (qint64 first = 0; first + Step <= frames; first += Step) {
            const double at = double(m_recorder->frameTimeNs(first)) / 1e6;
            if (at < fromMs || at >= toMs)
                continue;
            double sum = 0;
            for (qint64 i = first; i < first + Step; ++i)
                sum += double(samples[size_t(i)]) * samples[size_t(i)];
            recordedMs += 10;
            lastAt = at;
            if (std::sqrt(sum / Step) > Threshold) {
                heardMs += 10;
                endSilence(at);
            } else if (silenceFrom < 0) {
                silenceFrom = at;
            }
        }
        // Closes a silence still open at the end of the last window read; with no window in range,
        // nothing is open.
        endSilence(lastAt + 10);
    }
    return {{QStringLiteral("heardMs"), heardMs},
            {QStringLiteral("recordedMs"), recordedMs},
            {QStringLiteral("longestSilenceMs"), longest},
            {QStringLiteral("silences"), silences}};
}
