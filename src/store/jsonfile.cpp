#include "jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "storelog.h"

namespace {

// Copies source to target; false, with nothing left at target, unless every
// byte arrived.
bool copyWhole(const QString& source, const QString& target)
{
    if (QFile::copy(source, target) && QFileInfo(target).size() == QFileInfo(source).size())
        return true;
    qCWarning(lcStore) << "could not keep the previous version of" << source;
    QFile::remove(target);
    return false;
}

} // namespace

bool writeJsonDocument(const QString& path, const QJsonDocument& document)
{
    const QString backup = path + QStringLiteral(".bak");
    const QString temporary = backup + QStringLiteral(".tmp");

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = document.toJson(QJsonDocument::Indented);

    // The previous version is put aside first; only a whole copy may become
    // the backup (on a full disk the copy can fail part-way).
    QFile::remove(temporary);
    const bool keptPrevious = QFileInfo::exists(path) && copyWhole(path, temporary);

    // Unbuffered, so that a full disk fails the write itself: a buffered
    // write reports every byte taken, and the commit then renames over the
    // good file although the flush failed.
    QSaveFile file(path);
    qint64 written = -1;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || (written = file.write(text)) != text.size() || !file.commit()) {
        qCWarning(lcStore) << "could not save" << path << ":" << file.errorString() << "-" << qMax<qint64>(written, 0)
                           << "of" << text.size() << "bytes written";
        file.cancelWriting();
        QFile::remove(temporary);
        return false;
    }

    if (keptPrevious) {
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
