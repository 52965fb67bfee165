// The channel between a clip player's threads: pictures held back for a
// seam and released, and no picture ever let go while the channel's lock is
// held (letting a frame go may wait for its pipeline, and the interface
// waits for that lock). The pictures here tell when they are let go.
#include <QTest>

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "clips/clipchannel.h"
#include "testtime.h"

namespace {

// A picture's buffer, which runs `letGo` when its last copy goes.
struct Buffer
{
    std::function<void()> letGo;
    ~Buffer() { letGo(); }
};

class Picture
{
public:
    Picture() = default;
    Picture(std::shared_ptr<Buffer> buffer, qint64 startUs)
        : m_buffer(std::move(buffer))
        , m_startUs(startUs)
    {
    }
    bool isValid() const { return m_buffer != nullptr; }
    qint64 startTime() const { return m_startUs; }

private:
    std::shared_ptr<Buffer> m_buffer;
    qint64 m_startUs = -1;
};

using Channel = ClipChannelOf<Picture>;

// Watches the pictures let go: each time, another thread asks the channel
// for something; were its lock held, that thread would wait.
struct Watch
{
    Channel* channel = nullptr;
    int letGo = 0;
    int underLock = 0;
    std::vector<std::future<void>> askers;

    Picture picture(qint64 startUs)
    {
        auto buffer = std::make_shared<Buffer>();
        buffer->letGo = [this] {
            ++letGo;
            askers.push_back(std::async(std::launch::async, [this] { channel->lastMade(); }));
            if (askers.back().wait_for(std::chrono::milliseconds(TestTime::scaled(5000)))
                != std::future_status::ready)
                ++underLock;
        };
        return Picture(std::move(buffer), startUs);
    }
};

} // namespace

class TestClipChannel : public QObject
{
    Q_OBJECT

private slots:
    void picturesLetGoOutsideTheLock_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("a picture not taken, replaced") << QStringLiteral("put");
        QTest::newRow("a held picture, replaced") << QStringLiteral("hold");
        QTest::newRow("a picture not taken, replaced by the one released") << QStringLiteral("release");
        QTest::newRow("a held picture, dropped for another clip") << QStringLiteral("source");
    }

    void picturesLetGoOutsideTheLock()
    {
        QFETCH(QString, step);
        Channel channel;
        Watch watch;
        watch.channel = &channel;
        channel.setPictureSource(1);
        if (step == QLatin1String("put")) {
            channel.putPicture(watch.picture(80'000), 1);
            channel.putPicture(watch.picture(120'000), 2);
        } else if (step == QLatin1String("hold")) {
            channel.holdPictures();
            channel.putPicture(watch.picture(80'000), 1);
            channel.putPicture(watch.picture(120'000), 2);
        } else if (step == QLatin1String("release")) {
            channel.putPicture(watch.picture(80'000), 1);
            channel.holdPictures();
            channel.putPicture(watch.picture(80'000), 2);
            channel.releasePictures(3);
        } else {
            channel.holdPictures();
            channel.putPicture(watch.picture(80'000), 1);
            channel.setPictureSource(2);
        }
        QCOMPARE(watch.letGo, 1);
        QCOMPARE(watch.underLock, 0);
        for (std::future<void>& asker : watch.askers)
            asker.get();
    }

    // Held back, the newest picture waits (the one on its way to the
    // interface stays); released, it goes, told once, and later pictures
    // flow again. A new clip drops the hold.
    void heldUntilReleased()
    {
        ClipChannel channel;
        channel.setPictureSource(3);
        const auto frame = [](qint64 startUs) {
            QVideoFrame f(QVideoFrameFormat(QSize(8, 8), QVideoFrameFormat::Format_BGRA8888));
            f.setStartTime(startUs);
            return f;
        };
        QVERIFY(channel.putPicture(frame(80'000), 10));  // the clip's first picture: 0 in
        QVERIFY(!channel.putPicture(frame(1'480'000), 20));
        channel.holdPictures();
        QVERIFY(!channel.releasePictures(35));  // nothing held: nothing to tell
        channel.holdPictures();
        QVERIFY(!channel.putPicture(frame(120'000), 30));
        QVERIFY(!channel.putPicture(frame(80'000), 40));
        QCOMPARE(channel.lastMade().clipUs, 0);
        int serial = 0;
        qint64 clipUs = -1;
        qint64 readyNs = 0;
        QCOMPARE(channel.takePicture(&serial, &clipUs, &readyNs).startTime(), 1'480'000);
        QCOMPARE(clipUs, 1'400'000);
        QCOMPARE(readyNs, 20);
        QVERIFY(channel.releasePictures(45));
        QCOMPARE(channel.takePicture(&serial, &clipUs, &readyNs).startTime(), 80'000);
        QCOMPARE(serial, 3);
        QCOMPARE(clipUs, 0);
        QCOMPARE(readyNs, 45);  // ready once released
        QVERIFY(channel.putPicture(frame(120'000), 50));
        channel.holdPictures();
        channel.setPictureSource(4);
        QVERIFY(!channel.releasePictures(55));
        QVERIFY(!channel.putPicture(frame(80'000), 60));  // not taken yet: told before
        QCOMPARE(channel.takePicture(&serial, &clipUs, &readyNs).startTime(), 80'000);
        QCOMPARE(serial, 4);
    }
};

QTEST_GUILESS_MAIN(TestClipChannel)

#include "tst_clipchannel.moc"
