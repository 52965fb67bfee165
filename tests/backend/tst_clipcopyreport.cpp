// What ffmpeg says on stderr while it copies a clip's sound: the clip's
// length, a clip without sound, its last word; the copy's time limit from
// them; the reason a failed copy gives; and the track's length as ffprobe
// states it.
#include <QTest>

#include "backend/clipcopyreport.h"

// Each check feeds text to one parser or formatter and compares the result with a data column of
// the same name.
class TestClipCopyReport : public QObject
{
    Q_OBJECT

private slots:
    void lengthLine_data();
    void lengthLine();
    void report_data();
    void report();
    void limit_data();
    void limit();
    void reason_data();
    void reason();
    void statedLength_data();
    void statedLength();
};

// Only a line whose text starts with Duration after indentation counts. A metadata value
// containing "Duration:" gives none. Example: 01:02:03.45 is 3600000 + 120000 + 3000 + 450 =
// 3723450 ms.
void TestClipCopyReport::lengthLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("lengthMs");  // -1: none
    QTest::newRow("input line") << "  Duration: 00:00:05.00, start: 0.000000, bitrate: 130 kb/s" << qint64(5000);
    QTest::newRow("hours and hundredths") << "  Duration: 01:02:03.45, start: 0.0" << qint64(3723450);
    QTest::newRow("unknown") << "  Duration: N/A, start: 0.000000, bitrate: N/A" << qint64(-1);
    QTest::newRow("metadata text") << "    comment         : Duration: 00:10:00.00," << qint64(-1);
    QTest::newRow("other line") << "Stream mapping:" << qint64(-1);
}

void TestClipCopyReport::lengthLine()
{
    QFETCH(QString, line);
    QFETCH(qint64, lengthMs);
    // value_or(-1) turns "no length" into -1 so the column can hold it.
    QCOMPARE(FfmpegReport::parseLengthMs(line).value_or(-1), lengthMs);
}

void TestClipCopyReport::report_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("inputRead");
    QTest::addColumn<qint64>("lengthMs");  // -1: unknown
    QTest::addColumn<bool>("noSoundTrack");
    QTest::addColumn<QString>("lastLine");

    // The metadata comment carries a ten-minute Duration; the expected 1500 ms shows that only the
    // real Duration line is read.
    const QByteArray input = "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
                             "  Metadata:\n"
                             "    comment         : Duration: 00:10:00.00, not the clip's\n"
                             "  Duration: 00:00:01.50, start: 0.000000, bitrate: 130 kb/s\n"
                             "  Stream #0:0[0x1](und): Video: h264\n";
    // The expected last line is "Stream mapping:", so neither the progress text ended by \r nor
    // the size summary after it is kept as the last line.
    QTest::newRow("a copy that went well ends on its summary")
        << QList<QByteArray>{input, "Stream mapping:\n", "size=     192kB time=00:00:01.02\r",
                             "video:0kB audio:192kB subtitle:0kB\n"}
        << true << qint64(1500) << false << "Stream mapping:";
    QTest::newRow("no sound track")
        << QList<QByteArray>{input, "Stream map '0:a:0' matches no streams.\n",
                             "To ignore this, add a trailing '?' to the map.\n"}
        << true << qint64(1500) << true << "To ignore this, add a trailing '?' to the map.";
    // inputRead follows the Duration line, known or N/A, not the Input line. A row whose only line
    // is "Input #0" expects false.
    QTest::newRow("a file that cannot be opened says why last")
        << QList<QByteArray>{"missing.mp4: No such file or directory\n"} << false << qint64(-1) << false
        << "missing.mp4: No such file or directory";
    // A Duration line split over three pieces still gives 2000 ms, and \r\n endings leave no \r in
    // the last line.
    QTest::newRow("lines split across pieces, Windows line ends")
        << QList<QByteArray>{"Input #0, mp4\r\n  Dura", "tion: 00:00:02.00, st", "art: 0\r\nbroken pipe", "\r\n"}
        << true << qint64(2000) << false << "broken pipe";
    // Leading spaces are trimmed from the last line, and an N/A length still counts as input read.
    QTest::newRow("length unknown")
        << QList<QByteArray>{"  Duration: N/A, bitrate: N/A\n"} << true << qint64(-1) << false
        << "Duration: N/A, bitrate: N/A";
    // Text with no line end yet is held back, so the last finished line stays "Input #0".
    QTest::newRow("a line not ended yet is no last line") << QList<QByteArray>{"Input #0\nhalf a li"} << false
                                                           << qint64(-1) << false << "Input #0";
    // A 300-character line is kept as its first 200 characters.
    QTest::newRow("a very long line is cut")
        << QList<QByteArray>{QByteArray(300, 'x') + "\n"} << false << qint64(-1) << false << QString(200, u'x');
}

