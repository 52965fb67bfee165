#include "jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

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

// Puts source in the place of target in one step: whatever moment the
// process is killed, target is either the old file or the new one, never
// missing. On failure both stay as they were.
bool replaceFile(const QString& source, const QString& target)
{
#ifdef Q_OS_WIN
    const bool moved = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(source).utf16()),
                                   reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool moved = std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
    if (!moved)
        qCWarning(lcStore) << "could not replace the backup" << target << "with" << source;
    return moved;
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

    // The backup is replaced, never removed first: a kill in between would
    // leave none. When the replace fails the temporary copy stays until the
    // next write of the file removes it.
    if (keptPrevious)
        replaceFile(temporary, backup);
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

int removeInterruptedWrites(const QString& folder)
{
    // The save file's temporary name: the target's name, a dot and six
    // random letters or digits, renamed over the target when the write ends.
    static const QRegularExpression temporaryName(QStringLiteral("^.+\\.json\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.json.??????")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (temporaryName.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    if (removed > 0)
        qCInfo(lcStore) << "removed" << removed << "temporary files of saves cut off in" << folder;
    return removed;
}
