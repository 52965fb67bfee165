#include "datafolderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "storelog.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A lock file holds one line, its holder's process id. No more than this is
// read of it, and a larger file is locked as it is, never rewritten: it is
// not one this program made.
constexpr qint64 LockFileMaxSize = 4096;
constexpr int ProcessIdBytes = 32;

constexpr auto NotAFile = "is not a plain file";

QByteArray processIdLine()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

qint64 processIdIn(const QByteArray& firstBytes)
{
    bool ok = false;
    const qint64 pid = firstBytes.left(firstBytes.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace

DataFolderLock::DataFolderLock(const QString& saveDataFolder)
    : path(QDir(saveDataFolder).absoluteFilePath(QStringLiteral("instance.lock")))
{
}

DataFolderLock::Claim DataFolderLock::fail(const QString& problem)
{
    problemText = problem;
    qCWarning(lcStore).noquote() << "the lock file" << path << problem;
    return Claim::BadLockFile;
}

DataFolderLock::Claim DataFolderLock::unavailable(const QString& reason)
{
    qCWarning(lcStore) << "could not take the lock file" << path << ":" << reason
                       << "- another copy of the program on this data folder would not be refused";
    return Claim::Unavailable;
}

#ifdef Q_OS_WIN

DataFolderLock::~DataFolderLock()
{
    if (handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

namespace {

qint64 holderOf(const std::wstring& name)
{
    // Shares writing with the holder, which has the file open for it.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char bytes[ProcessIdBytes];
    DWORD read = 0;
    const bool ok = ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    return ok ? processIdIn(QByteArray(bytes, int(read))) : 0;
}

} // namespace

DataFolderLock::Claim DataFolderLock::claim()
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Open without shared writing for the whole run: a second start's open
    // fails at once, and the holder's process id stays readable. A link is
    // opened as itself, never followed.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            holderPid = holderOf(name);
            return Claim::InUse;
        }
        const QFileInfo info(path);
        if (info.isDir())
            return fail(QStringLiteral("is a folder, not a file"));
        if (info.exists() || info.isSymLink())
            return fail(QStringLiteral("cannot be opened by this user (%1)").arg(qt_error_string(int(error))));
        return unavailable(qt_error_string(int(error)));
    }
    BY_HANDLE_FILE_INFORMATION about;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &about)
        || (about.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(file);
        return fail(QString::fromLatin1(NotAFile));
    }
    handle = reinterpret_cast<qintptr>(file);
    const qint64 size = (qint64(about.nFileSizeHigh) << 32) | about.nFileSizeLow;
    const QByteArray line = processIdLine();
    DWORD written = 0;
    if (size > LockFileMaxSize || !WriteFile(file, line.constData(), DWORD(line.size()), &written, nullptr)
        || !SetEndOfFile(file))
        qCWarning(lcStore) << "holding the lock file" << path << "without this run's process id in it";
    return Claim::Held;
}

#else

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
        return QStringLiteral("is a folder, not a file");
    if (S_ISLNK(mode))
        return QStringLiteral("is a symbolic link, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a file");
    return QString::fromLatin1(NotAFile);
}

// The id a holder wrote may be an older run's, when the holder could not
// rewrite the file: only a running process is named.
qint64 runningHolderOf(int fd)
{
    char bytes[ProcessIdBytes];
    const ssize_t read = ::pread(fd, bytes, sizeof bytes, 0);
    const qint64 pid = processIdIn(QByteArray(bytes, int(qMax<ssize_t>(read, 0))));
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
            return fail(QString::fromLatin1(NotAFile));
        if (exists)
            return fail(QStringLiteral("cannot be opened by this user (%1)").arg(qt_error_string(error)));
        return unavailable(qt_error_string(error));
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return fail(QString::fromLatin1(NotAFile));
    }

    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            holderPid = runningHolderOf(fd);
        ::close(fd);
        // Otherwise a file system without locks.
        return error == EWOULDBLOCK ? Claim::InUse : unavailable(qt_error_string(error));
    }
    handle = fd;
    // The id first, then the end cut: a start reading the file meanwhile
    // finds this run's id on the first line.
    const QByteArray line = processIdLine();
    if (!writable || opened.st_size > LockFileMaxSize || ::pwrite(fd, line.constData(), line.size(), 0) != line.size()
        || ::ftruncate(fd, line.size()) != 0)
        qCWarning(lcStore) << "holding the lock file" << path << "without this run's process id in it";
    return Claim::Held;
}

#endif
