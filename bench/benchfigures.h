#pragma once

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
