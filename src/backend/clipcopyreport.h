#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What ffmpeg says on stderr while it copies a clip's sound track out, read
// as it comes: the clip's length (from the input's "Duration:" line), whether
// the clip has no sound track at all, and the last line that says something,
// which names the cause when the copy fails.
class FfmpegReport
{
public:
    // Takes the next piece of stderr; a line may be split across pieces.
    void add(const QByteArray& text);

    // The clip's length once its input line has come; nullopt before, and
    // for a clip whose length ffmpeg does not know ("N/A").
    std::optional<qint64> lengthMs() const { return length; }
    // Whether the input line with the length (known or not) has come.
    bool inputRead() const { return inputSeen; }
    // The clip has no sound track to copy.
    bool noSoundTrack() const { return noTrack; }
    // The last line that is no progress or summary line, at most 200
    // characters; empty when there was none.
    QString lastLine() const { return last; }

    // The length from one of ffmpeg's input lines ("  Duration: 00:01:02.50,
    // start: ..."); nullopt for any other line and for "N/A".
    static std::optional<qint64> parseLengthMs(const QString& line);

private:
    void takeLine(const QString& line);

    QByteArray partial;  // the line not ended yet
    std::optional<qint64> length;
    bool inputSeen = false;
    bool noTrack = false;
    QString last;
};

// The length a clip states for its sound track, in microseconds, from
// ffprobe's plain answer to "-show_entries stream=duration" ("1.520000");
// nullopt where it states none ("N/A") or the answer holds no length.
std::optional<qint64> parseStatedLengthUs(const QByteArray& answer);

// How long a copy may take: a fixed allowance, which alone holds until the
// clip's length is known, plus a share of that length. Reading a whole clip
// for its sound takes a small part of its length even from a slow disk; a
// copy that takes longer is stuck (a stalled network share, a damaged file).
struct ClipCopyLimit
{
    int allowanceMs = 15000;
    double shareOfLength = 0.5;
    // A clip of unknown length may be long: it gets the limit of one this long.
    qint64 unknownLengthMs = 3600 * 1000;

    // The limit from the start of the copy, given what ffmpeg said so far.
    int limitMs(const FfmpegReport& report) const;
};

// How a copy that failed ended, in words for the log and the status line.
struct CopyEnd
{
    enum class Kind { Exited, Crashed, TimedOut, FailedToStart } kind = Kind::Exited;
    int exitCode = 0;
    int limitMs = 0;        // TimedOut
    QString lastLine;       // ffmpeg's own last word, may be empty
    QString startError;     // FailedToStart: why, as the system gave it
};
QString copyFailureReason(const CopyEnd& end);