void TestClipCopyReport::report()
{
    QFETCH(QList<QByteArray>, pieces);
    FfmpegReport report;
    for (const QByteArray& piece : pieces)
        report.add(piece);
    QTEST(report.inputRead(), "inputRead");
    QTEST(report.lengthMs().value_or(-1), "lengthMs");
    QTEST(report.noSoundTrack(), "noSoundTrack");
    QTEST(report.lastLine(), "lastLine");
}

void TestClipCopyReport::limit_data()
{
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<int>("limitMs");
    // The limit is a 15000 ms allowance plus half the clip's length. A 60 s clip gives 15000 +
    // 30000 = 45000, and an unknown length is taken as 3600 s, giving 15000 + 1800000.
    QTest::newRow("before the input is read: the allowance") << QByteArray("Input #0\n") << 15000;
    QTest::newRow("a minute's clip: the allowance and half its length")
        << QByteArray("  Duration: 00:01:00.00, start: 0\n") << 45000;
    QTest::newRow("unknown length: as an hour's clip") << QByteArray("  Duration: N/A\n") << 15000 + 1800 * 1000;
}

void TestClipCopyReport::limit()
{
    QFETCH(QByteArray, said);
    FfmpegReport report;
    report.add(said);
    QTEST(ClipCopyLimit().limitMs(report), "limitMs");
}

void TestClipCopyReport::reason_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("text");  // lastLine, or startError
    QTest::addColumn<QString>("reason");
    using K = CopyEnd::Kind;
    // An exit with empty text ends the reason after the code, with no colon.
    QTest::newRow("exit code and last line") << int(K::Exited) << 1 << 0 << "a.mp4: Invalid data found"
                                             << "ffmpeg ended with exit code 1: a.mp4: Invalid data found";
    QTest::newRow("exit code alone") << int(K::Exited) << 69 << 0 << "" << "ffmpeg ended with exit code 69";
    QTest::newRow("crash") << int(K::Crashed) << 0 << 0 << "Error while decoding"
                           << "ffmpeg crashed: Error while decoding";
    // A limit of 15500 ms is reported as 16 s, rounding whole seconds upward.
    QTest::newRow("time limit, whole seconds up") << int(K::TimedOut) << 0 << 15500 << "Input #0"
                                                  << "the copy took longer than 16 s and was stopped";
    QTest::newRow("no start") << int(K::FailedToStart) << 0 << 0 << "Permission denied"
                              << "ffmpeg could not be started: Permission denied";
}

void TestClipCopyReport::reason()
{
    QFETCH(int, kind);
    QFETCH(int, exitCode);
    QFETCH(int, limitMs);
    QFETCH(QString, text);
    CopyEnd end;
    end.kind = CopyEnd::Kind(kind);
    end.exitCode = exitCode;
    end.limitMs = limitMs;
    end.lastLine = text;
    // Both text fields get the same value, so each kind of end is checked with whichever field it
    // reads.
    end.startError = text;
    QTEST(copyFailureReason(end), "reason");
}

void TestClipCopyReport::statedLength_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("lengthUs");  // -1: none stated
    // Seconds as text become microseconds: 1.52 s is 1520000 µs. N/A, nan, an empty answer and
    // zero all mean no length.
    QTest::newRow("stated") << QByteArray("1.520000\n") << qint64(1520000);
    QTest::newRow("not stated") << QByteArray("N/A\n") << qint64(-1);
    QTest::newRow("no sound track: no answer") << QByteArray() << qint64(-1);
    QTest::newRow("not a length") << QByteArray("nan\n") << qint64(-1);
    QTest::newRow("nothing long") << QByteArray("0.000000\n") << qint64(-1);
}

void TestClipCopyReport::statedLength()
{
    QFETCH(QByteArray, answer);
    QTEST(parseStatedLengthUs(answer).value_or(-1), "lengthUs");
}

QTEST_GUILESS_MAIN(TestClipCopyReport)
#include "tst_clipcopyreport.moc"
