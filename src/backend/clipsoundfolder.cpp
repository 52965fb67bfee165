#include "clipsoundfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "backendlog.h"

namespace {

const QString RunLockName = QStringLiteral("run.lock");

QString runsFolderOf(const QString& dataFolder)
{
    QString folder = QFileInfo(dataFolder).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vantrelo-clip-sound-") + QString::fromLatin1(hash));
}

bool isCopyName(const QString& name)
{
    static const QRegularExpression copy(QStringLiteral("^clip-[0-9]+\\.wav$"));
    return copy.match(name).hasMatch();
}

std::unique_ptr<QLockFile> takenLock(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(RunLockName));
    // Stale only when its process is gone, however old: a run lasts hours.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

ClipSoundFolder::ClipSoundFolder(const QString& dataFolder)
    : runs(runsFolderOf(dataFolder))
{
    if (!QDir().mkpath(runs)) {
        qCWarning(lcAudio) << "no folder for clips' sound copies could be made at" << runs;
        return;
    }
    // Two starts at once never take each other's new folder for a left one.
    QLockFile turn(QDir(runs).filePath(QStringLiteral("start.lock")));
    turn.setStaleLockTime(0);
    const bool ownTurn = turn.tryLock(5000);
    if (ownTurn)
        removeLeftRuns();

    QTemporaryDir made(QDir(runs).filePath(QStringLiteral("run-XXXXXX")));
    if (!made.isValid()) {
        qCWarning(lcAudio) << "no folder for clips' sound copies could be made in" << runs << ":"
                           << made.errorString();
        return;
    }
    made.setAutoRemove(false);
    runPath = made.path();
    runLock = takenLock(runPath);
    if (!runLock) {
        qCWarning(lcAudio) << "the folder for clips' sound copies" << runPath << "cannot be locked";
        QDir().rmdir(runPath);
        runPath.clear();
    }
}

ClipSoundFolder::~ClipSoundFolder()
{
    if (runLock)
        removeRun(runPath, std::move(runLock));
    QDir().rmdir(runs);  // only once no other run has a folder there
}

QString ClipSoundFolder::copyPath(int number) const
{
    return QDir(runPath).filePath(QStringLiteral("clip-%1.wav").arg(number));
}

void ClipSoundFolder::removeLeftRuns()
{
    const QStringList folders =
        QDir(runs).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : folders) {
        const QString folder = QDir(runs).filePath(name);
        if (auto lock = takenLock(folder))
            removedAtStart += removeRun(folder, std::move(lock));
    }
    if (removedAtStart > 0)
        qCInfo(lcAudio) << "removed" << removedAtStart << "clip sound copies left by a run that was killed";
}

int ClipSoundFolder::removeRun(const QString& folder, std::unique_ptr<QLockFile> lock)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (isCopyName(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    lock->unlock();
    lock.reset();
    QDir().rmdir(folder);  // fails, as it should, where anything else is left
    return removed;
}
