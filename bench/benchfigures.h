#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>

// "median m ms, p95 p ms, max x ms" of the values (nearest rank), with
// `decimals` digits after the point.
inline QString benchFigures(QList<double> values, int decimals)
{
    std::sort(values.begin(), values.end());
    const auto at = [&values](double share) { return values.at(qMin(values.size() - 1, qsizetype(share * values.size()))); };
    return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms")
        .arg(at(0.5), 0, 'f', decimals)
        .arg(at(0.95), 0, 'f', decimals)
        .arg(values.last(), 0, 'f', decimals);
}

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg
// gives it; "unknown" where there is none.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readLine().split(' ');
    return fields.size() < 3 ? QStringLiteral("unknown")
                             : QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]);
}
