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

constexpr int NoFollowFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString cannotOpen(const QByteArray& name, int error)
{
    struct stat found;
    if (error == ELOOP || (::lstat(name.constData(), &found) == 0 && S_ISLNK(found.st_mode)))
        return QStringLiteral("is a symbolic link, not a folder");
    if (error == ENOTDIR)
        return QStringLiteral("is not a folder");
    return QStringLiteral("cannot be opened (%1)").arg(qt_error_string(error));
}
#endif

} // namespace

QString privateFolderProblem(const QString& path)
{
#ifdef Q_OS_WIN
    // The user's own temporary folder is the user's alone by its rights;
    // what stands at the name is used only when it is a plain folder.
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return QStringLiteral("is a link, not a folder");
    if (!info.isDir())
        return QStringLiteral("is not a folder");
    return {};
#else
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), NoFollowFolder);
    if (fd < 0)
        return cannotOpen(name, errno);
    const QString problem = problemOf(fd);
    ::close(fd);
    return problem;
#endif
}

QString makePrivateFolder(const QString& path)
{
#ifdef Q_OS_WIN
    QDir().mkdir(path);
#else
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        struct stat found;
        // Only a name where nothing stands yet is one that cannot be made.
        if (::lstat(name.constData(), &found) != 0)
            return QStringLiteral("cannot be made (%1)").arg(qt_error_string(error));
    }
#endif
    return privateFolderProblem(path);
}

QString systemTempFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    const QString set = QFile::decodeName(qgetenv("TMPDIR"));
    const QString given = set.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(set);
    const QString resolved = QFileInfo(given).canonicalFilePath();
    return resolved.isEmpty() ? given : resolved;
#endif
}

QList<PrivateBase> userPrivateBases()
{
#ifdef Q_OS_WIN
    const QString temp = systemTempFolder();
    return {{temp, makePrivateFolder(temp)}};
#else
    QList<PrivateBase> bases;
    // The runtime folder is the user's alone and emptied at logout; checked
    // all the same, as it is only a variable's word.
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime))
        bases.append({QDir::cleanPath(runtime), makePrivateFolder(runtime)});
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        QDir().mkpath(QFileInfo(cache).path());
        bases.append({QDir::cleanPath(cache), makePrivateFolder(cache)});
    }
    return bases;
#endif
}

QString sharedTempProblem(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return {};  // the user's own
#else
    // Followed where it is a link: the variable may name any folder.
    struct stat found;
    if (::stat(QFile::encodeName(path).constData(), &found) != 0)
        return QStringLiteral("cannot be opened (%1)").arg(qt_error_string(errno));
    if (!S_ISDIR(found.st_mode))
        return QStringLiteral("is not a folder");
    if (found.st_uid != ::geteuid() && found.st_uid != 0)
        return QStringLiteral("belongs to another user");
    if ((found.st_mode & (S_IWGRP | S_IWOTH)) && !(found.st_mode & S_ISVTX))
        return QStringLiteral("can be written by other users and is not sticky");
    return {};
#endif
}
