// The program's message handler drops one known message of Qt's and nothing
// else: a near miss in level, category or text still reaches the log.
#include <QTest>

#include "logfilter.h"

// Each row goes straight to isSilencedMessage; no message handler is installed, so the test logs
// nothing and checks only the yes-or-no answer.
class TestLogFilter : public QObject {
    Q_OBJECT
private slots:
    void silencedOnlyWhenExact_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("silenced");
        // One text is shared by the rows so that each row differs from the silenced one in a
        // single respect: its level, its category or its length.
        const QString refused = QStringLiteral("Warning: \"Failed to connect: Connection refused\"");
        QTest::newRow("no sound server") << int(QtWarningMsg) << QByteArray("qt.multimedia.player") << refused << true;
        QTest::newRow("another player warning")
            << int(QtWarningMsg) << QByteArray("qt.multimedia.player")
            << QStringLiteral("Warning: \"Could not open resource for reading.\"") << false;
        QTest::newRow("a player error") << int(QtCriticalMsg) << QByteArray("qt.multimedia.player") << refused
                                        << false;
        QTest::newRow("another category") << int(QtWarningMsg) << QByteArray("vantrelo.hostlink") << refused << false;
        // A null QByteArray marks a message with no category; the test method hands it on as a
        // null pointer rather than an empty string.
        QTest::newRow("no category") << int(QtWarningMsg) << QByteArray() << refused << false;
        QTest::newRow("longer text") << int(QtWarningMsg) << QByteArray("qt.multimedia.player")
                                     << refused + QStringLiteral(" (again)") << false;
    }

    void silencedOnlyWhenExact()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, category);
        QFETCH(QString, text);
        QFETCH(bool, silenced);
        // The level travels through the table as an int and is cast back to QtMsgType here.
        QCOMPARE(isSilencedMessage(QtMsgType(type), category.isNull() ? nullptr : category.constData(), text),
                 silenced);
    }
};

QTEST_GUILESS_MAIN(TestLogFilter)
#include "tst_logfilter.moc"
