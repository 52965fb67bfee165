#include "writablefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

bool isWritableFolder(const QString& folder)
{
    // Permission bits tell too little (a disk mounted read-only, rights
    // granted elsewhere): only a file actually made says it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}

bool stillWritableFolder(const QString& folder)
{
#ifdef Q_OS_WIN
    const bool systemSaysYes = QFileInfo(folder).isWritable();
#else
    // With this run's own rights; a read-only mount says no too.
    const bool systemSaysYes =
        ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
#endif
    return systemSaysYes || isWritableFolder(folder);
}
