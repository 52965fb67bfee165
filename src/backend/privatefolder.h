#pragma once

#include <QList>
#include <QString>

// A folder that only this user's account can reach, for files that must be
// neither read, replaced nor removed by another user: made when missing
// (mode 0700), and used only when it is a folder, not a link, owned by this
// user and writable by nobody else. The folder is opened without following
// links to check it, so a link put in its place is refused, never followed.
//
// Thread: any; no state of its own.

// Makes `path` when missing and checks it: empty when it is fit to use, else
// what is wrong with it, to follow its path in a sentence ("belongs to
// another user").
QString makePrivateFolder(const QString& path);

// The same check without making anything: empty when `path` is such a folder.
QString privateFolderProblem(const QString& path);

// A folder of the user's own for files of a run, and what is wrong with it
// (empty when it is fit: then it exists).
struct PrivateBase
{
    QString path;
    QString problem;
};

// The user's own folders for files of a run, in the order to try them: the
// runtime folder ($XDG_RUNTIME_DIR) where it is set, then the user's cache
// folder; on Windows the user's own temporary folder. Each is checked as
// above, itself a folder, not a link (the folders it lies in may be links).
QList<PrivateBase> userPrivateBases();

// The system's temporary folder as the user set it ($TMPDIR, else /tmp; on
// Windows the user's own), its links resolved where it exists: unlike
// QDir::tempPath(), which names one that does not exist with an empty string.
QString systemTempFolder();

// Empty when, in `path` (the system's temporary folder), a folder of a
// random name made by this user stays this user's alone: no other user can
// rename or remove it, as `path` belongs to this user or root and is either
// writable by its owner alone or sticky (/tmp). Else what is wrong with it.
QString sharedTempProblem(const QString& path);
