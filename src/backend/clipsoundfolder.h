#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Where one run keeps its copies of clips' sound tracks: a folder of its own
// ("run-XXXXXX") inside a folder of the data folder's own in the system's
// temporary folder ("vantrelo-clip-sound-<hash of the data folder's path>").
// The run holds a lock file in its folder while it lives. A run that was
// killed leaves its copies behind (about 11 MB a minute of clip); the next
// start on the same data folder finds its folder by the lock that no process
// holds and removes them. Only files named as copies ("clip-<n>.wav") and the
// lock file are ever removed, and a folder only once it is empty: whatever
// else is there stays.
//
// Thread: any one.
class ClipSoundFolder
{
public:
    explicit ClipSoundFolder(const QString& dataFolder);
    // Removes this run's copies and its folder.
    ~ClipSoundFolder();
    ClipSoundFolder(const ClipSoundFolder&) = delete;
    ClipSoundFolder& operator=(const ClipSoundFolder&) = delete;

    // False when no folder could be made; then there is nowhere to copy to.
    bool isValid() const { return runLock != nullptr; }
    // The file of the copy numbered `number` in this run's folder.
    QString copyPath(int number) const;
    // This run's folder, and the data folder's folder of runs.
    QString path() const { return runPath; }
    QString runsPath() const { return runs; }
    // How many copies of killed runs this start removed.
    int leftCopiesRemoved() const { return removedAtStart; }

private:
    // Removes the copies of every run folder whose lock no process holds.
    void removeLeftRuns();
    // Removes the copies of a run folder whose lock this object holds, the
    // lock, then the folder if it is empty; returns how many copies went.
    static int removeRun(const QString& folder, std::unique_ptr<QLockFile> lock);

    QString runs;
    QString runPath;
    std::unique_ptr<QLockFile> runLock;
    int removedAtStart = 0;
};
