#include "writablewatch.h"

#include "writablefolder.h"

WritableWatch::WritableWatch(const QString& folder, std::chrono::milliseconds period, QObject* parent)
    : QObject(parent)
    , folder(folder)
    , period(period)
    , watcher([this] { run(); })
{
}

WritableWatch::~WritableWatch()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    watcher.join();
}

void WritableWatch::run()
{
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, period, [this] { return stopping; })) {
        lock.unlock();
        if (isWritableFolder(folder)) {
            emit writable();
            return;
        }
        lock.lock();
    }
}
