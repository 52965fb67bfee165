#include "hostfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "storelog.h"

namespace {

QString hostFilePath(const QString& saveFolder)
{
    return QDir(saveFolder).absoluteFilePath(QStringLiteral("host.txt"));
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
    QSaveFile file(hostFilePath(saveFolder));
    const QByteArray bytes = text.trimmed().toUtf8();
    // The save file discards a write that fails half way.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcStore) << "could not save" << file.fileName() << ":" << file.errorString();
        return false;
    }
    return true;
}
