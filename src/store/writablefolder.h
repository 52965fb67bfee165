#pragma once

#include <QString>

// Whether a file can be made in the folder now: a read-only disk or folder,
// missing rights or a missing folder all say no. Made and removed at once.
// Thread: any.
bool isWritableFolder(const QString& folder);
