#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// Where one run keeps its copies of clips' sound tracks: a folder of its own,
// named at random, that no other user can reach. It is the first of these
// that can be had: "vantrelo-clip-sound/run-XXXXXX" in the user's runtime
// folder, the same in the user's cache folder (on Windows in the user's own
// temporary folder), else "vantrelo-clip-sound-run-XXXXXX" made in the
// system's temporary folder (mode 0700, its name taken by the making, so
// nobody can take it first): see PrivateFolder. "vantrelo-clip-sound" and
// the folders it lies in are used only when each is a folder, not a link,
// owned by this user and writable by nobody else; nothing is made nor
// removed in one that is not. Only where none can be had is there nowhere
// to copy to, and problem() says which folders were tried and why each was
// refused. So no other user can take a name first, silence the clips, or
// have a copy written or removed through a link.
//
// The run holds a lock file in its folder while it lives. A run that was
// killed leaves its copies behind (about 11 MB a minute of clip); the next
// start finds its folder by the lock that no process holds and removes them:
// in the folder of runs it uses, and in the temporary folder, whichever it
// uses. A folder is looked at only when it is named as a run's, this user's
// alone and holds a lock file already (a run that is starting has made its
// folder but not yet its lock). Only files named as copies ("clip-<n>.wav")
// and the lock file are ever removed, only the user's own, never through a link, and a folder only
// once it is empty: whatever else is there stays.
//
// Thread: any one.
class ClipSoundFolder
{
public:
    ClipSoundFolder();
    // Removes this run's copies and its folder.
    ~ClipSoundFolder();
    ClipSoundFolder(const ClipSoundFolder&) = delete;
    ClipSoundFolder& operator=(const ClipSoundFolder&) = delete;

    // False when no folder could be made; then there is nowhere to copy to.
    bool isValid() const { return runLock != nullptr; }
    // Why there is no folder, as a sentence's end ("no folder for their
    // sound could be made: /home/ann/.cache belongs to another user; …").
    QString problem() const { return problemText; }
    // The file of the copy numbered `number` in this run's folder.
    QString copyPath(int number) const;
    // This run's folder, and the folder it was made in.
    QString path() const { return runPath; }
    QString runsPath() const { return runs; }
    // How many copies of killed runs this start removed.
    int leftCopiesRemoved() const { return removedAtStart; }

private:
    // Makes this run's folder in the user's folder of runs `folder` (made
    // when missing), after removing the killed runs' there; empty when made,
    // else what is wrong.
    QString useRunsFolder(const QString& folder);
    // Makes a folder of a random name in `folder` from `pattern` ("…XXXXXX")
    // and takes its lock; empty when done, else what is wrong.
    QString makeRun(const QString& folder, const QString& pattern);
    // Removes the copies of every run folder in `folder` named as
    // `nameFilter` says whose lock no process holds.
    void removeLeftRuns(const QString& folder, const QString& nameFilter);
    // Removes the copies of a run folder whose lock this object holds, the
    // lock, then the folder if it is empty; returns how many copies went.
    static int removeRun(const QString& folder, std::unique_ptr<QLockFile> lock);

    QString runs;
    QString runPath;
    QString problemText;
    std::unique_ptr<QLockFile> runLock;
    int removedAtStart = 0;
};
