#pragma once
// The data folder, settled before the main window exists: every part of the window works in
// it, so a folder that cannot be made, entered or written ends the program at once with a
// message instead of leaving a window without its log, store and connection.

#include <QString>

namespace pv {

struct DataFolderStart {
    QString path;  // absolute, ending in "/", the current directory; empty on failure
    QString error; // the message for the user when the folder cannot be used
};

// Resolves the folder from the registry values, the per-user data location and the program's
// folder, creates and enters it, and stores a new per-user choice as AppDataDir.
DataFolderStart enterDataFolder();

} // namespace pv
