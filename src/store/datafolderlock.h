#pragma once

#include <QLockFile>
#include <QString>

// One running program per data folder: a lock file in SaveData, taken before
// anything is loaded and held until after the last save.
//
// Whether the holder still runs is decided by the operating system's own lock
// on that file (flock; on Windows the open file, which cannot be deleted),
// which ends with the holder's process however it ends. So a lock left by a
// killed or crashed run is taken over at the next start, also when its
// process id has since gone to another process (even to another copy of this
// program, which the lock file's process id and name alone cannot tell), and
// a run of any length is never mistaken for a dead one.
//
// Thread: the GUI thread, which takes it before the backend exists and
// releases it (destroys it) after the backend is gone.
class DataFolderLock {
public:
    enum class Claim {
        Held,         // this run holds the folder
        InUse,        // another running program holds it
        Unavailable,  // the lock file cannot be made (a read-only folder, say)
    };

    explicit DataFolderLock(const QString& saveDataFolder);

    Claim claim();
    // The process id that the holder wrote, after InUse; 0 when unknown.
    qint64 holderProcessId() const;
    QString fileName() const { return lock.fileName(); }

private:
    Claim takeOverDeadHolder();

    QLockFile lock;
};
