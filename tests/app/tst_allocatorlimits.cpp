// With the program's allocator limits, a freed block the size of a decoded
// frame or picture goes straight back to the system, also after a larger
// block was freed first: glibc's default then raises its bar above such
// sizes and keeps what is freed in its arenas, which a show's clips grew
// to a gigabyte.
#include <QTest>

#include <cstdlib>

#include "allocatorlimits.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class TestAllocatorLimits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#if !defined(__GLIBC__)
        QSKIP("the limits are glibc's");
#endif
        setAllocatorLimits();
    }

    void freedBlockGoesBack_data()
    {
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("a 1080p frame") << qsizetype(1920 * 1080 * 3 / 2);
        QTest::newRow("a picture at the stage's size") << qsizetype(1920 * 1280 * 4);
    }

    void freedBlockGoesBack()
    {
#if defined(__GLIBC__)
        QFETCH(qsizetype, bytes);
        touchAndFree(16 * 1024 * 1024);
        const size_t mappedBefore = mallinfo2().hblkhd;
        const size_t keptBefore = mallinfo2().fordblks;
        auto* block = static_cast<volatile char*>(std::malloc(size_t(bytes)));
        QVERIFY(block);
        block[bytes - 1] = 1;
        QVERIFY2(mallinfo2().hblkhd >= mappedBefore + size_t(bytes), "served from the arenas");
        std::free(const_cast<char*>(block));
        QCOMPARE(mallinfo2().hblkhd, mappedBefore);
        QVERIFY(mallinfo2().fordblks < keptBefore + size_t(bytes));
#endif
    }

private:
    static void touchAndFree(size_t bytes)
    {
        auto* block = static_cast<volatile char*>(std::malloc(bytes));
        block[bytes - 1] = 1;
        std::free(const_cast<char*>(block));
    }
};

QTEST_GUILESS_MAIN(TestAllocatorLimits)
#include "tst_allocatorlimits.moc"
