#pragma once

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

// The user's own folder for files of a run: the runtime folder
// ($XDG_RUNTIME_DIR) where it is set and fit, else the user's cache folder;
// on Windows the user's own temporary folder. Empty when none is fit.
QString userPrivateBase();
