// What both systems' halves of the lock share; the halves themselves are
// datafolderlock_posix.cpp and datafolderlock_win.cpp.
#include "datafolderlock.h"

#include <QCoreApplication>
#include <QDir>

#include "datafolderlock_p.h"
#include "storelog.h"

namespace LockFile {

QByteArray processIdLine()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

qint64 processIdIn(const QByteArray& firstBytes)
{
    bool ok = false;
    // Only the first line counts; with no line end, indexOf gives -1 and left(-1) keeps
    // everything. For example, "4242\nx" gives 4242, while "abc" or "-5" gives 0.
    const qint64 pid = firstBytes.left(firstBytes.indexOf('\n')).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool listedAsFlockHolder(const QByteArray& locks, qint64 pid, const FileId& file)
{
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:131 0 EOF": the device's major
    // and minor numbers in hex, the inode's in decimal. A waiter's line has
    // "->" after the number and holds nothing.
    for (const QByteArray& line : locks.split('\n')) {
        // simplified() collapses runs of spaces, so field 1 is the lock type, 4 the process id and
        // 5 the file. A waiter's "->" lands in field 1 and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) != "FLOCK")
            continue;
        bool pidOk = false;
        // pidOk is checked too, since a failed parse yields 0.
        if (fields.at(4).toLongLong(&pidOk) != pid || !pidOk)
            continue;
        const QList<QByteArray> id = fields.at(5).split(':');
        if (id.size() != 3)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        bool inodeOk = false;
        // For example, "fd:01:131" gives major 253, minor 1 and inode 131.
        const FileId listed{id.at(0).toUInt(&majorOk, 16), id.at(1).toUInt(&minorOk, 16), id.at(2).toULongLong(&inodeOk)};
        if (majorOk && minorOk && inodeOk && listed.major == file.major && listed.minor == file.minor
            && listed.inode == file.inode)
            return true;
    }
    return false;
}

QString cannotBeOpened(const QString& reason)
{
    return QStringLiteral("cannot be opened by this user (%1)").arg(reason);
}

} // namespace LockFile

DataFolderLock::DataFolderLock(const QString& saveDataFolder)
    : path(QDir(saveDataFolder).absoluteFilePath(QStringLiteral("instance.lock")))
{
}

DataFolderLock::Claim DataFolderLock::fail(const QString& problem)
{
    problemText = problem;
    qCWarning(lcStore).noquote() << "the lock file" << path << problem;
    return Claim::BadLockFile;
}

DataFolderLock::Claim DataFolderLock::unavailable(const QString& reason)
{
    // With the folder itself locked, a second start is still refused, so this is only information.
    if (folderHandle != -1)
        qCInfo(lcStore) << "could not take the lock file" << path << ":" << reason;
    else
        qCWarning(lcStore) << "could not take the lock file" << path << ":" << reason
                           << "- another copy of the program on this data folder would not be refused";
    return Claim::Unavailable;
}

DataFolderLock::Claim DataFolderLock::held(bool processIdWritten)
{
    // Read by hasWrittenId() and completeClaim(); a false value makes completeClaim() try the
    // write again later.
    idWritten = processIdWritten;
    if (handle == -1)
        qCWarning(lcStore) << "holding the data folder without its lock file" << path << "until it can be made";
    else if (!processIdWritten)
        qCWarning(lcStore) << "holding the lock file" << path << "without this run's process id in it";
    return Claim::Held;
}
