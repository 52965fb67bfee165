#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Finds the test tone in a recording of the output and judges each onset: a
// tone is a run of samples above 0.3 of full scale, ended by 30 ms of quiet;
// a quiet run of over 2 ms inside it is a hole. The tone played is a cosine
// at 0.9 of full scale from its first sample, 150 ms long.
namespace OnsetAnalysis {

struct Tone {
    qint64 firstFrame = 0;
    qint64 lastFrame = 0;
    int holes = 0;
    bool cleanStart = false;  // its first sample loud, after quiet
};

QList<Tone> findTones(const std::vector<float>& samples, qint64 count, int sampleRate);

struct Onset {
    bool heard = false;
    double latencyMs = 0;
    bool intact = false;  // clean start, no hole, full length
    QString damage;       // what was wrong with it, when not intact
};

// Matches each trigger (monotonic ns) with the first tone that starts after
// it and before the next trigger; `frameTimeNs` maps frames to that clock.
QList<Onset> matchTriggers(const QList<qint64>& triggers, const QList<Tone>& tones, int sampleRate,
                           double toneMs, const std::function<qint64(qint64)>& frameTimeNs);

// "median m ms, p95 p ms, max x ms" of the values.
QString figures(QList<double> values);

} // namespace OnsetAnalysis
