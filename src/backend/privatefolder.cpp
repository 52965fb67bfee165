#include "privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// What is wrong with a folder opened as `fd`, or empty.
QString problemOf(int fd)
{
    struct stat found;
    if (::fstat(fd, &found) != 0)
        return qt_error_string(errno);
    if (!S_ISDIR(found.st_mode))
        return QStringLiteral("is not a folder");
    if (found.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if (found.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("can be written by other users");
    return {};
}

// A base the user may have put elsewhere by a link of their own: its real
// folder is checked (and made, when missing, as the user's alone).
bool fitBase(const QString& base)
{
    const QString real = QFileInfo(base).canonicalFilePath();
    return makePrivateFolder(real.isEmpty() ? base : real).isEmpty();
}
#endif

} // namespace

QString makePrivateFolder(const QString& path)
{
#ifdef Q_OS_WIN
    // The user's own temporary folder is the user's alone by its rights;
    // what stands at the name is used only when it is a plain folder.
    QDir().mkdir(path);
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return QStringLiteral("is a link, not a folder");
    if (!info.isDir())
        return QStringLiteral("is not a folder");
    return {};
#else
    const QByteArray name = QFile::encodeName(path);
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(name.constData(), flags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("cannot be made (%1)").arg(qt_error_string(errno));
        fd = ::open(name.constData(), flags);
    }
    if (fd < 0) {
        const int error = errno;
        struct stat found;
        if (error == ELOOP || (::lstat(name.constData(), &found) == 0 && S_ISLNK(found.st_mode)))
            return QStringLiteral("is a symbolic link, not a folder");
        if (error == ENOTDIR)
            return QStringLiteral("is not a folder");
        return QStringLiteral("cannot be opened (%1)").arg(qt_error_string(error));
    }
    const QString problem = problemOf(fd);
    ::close(fd);
    return problem;
#endif
}

QString userPrivateBase()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    // The runtime folder is the user's alone and emptied at logout; checked
    // all the same, as it is only a variable's word.
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && fitBase(runtime))
        return QFileInfo(runtime).canonicalFilePath();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    QDir().mkpath(QFileInfo(cache).path());
    return fitBase(cache) ? QFileInfo(cache).canonicalFilePath() : QString();
#endif
}
