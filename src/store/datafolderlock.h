#pragma once

#include <QString>

// One running program per data folder: the lock file "instance.lock" in
// SaveData, taken before anything is loaded and held until after the last
// save.
//
// The operating system's lock on that file alone decides who holds the
// folder (flock; on Windows the file open without shared writing), and it
// ends with the holder's process however that ends. The file itself is
// never removed: removing it is what let two starts both hold a lock, one on
// the removed file and one on its successor. So a run that was killed leaves
// a file that the next start simply locks, whatever process id it names.
//
// Only a plain file is ever opened (never followed through a symbolic link,
// never a named pipe or a device, which could hang the start), and only its
// first bytes are ever read. A lock file in a state no run leaves (a folder,
// a link, a pipe, a hard link sharing its content with another file, one
// this user may not open) is neither written nor taken over: removing it is
// for the operator, and problem() says what is wrong.
//
// Where the file cannot be written (a read-only folder) it is locked as it
// is, on both systems. On POSIX systems the data folder itself (SaveData's
// folder) is locked too, first: so a run holds its data folder even where no
// lock file can be made at all, and a second start is refused however the
// folder's permissions change meanwhile. Once the folder can be written, the
// holder makes its lock file or writes its id into it (completeClaim()).
//
// A holder's process id is named only when the holder wrote it: the id in
// the file must be that of the process that holds the lock on the file now
// (on Linux the system's list of locks shows it on that very file, device
// and inode; elsewhere nobody is named).
//
// The rules and words both systems share are in datafolderlock.cpp; each
// system's half is in datafolderlock_posix.cpp or datafolderlock_win.cpp.
//
// Thread: the GUI thread, which takes it before the backend exists and
// releases it (destroys it) after the backend is gone.
class DataFolderLock {
public:
    enum class Claim {
        Held,         // this run holds the folder (perhaps without its lock file: hasWrittenId())
        InUse,        // a running copy holds it
        BadLockFile,  // the lock file is in a state no run leaves: problem() says what
        Unavailable,  // no lock file can be made (a read-only folder, say)
    };

    explicit DataFolderLock(const QString& saveDataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Claim claim();
    // While held without this run's id in the lock file (the folder could
    // not be written at the start): makes the file, or writes the id into
    // the one held, now. True once the id is there. Never writes while not
    // held.
    bool completeClaim();
    // This run's process id is in the lock file it holds.
    bool hasWrittenId() const { return idWritten; }
    // After InUse: the running holder's process id; 0 when unknown, or when
    // the file may hold an older run's (the holder could not write its own).
    qint64 holderProcessId() const { return holderPid; }
    // After BadLockFile: what is wrong with the lock file, to follow its
    // path in a sentence ("is a folder, not a file").
    QString problem() const { return problemText; }
    QString fileName() const { return path; }

private:
    Claim fail(const QString& problem);
    Claim unavailable(const QString& reason);
    // Held, telling the log when this run's id could not be written.
    Claim held(bool processIdWritten);
    // The lock file's half of claim(); POSIX only.
    Claim claimFile();

    QString path;
    QString problemText;
    qint64 holderPid = 0;
    // The open lock file while held (a file descriptor, or a Windows handle).
    qintptr handle = -1;
    // The data folder open and locked while held (POSIX only).
    int folderHandle = -1;
    bool idWritten = false;
};
