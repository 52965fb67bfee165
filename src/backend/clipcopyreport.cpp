#include "clipcopyreport.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

constexpr int LastLineChars = 200;

// ffmpeg's progress and closing summary, which say nothing of a failure.
bool isProgressLine(const QString& line)
{
    return line.startsWith(QLatin1String("size=")) || line.startsWith(QLatin1String("video:"))
        || line.startsWith(QLatin1String("frame="));
}

} // namespace

void FfmpegReport::add(const QByteArray& text)
{
    partial += text;
    // Progress ends its lines with a carriage return alone.
    qsizetype start = 0;
    for (qsizetype i = 0; i < partial.size(); ++i) {
        if (partial[i] != '\n' && partial[i] != '\r')
            continue;
        takeLine(QString::fromUtf8(partial.mid(start, i - start)));
        start = i + 1;
    }
    partial.remove(0, start);
    // A line that never ends is still seen, its start at least.
    if (partial.size() > 4096)
        takeLine(QString::fromUtf8(std::exchange(partial, {})));
}

void FfmpegReport::takeLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isProgressLine(trimmed))
        return;
    last = trimmed.left(LastLineChars);
    if (!inputSeen && line.startsWith(QLatin1String("  Duration: "))) {
        inputSeen = true;
        length = parseLengthMs(line);
    }
    if (trimmed.contains(QLatin1String("matches no streams")))
        noTrack = true;
}

std::optional<qint64> FfmpegReport::parseLengthMs(const QString& line)
{
    // Only the input's own line: it is indented by two spaces, where the
    // clip's metadata (free text) is indented further.
    static const QRegularExpression duration(
        QStringLiteral("^  Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?)(?:,|$)"));
    const QRegularExpressionMatch match = duration.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const double seconds = match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60
        + match.captured(3).toDouble();
    return qint64(std::llround(seconds * 1000));
}

std::optional<qint64> parseStatedLengthUs(const QByteArray& answer)
{
    bool ok = false;
    const double seconds = QString::fromUtf8(answer).section(QLatin1Char('\n'), 0, 0).trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers; like "N/A" they state nothing, and
    // neither does a length of months, which no clip has.
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e7)
        return std::nullopt;
    return qint64(std::llround(seconds * 1e6));
}

int ClipCopyLimit::limitMs(const FfmpegReport& report) const
{
    if (!report.inputRead())
        return allowanceMs;
    const qint64 length = report.lengthMs().value_or(unknownLengthMs);
    return int(qMin<qint64>(allowanceMs + std::llround(length * shareOfLength), std::numeric_limits<int>::max()));
}

QString copyFailureReason(const CopyEnd& end)
{
    QString reason;
    switch (end.kind) {
    case CopyEnd::Kind::Exited:
        reason = QStringLiteral("ffmpeg ended with exit code %1").arg(end.exitCode);
        break;
    case CopyEnd::Kind::Crashed:
        reason = QStringLiteral("ffmpeg crashed");
        break;
    case CopyEnd::Kind::TimedOut:
        // Whole seconds, rounded up: "longer than 0 s" would read wrong.
        return QStringLiteral("the copy took longer than %1 s and was stopped").arg((end.limitMs + 999) / 1000);
    case CopyEnd::Kind::FailedToStart:
        return end.startError.isEmpty() ? QStringLiteral("ffmpeg could not be started")
                                        : QStringLiteral("ffmpeg could not be started: %1").arg(end.startError);
    }
    return end.lastLine.isEmpty() ? reason : reason + QStringLiteral(": ") + end.lastLine;
}
