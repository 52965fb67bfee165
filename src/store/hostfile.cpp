#include "hostfile.h"

#include <QDir>

#include "jsonfile.h"
#include "savedfiles.h"

namespace {

QString hostFilePath(const QString& saveFolder)
{
    return QDir(saveFolder).absoluteFilePath(SavedFiles::Host);
}

} // namespace

QString loadHostText(const QString& saveFolder)
{
    return QString::fromUtf8(readPlainFile(hostFilePath(saveFolder)).value_or(QByteArray())).trimmed();
}

bool saveHostText(const QString& saveFolder, const QString& text)
{
    QDir().mkpath(saveFolder);
    // A write that fails half way leaves the saved text as it was.
    return writeFileWhole(hostFilePath(saveFolder), text.trimmed().toUtf8());
}
