#pragma once

#include <QString>
#include <QStringList>

// Stored paths: relative to the data folder with "/" separators for files
// inside it, cleaned absolute paths otherwise. These functions take the data
// folder explicitly so they can be tested without a backend.

// Native separators (and Windows backslashes) turned into "/", then trimmed.
QString normalizedRelative(const QString& text);

// Stored path to absolute path; empty for a blank stored path.
QString storedToAbsolute(const QString& dataFolder, const QString& storedPath);

// Absolute path to stored path; empty for a blank path.
QString absoluteToStored(const QString& dataFolder, const QString& path);

// The path (absolute, or relative to the data folder) lies strictly below the
// data folder. Letter case counts off Windows; a prefix counts only at "/".
bool isInsideDataFolder(const QString& dataFolder, const QString& path);

// Like isInsideDataFolder, but on canonical paths: symbolic links are resolved,
// so a link can never lead outside. False for a path that does not exist.
bool isCanonicallyInside(const QString& folder, const QString& path);

// Deletes a stored file when it is an existing regular file that canonically
// lies inside the data folder; silent otherwise.
void removeStoredFile(const QString& dataFolder, const QString& storedPath);

// The file URL through which the interface loads a media file (absolute
// path); empty for a blank path and for one that names something other than
// a regular file, links followed: a named pipe, a device or a folder, whose
// loading would hold a loader thread for good. A missing file keeps its URL
// and fails to load as any broken file does.
QString mediaFileUrl(const QString& path);

// The video test on the lower-cased suffix of the file name.
bool isVideoFileName(const QString& path);

// The complete base name of a file, "file" when blank.
QString fileBaseNameForCopy(const QString& path);

// A name made safe for a folder or file; empty for a blank name.
QString cleanFolderName(const QString& name);

// A free file name (name only) in targetFolder.
QString uniqueFileName(const QString& targetFolder, const QString& baseName,
                       const QString& suffix, int index);

// A free name for a new slide folder in contentFolder: "NewSlide_<n>", n from
// the number of library slides plus 1, skipping entries of the folder and
// folder names of library slides (letter case ignored).
QString uniqueSlideName(const QString& contentFolder, const QStringList& slideFolderNames);
