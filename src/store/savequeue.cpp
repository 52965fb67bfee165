/*
 * Runs SaveQueue's writer thread. save() drops any waiting job for the same path and appends the
 * new one. run() takes jobs from the front under the mutex and writes each with the lock released.
 * It notifies `idle` when the queue runs empty so flush() can return. The destructor sets
 * `stopping` and joins, and run() drains every waiting job before it exits.
 */
#include "savequeue.h"

#include "jsonfile.h"
#include "ownerthread.h"
#include "threadname.h"

SaveQueue::SaveQueue(QObject* parent)
    : QObject(parent)
    , writer([this] {
        nameThisThread("saving files");
        run();
    })
{
}

SaveQueue::~SaveQueue()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    writer.join();
}

void SaveQueue::save(const QString& path, Render render)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    {
        std::lock_guard lock(mutex);
        // Removing before appending moves a repeated path to the back, which gives the order of
        // the latest request.
        waiting.removeIf([&path](const Job& job) { return job.path == path; });
        waiting.append({path, std::move(render)});
    }
    wake.notify_one();
}

void SaveQueue::flush()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    std::unique_lock lock(mutex);
    // Both conditions are needed: a job being written has already left `waiting`.
    idle.wait(lock, [this] { return waiting.isEmpty() && !writing; });
}

void SaveQueue::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return !waiting.isEmpty() || stopping; });
        if (waiting.isEmpty())
            return;  // stopping, and nothing left to write
        Job job = waiting.takeFirst();
        writing = true;
        lock.unlock();

        const bool written = writeJsonDocument(job.path, job.render());
        job.render = nullptr;  // the records it held are released here, not on the caller's thread
        if (written)
            emit saved(job.path);
        else
            emit saveFailed(job.path);

        lock.lock();
        // `writing` is cleared under the lock before flush() re-checks its predicate.
        writing = false;
        if (waiting.isEmpty())
            idle.notify_all();
    }
}
