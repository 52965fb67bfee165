#include "clipsoundfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "backendlog.h"
#include "privatefolder.h"

namespace {

const QString RunLockName = QStringLiteral("run.lock");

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

// A plain folder, not a link to one.
bool isRealFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

} // namespace

ClipSoundFolder::ClipSoundFolder()
{
    const QString base = userPrivateBase();
    if (base.isEmpty()) {
        refuse(QStringLiteral("the user's runtime or cache folder"),
               QStringLiteral("neither is a folder of this user's alone"));
        return;
    }
    runs = QDir(base).filePath(QStringLiteral("vantrelo-clip-sound"));
    const QString problem = makePrivateFolder(runs);
    if (!problem.isEmpty()) {
        refuse(runs, QStringLiteral("it %1").arg(problem));
        return;
    }
    // Two starts at once never take each other's new folder for a left one.
    QLockFile turn(QDir(runs).filePath(QStringLiteral("start.lock")));
    turn.setStaleLockTime(0);
    const bool ownTurn = turn.tryLock(5000);
    if (ownTurn)
        removeLeftRuns();

    // A new folder of a random name, the user's alone (mode 0700).
    QTemporaryDir made(QDir(runs).filePath(QStringLiteral("run-XXXXXX")));
    if (!made.isValid()) {
        refuse(runs, made.errorString());
        return;
    }
    made.setAutoRemove(false);
    runPath = made.path();
    runLock = takenLock(runPath);
    if (!runLock) {
        QDir().rmdir(runPath);
        refuse(runPath, QStringLiteral("it cannot be locked"));
        runPath.clear();
    }
}

ClipSoundFolder::~ClipSoundFolder()
{
    if (runLock)
        removeRun(runPath, std::move(runLock));
}

void ClipSoundFolder::refuse(const QString& where, const QString& why)
{
    problemText = QStringLiteral("no folder for their sound could be made in %1: %2")
                      .arg(QDir::toNativeSeparators(where), why);
    qCWarning(lcAudio).noquote() << problemText;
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
        if (!isRealFolder(folder))
            continue;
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
    // Looked at again: the folder is the one this run made, not a link put
    // in its place since.
    if (isRealFolder(folder)) {
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            if (isCopyName(name) && QFile::remove(dir.filePath(name)))
                ++removed;
        }
    }
    lock->unlock();
    lock.reset();
    QDir().rmdir(folder);  // fails, as it should, where anything else is left
    return removed;
}
