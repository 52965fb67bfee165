#pragma once

class DataFolderLock;
class QString;

// Claims the data folder for this run, before anything is loaded. When
// another running copy of the program holds it, says so in the log and in a
// dialog and returns false: the caller then ends without loading or writing
// anything. A folder whose lock file cannot be made (a read-only one) does not
// stop the start.
//
// Thread: the GUI thread, once the application object exists.
bool claimDataFolder(DataFolderLock& lock, const QString& dataFolder);
