#pragma once

#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes the JSON files on a thread of its own, so that a save never holds
// the thread that edits, however large the file. Each write is the
// all-or-nothing write with its backup (writeJsonDocument).
//
// A file asked for again while it waits is written once, with the newest
// content: a burst of edits costs one write per file, or two when the file
// was being written as the burst began. Waiting files are written in the
// order of the latest request that names them, so the files of one save
// call reach the disk in the order it gave.
//
// Thread: created, called and destroyed on one thread (the GUI thread);
// saveFailed and saved are emitted from the writer and arrives queued on it. The queue
// is shared with the writer under `mutex`, held only to take or put a job,
// never while writing.
class SaveQueue : public QObject {
    Q_OBJECT
public:
    // Gives the document to write; runs on the writer thread, so it must
    // own (copy) everything it reads.
    using Render = std::function<QJsonDocument()>;

    explicit SaveQueue(QObject* parent = nullptr);
    // Writes everything still waiting, then stops the writer.
    ~SaveQueue() override;

    // Queues a write of what `render` gives to `path` (absolute).
    void save(const QString& path, Render render);
    // Returns once every write asked for so far is done.
    void flush();

signals:
    // A write that failed; the file and its backup stayed as they were.
    void saveFailed(const QString& path);
    // A write that succeeded.
    void saved(const QString& path);

private:
    struct Job {
        QString path;
        Render render;
    };

    void run();

    std::mutex mutex;
    std::condition_variable wake;  // a job came, or stopping
    std::condition_variable idle;  // the queue ran empty
    QList<Job> waiting;
    bool writing = false;
    bool stopping = false;
    std::thread writer;  // last: starts once the members above exist
};
