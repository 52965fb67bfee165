/*
 * Joins the fixed folder names to the root with QDir::absoluteFilePath and hands stored/absolute
 * conversion and containment to the storagepaths functions, with the root as the data folder.
 */
#include "storagelayout.h"

#include <QDir>

#include "storagepaths.h"

QString StorageLayout::saveData() const
{
    return QDir(rootFolder).absoluteFilePath(QStringLiteral("SaveData"));
}

QString StorageLayout::samples() const
{
    return QDir(rootFolder).absoluteFilePath(QStringLiteral("Samples"));
}

QString StorageLayout::content() const
{
    return QDir(rootFolder).absoluteFilePath(QStringLiteral("Content"));
}

QString StorageLayout::slideFolderStored(const QString& folderName)
{
    // Static and textual: the folder name is neither cleaned nor checked, so it must already be a
    // safe name. slideFolder resolves the result through absolute().
    return QStringLiteral("Content/") + folderName;
}

QString StorageLayout::slideFolder(const QString& folderName) const
{
    return absolute(slideFolderStored(folderName));
}

QString StorageLayout::absolute(const QString& storedPath) const
{
    return storedToAbsolute(rootFolder, storedPath);
}

QString StorageLayout::stored(const QString& absolutePath) const
{
    return absoluteToStored(rootFolder, absolutePath);
}

bool StorageLayout::contains(const QString& path) const
{
    // A blank path is never contained, and neither is the root itself.
    return isInsideDataFolder(rootFolder, path);
}
