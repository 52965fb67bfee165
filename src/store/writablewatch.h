#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Tells once a folder that could not be written can be: tries it every
// period on a thread of its own, so that a slow or hung disk never holds the
// GUI thread, and ends once it has told.
//
// Thread: created and destroyed on one thread (the GUI thread); writable()
// is emitted from the watcher and arrives queued there. Destroying it waits
// for a try under way.
class WritableWatch : public QObject {
    Q_OBJECT
public:
    WritableWatch(const QString& folder, std::chrono::milliseconds period, QObject* parent = nullptr);
    ~WritableWatch() override;

signals:
    void writable();

private:
    void run();

    const QString folder;
    const std::chrono::milliseconds period;
    std::mutex mutex;
    std::condition_variable wake;  // stopping
    bool stopping = false;
    std::thread watcher;  // last: starts once the members above exist
};
