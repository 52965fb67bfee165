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
#include <unistd.h>

#include "datafolderlock_p.h"

DataFolderLock::~DataFolderLock()
{
    if (handle != -1)
        ::close(int(handle));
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

// The id a holder wrote may be an older run's, when the holder could not
// rewrite the file: only a running process is named.
qint64 runningHolderOf(int fd)
{
    char bytes[LockFile::ProcessIdBytes];
    const ssize_t read = ::pread(fd, bytes, sizeof bytes, 0);
    const qint64 pid = LockFile::processIdIn(QByteArray(bytes, int(qMax<ssize_t>(read, 0))));
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM) ? pid : 0;
}

} // namespace

DataFolderLock::Claim DataFolderLock::claim()
{
    QDir().mkpath(QFileInfo(path).absolutePath());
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
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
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
        // The holder could write its id only where this start could: in a
        // read-only folder the file names an older run, whatever now runs
        // under that id.
        if (error == EWOULDBLOCK && writesId)
            holderPid = runningHolderOf(fd);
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
