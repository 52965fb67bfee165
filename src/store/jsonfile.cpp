#include "jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "storelog.h"

bool writeJsonDocument(const QString& path, const QJsonDocument& document)
{
    const QString backup = path + QStringLiteral(".bak");
    const QString temporary = backup + QStringLiteral(".tmp");

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = document.toJson(QJsonDocument::Indented);

    QFile::remove(temporary);
    if (QFileInfo::exists(path))
        QFile::copy(path, temporary);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
        || !file.commit()) {
        qCWarning(lcStore) << "could not save" << path << ":" << file.errorString();
        file.cancelWriting();
        QFile::remove(temporary);
        return false;
    }

    // The copy taken before the write becomes the backup.
    if (QFileInfo::exists(temporary)) {
        QFile::remove(backup);
        QFile::rename(temporary, backup);
    }
    return true;
}

QJsonDocument readJsonDocument(const QString& path)
{
    for (const QString& candidate : {path, path + QStringLiteral(".bak")}) {
        QFile file(candidate);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error == QJsonParseError::NoError)
            return document;
        qCWarning(lcStore) << "could not read" << candidate << ":" << error.errorString() << "at" << error.offset;
    }
    return {};
}
