#include "datafolderlock.h"

#include <QDir>
#include <QFileInfo>

#include "storelog.h"

namespace {

// How long a start waits for another start that is taking over the same
// dead lock at this moment.
constexpr int TakeOverWaitMs = 2000;

DataFolderLock::Claim unavailable(const QString& fileName)
{
    qCWarning(lcStore) << "could not take the lock file" << fileName
                       << "- another copy of the program on this data folder would not be refused";
    return DataFolderLock::Claim::Unavailable;
}

} // namespace

DataFolderLock::DataFolderLock(const QString& saveDataFolder)
    : lock(QDir(saveDataFolder).absoluteFilePath(QStringLiteral("instance.lock")))
{
    // Never judged by its age: a show runs for hours.
    lock.setStaleLockTime(0);
}

DataFolderLock::Claim DataFolderLock::claim()
{
    QDir().mkpath(QFileInfo(lock.fileName()).absolutePath());
    if (lock.tryLock(0))
        return Claim::Held;
    if (lock.error() != QLockFile::LockFailedError)
        return unavailable(lock.fileName());
    return takeOverDeadHolder();
}

// QLockFile keeps a lock whose process id names a running process of the
// same name: that may be a new process that got a dead run's id. Removing the
// file needs the operating system's lock on it, which only a live holder
// keeps, so the removal succeeds exactly when the holder is gone. Starts that
// race for one dead lock take turns under Qt's own removal lock, each holding
// it until its claim is made, so none can remove a lock another just took.
// In a folder that has become read-only since, no lock can be taken or
// removed: nothing can be saved there either, so the start goes on.
DataFolderLock::Claim DataFolderLock::takeOverDeadHolder()
{
    QLockFile removal(lock.fileName() + QStringLiteral(".rmlock"));
    if (!removal.tryLock(TakeOverWaitMs))
        return removal.error() == QLockFile::LockFailedError ? Claim::InUse : unavailable(lock.fileName());
    if (!lock.removeStaleLockFile())
        return Claim::InUse;
    qCInfo(lcStore) << "took over the lock of a run that ended without releasing it:" << lock.fileName();
    return lock.tryLock(0) ? Claim::Held : Claim::InUse;
}

qint64 DataFolderLock::holderProcessId() const
{
    qint64 pid = 0;
    return lock.getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}
