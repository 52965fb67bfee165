#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

// Thread: any; no state of their own. The save queue's writer thread writes,
// the GUI thread reads while loading. Two writes of one path must not run at
// once: the save queue writes one file at a time.

// The saves never replace what they cannot read first (a file whose rights
// changed, another user's, a named pipe): such a save fails and it is kept.

// All-or-nothing write that keeps the previous version as "<path>.bak",
// replaced in one step so that a kill at any moment leaves a backup.
// False on failure, with the reason in the log: the file and its backup then
// stay as they were.
bool writeJsonDocument(const QString& path, const QJsonDocument& document);

// The document of the file, else of its backup; a null document when neither
// opens and parses.
QJsonDocument readJsonDocument(const QString& path);

// All-or-nothing write of bytes to path, without a backup: path is the old
// file or the new one whatever moment the process is killed. False on
// failure, with the reason in the log and path as it was.
bool writeFileWhole(const QString& path, const QByteArray& bytes);

// The bytes of a plain file read whole; nothing for anything else (missing,
// unreadable, a folder, a named pipe or device, which is never opened).
std::optional<QByteArray> readPlainFile(const QString& path);

// Removes what writes cut off by a kill left in folder: the all-or-nothing
// writes' temporary files, "<name>.vantrelo-save-XXXXXX" where <name> is one
// the program saves (SavedFiles), and nothing else (a copy the operator
// made, "samples.json.before" or "notes.txt.vantrelo-save-Ab12Cd", stays). Only while no
// write can be at work there: the caller holds the data folder. Only the
// user's own files go (isOwnFile). Returns how many it removed.
int removeInterruptedWrites(const QString& folder);
