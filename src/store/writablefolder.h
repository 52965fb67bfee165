#pragma once

#include <QString>

// Thread: any.

// Whether a file can be made in the folder now: a read-only disk or folder,
// missing rights or a missing folder all say no. Made and removed at once.
bool isWritableFolder(const QString& folder);

// For a folder that could be written: whether it still can. Asks the system
// first, without making anything; only when that says no is a file made to
// be sure (isWritableFolder).
bool stillWritableFolder(const QString& folder);
