#include "writablefolder.h"

#include <QDir>
#include <QTemporaryFile>

bool isWritableFolder(const QString& folder)
{
    // Permission bits tell too little (a disk mounted read-only, rights
    // granted elsewhere): only a file actually made says it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}
