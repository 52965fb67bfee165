#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Tells whenever a folder that could be written no longer can, or one that
// could not now can: looks every period for the whole of its life, on a
// thread of its own, so that a slow or hung disk never holds the GUI thread.
// While the folder can be written it is looked at without making anything
// in it (the system's word, confirmed by a made file only when it says no);
// while it cannot, a file is made to try.
//
// Thread: created and destroyed on one thread (the GUI thread); changed() is
// emitted from the watcher and arrives queued there. Destroying it waits for
// a look under way.
class WritableWatch : public QObject {
    Q_OBJECT
public:
    // `writableNow`: what the caller found, from which changes are told.
    WritableWatch(const QString& folder, bool writableNow, std::chrono::milliseconds period,
                  QObject* parent = nullptr);
    ~WritableWatch() override;

signals:
    void changed(bool writable);

private:
    void run();

    const QString folder;
    const std::chrono::milliseconds period;
    bool writable;  // the watcher's alone once it runs
    std::mutex mutex;
    std::condition_variable wake;  // stopping
    bool stopping = false;
    std::thread watcher;  // last: starts once the members above exist
};
