// What the status line says after a run of messages: the latest on the line,
// the notice that nothing can be saved before it, and the held messages
// whose condition lasts readable as reasons once a later message has the
// line, until their condition is over.
#include <QTest>

#include "backend/statusline.h"

class TestStatusLine : public QObject
{
    Q_OBJECT
private slots:
    void lastingReasons_data()
    {
        // Steps, split by "; ": "tell X", "hold X", "release X" or
        // "release X > Y" (Y in its place), "notice X" ("notice" alone: none).
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("reasons");

        QTest::newRow("a later message takes the line")
            << "tell A; tell B" << "B" << QStringList();
        QTest::newRow("a held message on the line is no reason besides")
            << "tell A; hold L" << "L" << QStringList();
        QTest::newRow("a held message stays a reason after a later one")
            << "hold L; tell B; tell C" << "C" << QStringList{"L"};
        QTest::newRow("oldest first, each once")
            << "hold L; hold M; tell B; hold L; tell C" << "C" << QStringList{"L", "M"};
        QTest::newRow("over: no reason any more, the line kept")
            << "hold L; tell B; release L > back" << "B" << QStringList();
        QTest::newRow("over while on the line: its replacement there")
            << "hold L; hold M; release M > back" << "back" << QStringList{"L"};
        QTest::newRow("over without a replacement: the line empties")
            << "hold L; release L" << "" << QStringList();
        QTest::newRow("released, though never held: taken off the line")
            << "tell A; release A" << "" << QStringList();
        QTest::newRow("the notice leads the line, and is no reason")
            << "notice N; hold L; tell B" << "N \u00b7 B" << QStringList{"L"};
        QTest::newRow("the notice alone")
            << "tell A; release A; notice N" << "N" << QStringList();
        QTest::newRow("the notice gone")
            << "notice N; tell B; notice" << "B" << QStringList();
    }

    void lastingReasons()
    {
        QFETCH(QString, steps);
        QFETCH(QString, line);
        QFETCH(QStringList, reasons);
        StatusLine status;
        for (const QString& step : steps.split(QStringLiteral("; "))) {
            const QString verb = step.section(QLatin1Char(' '), 0, 0);
            const QString rest = step.section(QLatin1Char(' '), 1);
            if (verb == QLatin1String("tell"))
                status.tell(rest);
            else if (verb == QLatin1String("hold"))
                status.hold(rest);
            else if (verb == QLatin1String("release"))
                status.release(rest.section(QStringLiteral(" > "), 0, 0), rest.section(QStringLiteral(" > "), 1));
            else if (verb == QLatin1String("notice"))
                status.setNotice(rest);
            else
                QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
        QCOMPARE(status.line(), line);
        QCOMPARE(status.lastingReasons(), reasons);
    }
};

QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
