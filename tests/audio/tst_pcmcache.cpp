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

    // A sound longer than it may be kept whole streams: its decoder gets
    // only so far ahead of the voice, whatever the sound's length, and every
    // frame reaches the voice in order. A length told before the end of the
    // stream room, or while the decoder waits there, gets the small room; a
    // length the decoder cannot tell streams within the whole room.
    void longSoundStreamsInBoundedMemory_data()
    {
        QTest::addColumn<QString>("told");
        QTest::addColumn<qint64>("roomBlocks");
        QTest::newRow("length told at once") << "at once" << qint64(2);
        QTest::newRow("length told late") << "late" << qint64(2);
        QTest::newRow("length not known") << "not known" << qint64(4);
    }
    void longSoundStreamsInBoundedMemory()
    {
        QFETCH(QString, told);
        QFETCH(qint64, roomBlocks);
        constexpr qint64 Block = PcmBuffer::BlockFrames;
        constexpr qint64 Length = 40 * Block;
        PcmBuffer::Limits limits;
        limits.wholeFrames = 4 * Block;
        limits.streamFrames = 2 * Block;
        PcmBuffer buffer(2, limits);
        if (told == u"at once")
            buffer.expectFrames(Length);

        qint64 written = 0;
        qint64 read = 0;
        qint64 largest = 0;
        quint64 render = 0;
        bool inOrder = true;
        QList<qint16> piece;
        while (read < Length) {
            // The decoder offers 3000 frames (frame i holds i % 30000) and
            // keeps what was not taken.
            piece.clear();
            for (qint64 i = written; i < qMin(Length, written + 3000); ++i)
                piece << qint16(i % 30000) << qint16(i % 30000);
            const qint64 taken = buffer.append(piece.constData(), piece.size() / 2);
            written += taken;
            if (taken < piece.size() / 2 && !buffer.lengthTold()) {
                QCOMPARE(written, limits.streamFrames);  // waits there for the length
                buffer.expectFrames(told == u"late" ? Length : 0);
            }
            if (written == Length)
                buffer.finish();
            largest = qMax(largest, buffer.byteSize());
            // The voice plays 1000 frames.
            for (qint64 target = read + 1000; read < qMin(target, written);) {
                qint64 length = 0;
                const qint16* pcm = buffer.readable(read, target - read, length);
                for (qint64 i = 0; i < length; ++i)
                    inOrder &= pcm[i * 2] == qint16((read + i) % 30000);
                read += length;
            }
            buffer.noteReader(read, ++render);
            buffer.publishReaders();
        }
        QVERIFY(inOrder);
        QVERIFY(buffer.isStreamed());
        QCOMPARE(buffer.state(), PcmBuffer::State::Complete);
        QCOMPARE(largest, roomBlocks * Block * 2 * qint64(sizeof(qint16)));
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
