#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>

#include <algorithm>

// The largest interval between two turns of a 1 ms timer on the GUI thread:
// how long the thread was held at most while the probe ran.
class GapProbe : public QObject {
public:
    GapProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (now - last > 12000000)
                longGaps.append({last / 1000000, (now - last) / 1000000});
            largest = std::max(largest, now - last);
            last = now;
        });
    }
    void start()
    {
        clock.start();
        last = 0;
        largest = 0;
        longGaps.clear();
        timer.start();
    }
    void stop() { timer.stop(); }
    double largestMs() const { return largest / 1e6; }
    // Gaps over 12 ms as (start, length) in ms since start().
    QList<QPair<qint64, qint64>> longGaps;

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 largest = 0;
};
