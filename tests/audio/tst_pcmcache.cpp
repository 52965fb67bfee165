#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "audio/pcmcache.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Stands for a decoder: `frames` stereo frames, then the end.
void decodeFrames(PcmBuffer& buffer, int frames)
{
    const QList<qint16> silence(frames * 2);
    buffer.append(silence.constData(), frames);
    buffer.finish();
}

} // namespace

class TestPcmCache : public QObject {
    Q_OBJECT
private slots:
    void fileIsDecodedOnceUntilItChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.wav"));
        QVERIFY(writeFile(path, "first"));
        PcmCache cache(1 << 20, 2);

        const PcmCache::Lookup first = cache.acquire(path);
        QVERIFY(first.needsDecoding);
        decodeFrames(*first.buffer, 10);
        const PcmCache::Lookup again = cache.acquire(path);
        QVERIFY(!again.needsDecoding);
        QCOMPARE(again.buffer, first.buffer);

        QVERIFY(writeFile(path, "changed on disk"));
        const PcmCache::Lookup changed = cache.acquire(path);
        QVERIFY(changed.needsDecoding);
        QVERIFY(changed.buffer != first.buffer);
        // A voice still playing the old sound keeps its frames.
        QCOMPARE(first.buffer->frames(), 10);
    }

    void leastRecentlyUsedLeavesBeyondTheBudget()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            paths << dir.filePath(QString::fromLatin1(name));
            QVERIFY(writeFile(paths.last(), name));
        }
        // Memory goes by whole blocks: room for two files of one block each.
        const qint64 block = PcmBuffer::BlockFrames * 2 * qint64(sizeof(qint16));
        PcmCache cache(block * 5 / 2, 2);
        decodeFrames(*cache.acquire(paths[0]).buffer, 100);
        decodeFrames(*cache.acquire(paths[1]).buffer, 100);
        QVERIFY(!cache.acquire(paths[0]).needsDecoding);  // a is now newer than b
        decodeFrames(*cache.acquire(paths[2]).buffer, 100);
        cache.trim();

        QCOMPARE(cache.fileCount(), 2);
        QCOMPARE(cache.byteSize(), 2 * block);
        QVERIFY(!cache.acquire(paths[0]).needsDecoding);
        QVERIFY(!cache.acquire(paths[2]).needsDecoding);
        QVERIFY(cache.acquire(paths[1]).needsDecoding);
    }

    // A piece of sound larger than a buffer could ever hold fails that
    // sound; the decoder's thread, and with it the program, goes on. A length
    // read from a header is a hint only.
    void impossibleSizesFailTheSoundOnly()
    {
        const qint64 impossible = qint64(1) << 60;  // frames: 8 EiB of stereo
        PcmBuffer hinted(2);
        hinted.expectFrames(impossible);
        decodeFrames(hinted, 100);
        QCOMPARE(hinted.state(), PcmBuffer::State::Complete);
        QCOMPARE(hinted.frames(), 100);

        PcmBuffer buffer(2);
        const QList<qint16> silence(200);
        QCOMPARE(buffer.append(silence.constData(), 100), 100);
        QCOMPARE(buffer.append(silence.constData(), impossible), 0);
        QCOMPARE(buffer.state(), PcmBuffer::State::Failed);
        QVERIFY(!buffer.errorText().isEmpty());
        QCOMPARE(buffer.append(silence.constData(), 100), 0);  // the decoder's later chunks
    }

    // A file that turned out too long to keep whole leaves the cache: each
    // later play decodes a buffer of its own, and preloading skips it.
    void streamedFileIsDecodedForEachPlay()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.wav"));
        QVERIFY(writeFile(path, "long"));
        PcmCache cache(1 << 30, 2);
        const PcmCache::Lookup first = cache.acquire(path);
        QVERIFY(first.needsDecoding && !first.streamed);
        cache.streamFrom(path, first.buffer);
        QCOMPARE(cache.fileCount(), 0);

        const PcmCache::Lookup second = cache.acquire(path);
        const PcmCache::Lookup third = cache.acquire(path);
        QVERIFY(second.needsDecoding && second.streamed);
        QVERIFY(third.needsDecoding && third.streamed);
        QVERIFY(second.buffer != third.buffer && second.buffer != first.buffer);

        QVERIFY(writeFile(path, "short now"));  // changed on disk: whole again
        const PcmCache::Lookup changed = cache.acquire(path);
        QVERIFY(changed.needsDecoding && !changed.streamed);
        QCOMPARE(cache.acquire(path).buffer, changed.buffer);
    }
};

QTEST_APPLESS_MAIN(TestPcmCache)
#include "tst_pcmcache.moc"
