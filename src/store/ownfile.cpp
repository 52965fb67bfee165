/*
 * Tells whether the file at a path, links not followed, belongs to the process's effective user.
 */
#include "ownfile.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

bool isOwnFile(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    struct stat found;
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && found.st_uid == ::geteuid();
#endif
}
