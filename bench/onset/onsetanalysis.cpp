/*
 * Turns a recording of the output into tones, and each trigger into an onset verdict. findTones
 * scans the samples once and groups loud samples into tones split by long quiet. matchTriggers
 * maps each tone's first frame onto the trigger clock and takes the first tone in each trigger's
 * window. figures sorts a list of values into a one-line summary.
 */
#include "onsetanalysis.h"

#include <algorithm>
#include <cmath>

namespace OnsetAnalysis {

namespace {

constexpr float Loud = 0.3f;
// The tone starts at 0.9 of full scale from its first sample: a whole start
// leaps at least this far from the sample before it, whatever quiet sounds
// run beneath it (23 of them add up to about 0.06).
constexpr float ToneStep = 0.82f;
constexpr double GapMs = 30;
constexpr double HoleMs = 2;
constexpr double EarlyMs = 5;  // clock mapping's tolerance before a trigger

} // namespace

QList<Tone> findTones(const std::vector<float>& samples, qint64 count, int sampleRate)
{
    // At 48000 Hz the gap is 1440 frames and the hole 96; a loud sample more than 1440 frames
    // after the previous loud one starts a new tone.
    const qint64 gap = qint64(GapMs * sampleRate / 1000);
    const qint64 hole = qint64(HoleMs * sampleRate / 1000);
    QList<Tone> tones;
    qint64 last = -1;
    for (qint64 i = 0; i < count; ++i) {
        if (std::fabs(samples[size_t(i)]) <= Loud)
            continue;
        if (tones.isEmpty() || i - last > gap) {
            Tone tone;
            tone.firstFrame = tone.lastFrame = i;
            const float before = i == 0 ? 0.0f : samples[size_t(i - 1)];
            // The jump is signed, so a start on a negative sample, or one that rises over several
            // samples, is not clean; the first sample of the recording is compared with silence.
            tone.cleanStart = samples[size_t(i)] - before >= ToneStep;
            tones.append(tone);
        } else if (i - last > hole) {
            // Quiet longer than the hole but no longer than the gap stays inside the tone and
            // counts as one hole, e.g. 200 quiet frames at 48 kHz.
            ++tones.last().holes;
        }
        tones.last().lastFrame = i;
        last = i;
    }
    return tones;
}

QList<Onset> matchTriggers(const QList<qint64>& triggers, const QList<Tone>& tones, int sampleRate,
                           double toneMs, const std::function<qint64(qint64)>& frameTimeNs)
{
    QList<Onset> onsets;
    for (qsizetype i = 0; i < triggers.size(); ++i) {
        const qint64 from = triggers[i] - qint64(EarlyMs * 1e6);
        // Each window runs from 5 ms before the trigger up to the next trigger, and the last
        // trigger gets one second; tones outside it are skipped, so the first tone inside wins.
        const qint64 until = i + 1 < triggers.size() ? triggers[i + 1] : triggers[i] + 1'000'000'000LL;
        Onset onset;
        for (const Tone& tone : tones) {
            const qint64 at = frameTimeNs(tone.firstFrame);
            if (at < from || at >= until)
                continue;
            const double lengthMs = double(tone.lastFrame - tone.firstFrame + 1) * 1000 / sampleRate;
            onset.heard = true;
            onset.latencyMs = double(at - triggers[i]) / 1e6;
            // Full length means within 1 ms of toneMs: for 150 ms at 48 kHz, at least 7152 frames.
            onset.intact = tone.cleanStart && tone.holes == 0 && lengthMs >= toneMs - 1;
            if (!tone.cleanStart)
                onset.damage += QStringLiteral(" late start");
            if (tone.holes > 0)
                onset.damage += QStringLiteral(" %1 holes").arg(tone.holes);
            if (lengthMs < toneMs - 1)
                onset.damage += QStringLiteral(" %1 ms long").arg(lengthMs, 0, 'f', 1);
            break;
        }
        // A trigger with no tone in its window still gets an Onset, unheard with zero latency, so
        // onsets line up one to one with triggers.
        onsets.append(onset);
    }
    return onsets;
}

QString figures(QList<double> values)
{
    if (values.isEmpty())
        return QStringLiteral("no values");
    std::sort(values.begin(), values.end());
    // The value at or below which p of them lie.
    const auto at = [&values](double p) {
        // Nearest rank: with 10 values, p95 is ceil(9.5) - 1 = index 9, the largest; the bounds
        // keep a tiny p inside the list.
        return values.at(qBound<qsizetype>(0, qsizetype(std::ceil(p * double(values.size()))) - 1, values.size() - 1));
    };
    const qsizetype n = values.size();
    // An even count averages the two middle values, e.g. indexes 1 and 2 of 4.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms")
        .arg(median, 0, 'f', 1)
        .arg(at(0.95), 0, 'f', 1)
        .arg(values.last(), 0, 'f', 1);
}

} // namespace OnsetAnalysis
