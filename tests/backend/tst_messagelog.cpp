// The log that tests read their messages from (tests/support/messagelog.h)
// is made and destroyed while other threads log, as at the end of a test
// whose sound engine's decoding thread warns of a copy just removed.
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include "messagelog.h"

class TestMessageLog : public QObject
{
    Q_OBJECT

private slots:
    void logsComeAndGoWhileOtherThreadsLog();
};

void TestMessageLog::logsComeAndGoWhileOtherThreadsLog()
{
    // What the threads say goes nowhere else.
    const QtMessageHandler testsOwn =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back(QThread::create([&stop] {
            while (!stop.load())
                qWarning("from another thread");
        }));
        threads.back()->start();
    }
    for (int i = 0; i < 1000000; ++i)
        MessageLog log;
    stop.store(true);
    for (const auto& thread : threads)
        thread->wait();

    int kept = 0;
    {
        MessageLog log;
        qWarning("kept");
        kept = log.count(QStringLiteral("kept"));
    }
    qInstallMessageHandler(testsOwn);
    QCOMPARE(kept, 1);
}

QTEST_GUILESS_MAIN(TestMessageLog)
#include "tst_messagelog.moc"
