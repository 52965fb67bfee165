#pragma once

// The program's memory seen from inside it, for the memory modes of
// bench_stageshow: resident memory, and what the C library's allocator holds
// in use and keeps free, sampled on a thread of its own so that the GUI
// thread's timing is not disturbed by the sampling.

#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

struct MemorySample
{
    qint64 ms = 0; // since the watch started
    int media = -1; // the stage's media index when it was taken
    qint64 residentKib = 0;
    qint64 inUseKib = -1; // -1: no allocator figures on this platform
    qint64 freeKib = -1;
};

inline qint64 residentKib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? 0 : fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// In use: allocated chunks in the arenas plus mmapped blocks; free: the free
// chunks kept in the arenas (pages of them already given back still count).
inline void allocatorKib(qint64& inUse, qint64& kept)
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    inUse = qint64((info.uordblks + info.hblkhd) / 1024);
    kept = qint64(info.fordblks / 1024);
#else
    inUse = kept = -1;
#endif
}

// CPU seconds the process has used (user and system).
inline double processCpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

class MemoryWatch
{
public:
    explicit MemoryWatch(int periodMs) : periodMs(periodMs) {}
    ~MemoryWatch() { stop(); }

    void start()
    {
        since.start();
        sampler = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stopping) {
                lock.unlock();
                MemorySample s;
                s.ms = since.elapsed();
                s.media = media.load();
                s.residentKib = residentKib();
                allocatorKib(s.inUseKib, s.freeKib);
                lock.lock();
                samples.append(s);
                wake.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return stopping; });
            }
        });
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (sampler.joinable())
            sampler.join();
    }
    // The samples taken since the last call.
    QList<MemorySample> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(samples, {});
    }
    qint64 elapsed() const { return since.elapsed(); }
    std::atomic<int> media{-1};

private:
    const int periodMs;
    QElapsedTimer since;
    std::thread sampler;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    QList<MemorySample> samples;
};
