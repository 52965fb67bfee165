#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// Every file below a folder (links not followed), as paths relative to it, sorted.
inline QStringList filesBelow(const QString& folder)
{
    QStringList result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(QDir(folder).relativeFilePath(it.next()));
    result.sort();
    return result;
}

// A temporary data folder with helpers to lay out SaveData, Samples and Content.
class DataFolder {
public:
    DataFolder() { QDir(dir.path()).mkpath(QStringLiteral("SaveData")); }

    QString path() const { return dir.path(); }
    QString filePath(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    // Creates a file (and its folders) below the data folder.
    QString touch(const QString& relative, const QByteArray& content = QByteArrayLiteral("x")) const
    {
        const QString path = filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    void writeText(const QString& relative, const QByteArray& text) const { touch(relative, text); }

    void writeJson(const QString& saveDataFile, const QJsonValue& value) const
    {
        const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray())
                                                       : QJsonDocument(value.toObject());
        touch(QStringLiteral("SaveData/") + saveDataFile, document.toJson());
    }

    QJsonValue readJson(const QString& saveDataFile) const
    {
        QFile file(filePath(QStringLiteral("SaveData/") + saveDataFile));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonValue::Undefined;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }

    // Every file below the data folder (links not followed), relative paths.
    QStringList files() const { return filesBelow(path()); }

private:
    QTemporaryDir dir;
};
