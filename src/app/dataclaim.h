#pragma once

#include <memory>

class DataFolderLock;
class QString;
class WritableWatch;

// Claims the data folder for this run, before anything is loaded, and then
// removes what saves cut off by an earlier run left. When another running
// copy of the program holds it, or its lock file is in a state that only the
// operator can clear, says so in the log and in a dialog and returns false:
// the caller then ends without loading or writing anything. A folder whose
// lock file cannot be made (a read-only one) does not stop the start.
//
// Thread: the GUI thread, once the application object exists.
bool claimDataFolder(DataFolderLock& lock, const QString& dataFolder);

// While the claimed folder is held without this run's id in its lock file
// (SaveData could not be written at the start): a watch that makes the file,
// or writes the id into it, as soon as SaveData can be written, so that a
// later start names this run. Null when nothing is left to do.
std::unique_ptr<WritableWatch> completeClaimWhenWritable(DataFolderLock& lock);
