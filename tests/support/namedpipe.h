#pragma once

#include <QString>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// A named pipe (FIFO) that nothing writes into: whoever opens it to read
// waits for a writer. So that a test which blocks on it fails instead of
// hanging, a watchdog opens it for writing once `patienceMs` have passed,
// and closes it again: the blocked reader then sees an empty stream.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path, int patienceMs = 3000)
        : path(QFile::encodeName(path))
    {
#ifdef Q_OS_UNIX
        created = mkfifo(this->path.constData(), 0600) == 0;
        if (created)
            watchdog = std::thread([this, patienceMs] { watch(patienceMs); });
#else
        Q_UNUSED(patienceMs);
#endif
    }

    ~NamedPipe()
    {
        stop = true;
        if (watchdog.joinable())
            watchdog.join();
    }

    bool isCreated() const { return created; }
    // Whether a reader was found waiting and had to be released.
    bool releasedReader() const { return released; }

private:
    void watch(int patienceMs)
    {
#ifdef Q_OS_UNIX
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Opening for writing without blocking succeeds only while a reader waits.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
        }
#else
        Q_UNUSED(patienceMs);
#endif
    }

    QByteArray path;
    bool created = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    std::thread watchdog;
};
