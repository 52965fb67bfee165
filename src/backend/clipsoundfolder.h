#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Where one run keeps its copies of clips' sound tracks: a folder of its own,
// named at random ("run-XXXXXX"), inside the user's private folder for them,
// "vantrelo-clip-sound" in the user's runtime folder, else in the user's
// cache folder (on Windows in the user's own temporary folder): see
// PrivateFolder. That folder is used only when it is a folder, not a link,
// owned by this user and writable by nobody else; otherwise nothing is made
// nor removed anywhere, and problem() says why. So no other user can take
// the name first, silence the clips, or have a copy written or removed
// through a link.
//
// The run holds a lock file in its folder while it lives. A run that was
// killed leaves its copies behind (about 11 MB a minute of clip); the next
// start finds its folder by the lock that no process holds and removes them.
// Only files named as copies ("clip-<n>.wav") and the lock file are ever
// removed, never through a link, and a folder only once it is empty:
// whatever else is there stays.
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
    // sound could be made in …: it belongs to another user").
    QString problem() const { return problemText; }
    // The file of the copy numbered `number` in this run's folder.
    QString copyPath(int number) const;
    // This run's folder, and the user's folder of runs.
    QString path() const { return runPath; }
    QString runsPath() const { return runs; }
    // How many copies of killed runs this start removed.
    int leftCopiesRemoved() const { return removedAtStart; }

private:
    void refuse(const QString& where, const QString& why);
    // Removes the copies of every run folder whose lock no process holds.
    void removeLeftRuns();
    // Removes the copies of a run folder whose lock this object holds, the
    // lock, then the folder if it is empty; returns how many copies went.
    static int removeRun(const QString& folder, std::unique_ptr<QLockFile> lock);

    QString runs;
    QString runPath;
    QString problemText;
    std::unique_ptr<QLockFile> runLock;
    int removedAtStart = 0;
};
