/*
 * Polls a folder's writability on its own thread once per period, starting from the state the
 * caller passes, and emits changed only when the answer flips. The destructor sets `stopping` and
 * notifies `wake`, so the thread ends without waiting out the period.
 */
#include "writablewatch.h"

#include "threadname.h"
#include "writablefolder.h"

WritableWatch::WritableWatch(const QString& folder, bool writableNow, std::chrono::milliseconds period,
                             QObject* parent)
    : QObject(parent)
    , folder(folder)
    , period(period)
    , writable(writableNow)
    , watcher([this] {
        nameThisThread("SaveData watch");
        run();
    })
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
    // wait_for returns true only when stopping is set; a timeout returns false and starts one
    // poll.
    while (!wake.wait_for(lock, period, [this] { return stopping; })) {
        lock.unlock();
        // While the folder is writable, the check that makes no file is tried first; while it is
        // not, only a real probe file can show that it has become writable again.
        const bool now = writable ? stillWritableFolder(folder) : isWritableFolder(folder);
        if (now != writable) {
            writable = now;
            emit changed(now);
        }
        lock.lock();
    }
}
