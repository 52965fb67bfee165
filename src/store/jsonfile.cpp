#include "jsonfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

#include "ownfile.h"
#include "savedfiles.h"
#include "storelog.h"

namespace {

// What a save's temporary files carry between the target's name and six
// random letters or digits ("samples.json.vantrelo-save-x1Y2z3"): no person
// names a file so, which is what lets a start remove them without touching
// a copy the operator made beside the files.
constexpr auto TemporaryInfix = ".vantrelo-save-";
constexpr int TemporaryRandomChars = 6;

QString temporaryNameFor(const QString& target)
{
    static constexpr char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target + QLatin1String(TemporaryInfix);
    for (int i = 0; i < TemporaryRandomChars; ++i)
        name += QLatin1Char(Chars[QRandomGenerator::global()->bounded(int(sizeof Chars) - 1)]);
    return name;
}

// Asks the system to put the written bytes on the disk before the rename
// makes them the file; a system that cannot is not an error (as Qt's own
// save file does).
void syncToDisk(QFile& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return;
#ifdef Q_OS_WIN
    FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
#else
    ::fsync(fd);
#endif
}

// Writes bytes to a new temporary file beside target, with the permissions
// of like when that exists; its name, or empty (nothing left behind) unless
// every byte arrived.
QString writeTemporary(const QString& target, const QByteArray& bytes, const QString& like)
{
    QFile file;
    // Made new, never opened over a file that is there (a name taken, or a
    // link put in its place).
    bool made = false;
    for (int attempt = 0; attempt < 16 && !made; ++attempt) {
        file.setFileName(temporaryNameFor(target));
        made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (!made && !QFileInfo::exists(file.fileName()))
            break;
    }
    // Unbuffered, so that a full disk fails the write itself rather than a
    // flush whose failure the rename would no longer see.
    const qint64 written = made ? file.write(bytes) : -1;
    const bool wrote = written == bytes.size();
    if (wrote)
        syncToDisk(file);
    const QString writeError = file.errorString();  // the open's or the write's; closing resets it
    file.close();
    if (!wrote || file.error() != QFileDevice::NoError) {
        qCWarning(lcStore) << "could not write" << target << ":" << (wrote ? file.errorString() : writeError) << "-"
                           << qMax<qint64>(written, 0) << "of" << bytes.size() << "bytes written";
        if (made)
            file.remove();
        return {};
    }
    if (QFileInfo::exists(like))
        file.setPermissions(QFile::permissions(like));
    return file.fileName();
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
        qCWarning(lcStore) << "could not replace" << target << "with" << source;
    return moved;
}

// Whether what stands at path may be replaced by a save: nothing, or a plain
// file read whole, whose bytes are then in previous. Anything else is kept:
// a file that cannot be read (its rights changed, another user's) may hold
// records the program never loaded, which the records saved now lack; a
// named pipe or a device is no file of ours.
bool replaceable(const QString& path, std::optional<QByteArray>* previous = nullptr)
{
    if (!QFileInfo::exists(path))
        return true;
    std::optional<QByteArray> bytes = readPlainFile(path);
    if (!bytes) {
        qCWarning(lcStore) << "could not save" << path << ": what is there cannot be read, so it is kept";
        return false;
    }
    if (previous)
        *previous = std::move(bytes);
    return true;
}

// writeFileWhole once the target is known to be replaceable.
bool replaceWhole(const QString& path, const QByteArray& bytes)
{
    const QString written = writeTemporary(path, bytes, path);
    if (!written.isEmpty() && replaceFile(written, path))
        return true;
    qCWarning(lcStore) << "could not save" << path;
    if (!written.isEmpty())
        QFile::remove(written);
    return false;
}

} // namespace

bool writeJsonDocument(const QString& path, const QJsonDocument& document)
{
    const QString backup = path + QStringLiteral(".bak");

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = document.toJson(QJsonDocument::Indented);

    // The previous version is put aside first; only a whole copy may become
    // the backup (on a full disk the copy can fail part-way).
    std::optional<QByteArray> previous;
    if (!replaceable(path, &previous))
        return false;
    const QString keptPrevious = previous ? writeTemporary(backup, *previous, path) : QString();

    if (!replaceWhole(path, text)) {
        if (!keptPrevious.isEmpty())
            QFile::remove(keptPrevious);
        return false;
    }

    // The backup is replaced, never removed first: a kill in between would
    // leave none. When the replace fails the temporary copy stays until the
    // next start removes it.
    if (!keptPrevious.isEmpty())
        replaceFile(keptPrevious, backup);
    return true;
}

bool writeFileWhole(const QString& path, const QByteArray& bytes)
{
    return replaceable(path) && replaceWhole(path, bytes);
}

std::optional<QByteArray> readPlainFile(const QString& path)
{
    // Only a plain file is opened: opening a named pipe waits for a writer,
    // for ever.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        return std::nullopt;
    return bytes;
}

QJsonDocument readJsonDocument(const QString& path)
{
    for (const QString& candidate : {path, path + QStringLiteral(".bak")}) {
        const std::optional<QByteArray> bytes = readPlainFile(candidate);
        if (!bytes)
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
        if (error.error == QJsonParseError::NoError)
            return document;
        qCWarning(lcStore) << "could not read" << candidate << ":" << error.errorString() << "at" << error.offset;
    }
    return {};
}

int removeInterruptedWrites(const QString& folder)
{
    // Only this exact shape, of a file the program saves: a name that
    // merely looks like it (a copy the operator named "samples.json.before",
    // or "notes.txt.vantrelo-save-Ab12Cd") is not one of ours. Anchored at
    // the very end: "$" would also take a name with a line's end after it.
    static const QRegularExpression temporaryName = [] {
        QStringList targets;
        for (const QString& name : SavedFiles::writtenNames())
            targets.append(QRegularExpression::escape(name));
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QStringLiteral("(%1)%2[A-Za-z0-9]{%3}")
                .arg(targets.join(QLatin1Char('|')), QRegularExpression::escape(QLatin1String(TemporaryInfix)))
                .arg(TemporaryRandomChars)));
    }();
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(TemporaryInfix) + QStringLiteral("*")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (temporaryName.match(name).hasMatch() && isOwnFile(dir.filePath(name)) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    if (removed > 0)
        qCInfo(lcStore) << "removed" << removed << "temporary files of saves cut off in" << folder;
    return removed;
}
