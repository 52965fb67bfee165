#include "clipsoundfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "backendlog.h"
#include "privatefolder.h"
#include "store/ownfile.h"

namespace {

const QString RunLockName = QStringLiteral("run.lock");
// In the user's folder of runs, "vantrelo-clip-sound/run-XXXXXX".
const QString RunsName = QStringLiteral("vantrelo-clip-sound");
const QString RunName = QStringLiteral("run-");
// In the temporary folder, "vantrelo-clip-sound-run-XXXXXX".
const QString TempRunName = RunsName + QLatin1Char('-') + RunName;
const QString Random = QStringLiteral("XXXXXX");

bool isCopyName(const QString& name)
{
    // Anchored at the very end: "$" would also take a name with a line's end after it.
    static const QRegularExpression copy(QRegularExpression::anchoredPattern(QStringLiteral("clip-[0-9]+\\.wav")));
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

// "<folder> <what is wrong with it>", one of the reasons told.
QString refusal(const QString& folder, const QString& problem)
{
    return QDir::toNativeSeparators(folder) + QLatin1Char(' ') + problem;
}

} // namespace

ClipSoundFolder::ClipSoundFolder()
{
    const QString temp = systemTempFolder();
    const QString tempProblem = sharedTempProblem(temp);
    // A killed run that had to use the temporary folder left its folder
    // there, whichever folder this start uses.
    if (tempProblem.isEmpty())
        removeLeftRuns(temp, TempRunName + QStringLiteral("??????"));

    QStringList refused;
    for (const PrivateBase& base : userPrivateBases()) {
        const QString problem = base.problem.isEmpty() ? useRunsFolder(QDir(base.path).filePath(RunsName))
                                                       : refusal(base.path, base.problem);
        if (problem.isEmpty())
            return;
        refused.append(problem);
    }
    const QString problem = tempProblem.isEmpty() ? makeRun(temp, TempRunName + Random) : refusal(temp, tempProblem);
    if (problem.isEmpty()) {
        runs = temp;
        qCInfo(lcAudio).noquote() << "clip sound copies in" << QDir::toNativeSeparators(runPath)
                                  << "as no other folder was the user's alone:" << refused.join(QStringLiteral("; "));
        return;
    }
    refused.append(problem);
    problemText = QStringLiteral("no folder for their sound could be made: %1").arg(refused.join(QStringLiteral("; ")));
    qCWarning(lcAudio).noquote() << problemText;
}

ClipSoundFolder::~ClipSoundFolder()
{
    if (runLock)
        removeRun(runPath, std::move(runLock));
}

QString ClipSoundFolder::copyPath(int number) const
{
    return QDir(runPath).filePath(QStringLiteral("clip-%1.wav").arg(number));
}

QString ClipSoundFolder::useRunsFolder(const QString& folder)
{
    const QString problem = makePrivateFolder(folder);
    if (!problem.isEmpty())
        return refusal(folder, problem);
    // Two starts at once never take each other's new folder for a left one.
    QLockFile turn(QDir(folder).filePath(QStringLiteral("start.lock")));
    turn.setStaleLockTime(0);
    if (turn.tryLock(5000))
        removeLeftRuns(folder, RunName + QLatin1Char('*'));
    const QString made = makeRun(folder, RunName + Random);
    if (made.isEmpty())
        runs = folder;
    return made;
}

QString ClipSoundFolder::makeRun(const QString& folder, const QString& pattern)
{
    // A new folder of a random name, the user's alone (mode 0700), made
    // where nothing stood.
    QTemporaryDir made(QDir(folder).filePath(pattern));
    if (!made.isValid())
        return refusal(QDir(folder).filePath(pattern), QStringLiteral("cannot be made (%1)").arg(made.errorString()));
    made.setAutoRemove(false);
    const QString problem = privateFolderProblem(made.path());
    if (problem.isEmpty())
        runLock = takenLock(made.path());
    if (!runLock) {
        QDir().rmdir(made.path());
        return refusal(made.path(), problem.isEmpty() ? QStringLiteral("cannot be locked") : problem);
    }
    runPath = made.path();
    return {};
}

void ClipSoundFolder::removeLeftRuns(const QString& folder, const QString& nameFilter)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({nameFilter}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString run = dir.filePath(name);
        // Only a folder of this user's alone can be a run's, and only one
        // whose run has made its lock can be a run that ended.
        const QFileInfo lockFile(QDir(run).filePath(RunLockName));
        if (!privateFolderProblem(run).isEmpty() || !lockFile.isFile() || lockFile.isSymLink())
            continue;
        if (auto lock = takenLock(run))
            removed += removeRun(run, std::move(lock));
    }
    if (removed > 0)
        qCInfo(lcAudio).noquote() << "removed" << removed << "clip sound copies left by a run that was killed in"
                                  << QDir::toNativeSeparators(folder);
    removedAtStart += removed;
}

int ClipSoundFolder::removeRun(const QString& folder, std::unique_ptr<QLockFile> lock)
{
    int removed = 0;
    const QDir dir(folder);
    // Looked at again: the folder is the one this run made, not a link put
    // in its place since.
    if (privateFolderProblem(folder).isEmpty()) {
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            if (isCopyName(name) && isOwnFile(dir.filePath(name)) && QFile::remove(dir.filePath(name)))
                ++removed;
        }
    }
    lock->unlock();
    lock.reset();
    QDir().rmdir(folder);  // fails, as it should, where anything else is left
    return removed;
}
