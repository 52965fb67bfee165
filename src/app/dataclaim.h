#pragma once

class DataFolderLock;
class QString;

// Claims the data folder for this run, before anything is loaded, and then
// removes what saves cut off by an earlier run left. When another running
// copy of the program holds it, or its lock file is in a state that only the
// operator can clear, says so in the log and in a dialog and returns false:
// the caller then ends without loading or writing anything. A folder whose
// lock file cannot be made (a read-only one) does not stop the start.
//
// Thread: the GUI thread, once the application object exists.
bool claimDataFolder(DataFolderLock& lock, const QString& dataFolder);
