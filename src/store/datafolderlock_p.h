#pragma once

#include <QByteArray>
#include <QString>

// What the two halves of DataFolderLock (datafolderlock_posix.cpp,
// datafolderlock_win.cpp) share: the lock file's content and the words for
// what can be wrong with it. Not for use outside the lock.
namespace LockFile {

// A lock file holds one line, its holder's process id. No more than
// ProcessIdBytes is read of it, and a file larger than MaxSize is locked as
// it is, never rewritten: it is not one this program made.
constexpr qint64 MaxSize = 4096;
constexpr int ProcessIdBytes = 32;

// This run's line.
QByteArray processIdLine();
// The process id on the first line of firstBytes; 0 when there is none.
qint64 processIdIn(const QByteArray& firstBytes);

// A file as the system's list of locks names it: its file system's device
// numbers and its own number there (one number alone names a file on each
// file system).
struct FileId
{
    quint32 major = 0;
    quint32 minor = 0;
    quint64 inode = 0;
};

// Whether the system's list of locks (Linux's /proc/locks) shows process
// `pid` holding a flock on that very file.
bool listedAsFlockHolder(const QByteArray& locks, qint64 pid, const FileId& file);

// What is wrong with a lock file, to follow its path in a sentence.
constexpr QLatin1String IsAFolder("is a folder, not a file");
constexpr QLatin1String IsASymbolicLink("is a symbolic link, not a file");
constexpr QLatin1String IsANamedPipe("is a named pipe, not a file");
constexpr QLatin1String IsADevice("is a device, not a file");
constexpr QLatin1String IsNotAPlainFile("is not a plain file");
// Writing the process id into it would change the file it shares its
// content with (a saved list, say): no run makes such a lock file.
constexpr QLatin1String IsAHardLink(
    "is a hard link: the same file has another name too, and writing to it would change that");
QString cannotBeOpened(const QString& reason);

} // namespace LockFile
