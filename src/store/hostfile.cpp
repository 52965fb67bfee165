#include "hostfile.h"

#include <QDir>
#include <QFile>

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
    QFile file(hostFilePath(saveFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool saveHostText(const QString& saveFolder, const QString& text)
{
    QDir().mkpath(saveFolder);
    // A write that fails half way leaves the saved text as it was.
    return writeFileWhole(hostFilePath(saveFolder), text.trimmed().toUtf8());
}
