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

// What is wrong with a lock file, to follow its path in a sentence.
QString isAFolder();
QString isASymbolicLink();
QString isANamedPipe();
QString isADevice();
QString isNotAPlainFile();
QString isAHardLink();
QString cannotBeOpened(const QString& reason);

} // namespace LockFile
