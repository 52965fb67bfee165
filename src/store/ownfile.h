#pragma once

#include <QString>

// Thread: any; no state of its own.

// Whether what stands at path (a link itself, not followed) belongs to this
// process's user. Only such a file can be one the program made, so only such
// a one is ever removed as left over by a run that was killed. Always true on
// Windows, where the folders looked in are the user's own.
bool isOwnFile(const QString& path);
