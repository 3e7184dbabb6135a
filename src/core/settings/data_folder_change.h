#pragma once
// Moving the data folder from the settings dialog. The program holds absolute paths into its
// data folder, so a confirmed move ends it; everything is checked and written first, the
// registry stand-in last, so a failure leaves the program on its old folder as it was.

#include <QString>

namespace pv {

struct DataFolderTarget {
    QString folder;     // absolute, ending in "/": the program's folder under "Use install folder"
    QString appDataDir; // what the registry keeps as AppDataDir (the field's folder)
    bool useInstallDir = false;
};

// The folder the Advanced tab names, given its field and tick.
DataFolderTarget dataFolderTarget(const QString& field, bool useInstallDir,
                                  const QString& programDir);

// Whether OK asks to move: the field's folder is another than the current one, or the tick
// differs from the stored UseInstallDir.
bool dataFolderChanges(const QString& currentFolder, bool currentUseInstallDir,
                       const QString& field, bool useInstallDir);

// The warning asked before the move.
QString dataFolderChangeQuestion(const QString& folder);

// Makes the new folder ready before the settings are saved into it: created (0700) and
// writable, DocList.txt and AcctList.txt copied from the old folder unless present, and every
// key of ftpb.ini's Startup section that the new file lacks carried over as stored (secrets stay
// protected), so deployment values reach the new folder. Empty when ready, else why not.
QString prepareMovedDataFolder(const QString& oldFolder, const QString& newFolder);

// Writes AppDataDir and UseInstallDir; false when the registry stand-in cannot be written.
bool recordDataFolder(const DataFolderTarget& target);

} // namespace pv
