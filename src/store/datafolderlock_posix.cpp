// The lock on POSIX systems: flock on the open file.
#include "datafolderlock.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "datafolderlock_p.h"

DataFolderLock::~DataFolderLock()
{
    if (handle != -1)
        ::close(int(handle));
    if (folderHandle != -1)
        ::close(folderHandle);
}

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return LockFile::IsAFolder;
    if (S_ISLNK(mode))
        return LockFile::IsASymbolicLink;
    if (S_ISFIFO(mode))
        return LockFile::IsANamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return LockFile::IsADevice;
    return LockFile::IsNotAPlainFile;
}

constexpr int NoFollowFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The id in the lock file, when the process it names holds the lock on that
// very file now. Any other id (an older run's that its holder could not
// rewrite: a read-only folder, a file of another user) names nobody.
qint64 holderOf(int fd)
{
    char bytes[LockFile::ProcessIdBytes];
    const ssize_t read = ::pread(fd, bytes, sizeof bytes, 0);
    const qint64 pid = LockFile::processIdIn(QByteArray(bytes, int(qMax<ssize_t>(read, 0))));
    struct stat opened;
    if (pid <= 0 || ::fstat(fd, &opened) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    const LockFile::FileId file{major(opened.st_dev), minor(opened.st_dev), quint64(opened.st_ino)};
    return LockFile::listedAsFlockHolder(locks.readAll(), pid, file) ? pid : 0;
}

qint64 holderOf(const QByteArray& name)
{
    // Only a plain file is opened: opening a device can act on it.
    struct stat found;
    if (::lstat(name.constData(), &found) != 0 || !S_ISREG(found.st_mode))
        return 0;
    const int fd = ::open(name.constData(), O_RDONLY | NoFollowFlags);
    if (fd < 0)
        return 0;
    struct stat opened;
    const qint64 pid = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) ? holderOf(fd) : 0;
    ::close(fd);
    return pid;
}

} // namespace

DataFolderLock::Claim DataFolderLock::claim()
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The data folder first: its lock holds where no lock file can be made.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            holderPid = holderOf(QFile::encodeName(path));
            return Claim::InUse;
        }
        // Otherwise a file system without locks on folders: the file alone holds.
    } else if (fd >= 0) {
        folderHandle = fd;
    }
    const Claim file = claimFile();
    if (file == Claim::Unavailable && folderHandle != -1)
        return held(false);
    if (file != Claim::Held && folderHandle != -1) {
        ::close(folderHandle);
        folderHandle = -1;
    }
    return file;
}

bool DataFolderLock::completeClaim()
{
    if (idWritten)
        return true;
    if (handle == -1) {
        if (folderHandle == -1)
            return false;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return claimFile() == Claim::Held && idWritten;
    }
    // Held through a file open for reading: the id goes in through a second
    // opening of the very same file, which leaves the lock as it is.
    struct stat held;
    if (::fstat(int(handle), &held) != 0 || held.st_size > LockFile::MaxSize)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | NoFollowFlags);
    if (fd < 0)
        return false;
    struct stat opened;
    const QByteArray line = LockFile::processIdLine();
    idWritten = ::fstat(fd, &opened) == 0 && opened.st_dev == held.st_dev && opened.st_ino == held.st_ino
        && opened.st_nlink == 1 && ::pwrite(fd, line.constData(), line.size(), 0) == line.size()
        && ::ftruncate(fd, line.size()) == 0;
    ::close(fd);
    return idWritten;
}

DataFolderLock::Claim DataFolderLock::claimFile()
{
    const QByteArray name = QFile::encodeName(path);

    // Looked at before it is opened: opening a device can act on it, and
    // opening a pipe can wait for a writer.
    struct stat found;
    const bool exists = ::lstat(name.constData(), &found) == 0;
    if (!exists && errno != ENOENT)
        return unavailable(qt_error_string(errno));
    if (exists && !S_ISREG(found.st_mode))
        return fail(kindOf(found.st_mode));

    // Neither follows a link nor waits, should one have taken the file's
    // place meanwhile.
    constexpr int flags = NoFollowFlags;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
    const bool writable = fd >= 0;
    // A lock is held through a file open for reading as well: one that an
    // earlier run of another user left, or in a folder that became read-only.
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | flags);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return fail(kindOf(S_IFLNK));
        if (error == EISDIR)
            return fail(kindOf(S_IFDIR));
        if (error == ENXIO)
            return fail(LockFile::IsNotAPlainFile);
        if (exists)
            return fail(LockFile::cannotBeOpened(qt_error_string(error)));
        return unavailable(qt_error_string(error));
    }
    struct stat opened;
    const bool plain = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!plain || opened.st_nlink > 1) {
        ::close(fd);
        return fail(plain ? LockFile::IsAHardLink : LockFile::IsNotAPlainFile);
    }
    // The id is written only where it fits and can be written.
    const bool writesId = writable && opened.st_size <= LockFile::MaxSize;

    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            holderPid = holderOf(fd);
        ::close(fd);
        // Otherwise a file system without locks.
        return error == EWOULDBLOCK ? Claim::InUse : unavailable(qt_error_string(error));
    }
    handle = fd;
    // The id first, then the end cut: a start reading the file meanwhile
    // finds this run's id on the first line.
    const QByteArray line = LockFile::processIdLine();
    return held(writesId && ::pwrite(fd, line.constData(), line.size(), 0) == line.size()
                && ::ftruncate(fd, line.size()) == 0);
}

#endif
