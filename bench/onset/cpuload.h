/*
 * Keeps the machine busy with twice as many spinning threads as Qt's ideal thread count reports
 * (at least two), all polling one shared flag that stop() raises before it joins them.
 */
#pragma once

#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

// A busy machine: two busy loops per core, at ordinary priority.
class CpuLoad {
public:
    // Stops in the destructor because every thread captures this object.
    ~CpuLoad() { stop(); }
    void start()
    {
        const int loops = 2 * qMax(1, QThread::idealThreadCount());
        for (int i = 0; i < loops; ++i) {
            threads.emplace_back([this] {
                // Volatile keeps the compiler from dropping the otherwise unused count, so each
                // loop really spins.
                volatile quint64 spin = 0;
                while (!stopping.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }
    void stop()
    {
        stopping = true;
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }
    int loops() const { return int(threads.size()); }

private:
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
};
