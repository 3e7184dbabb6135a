#pragma once
// Where the local store lives: resolving the data folder from the registry stand-in, the
// per-user data location and the program's folder; creating the local folders; counting the
// job-type folders.

#include <QString>

namespace pv {

struct DataFolderChoice {
    QString path;                 // absolute, always ending in "/"
    bool writeAppDataDir = false; // the choice must be stored as AppDataDir
};

// appDataDir and useInstallDir are the registry values; userDataBase stands in for %APPDATA%
// (the per-user data location); programDir is the executable's folder. Creates the folder
// under userDataBase when that is chosen.
DataFolderChoice resolveDataFolder(const QString& appDataDir, bool useInstallDir,
                                   const QString& userDataBase, const QString& programDir);

// The folders every start creates: Type1 … Type9, Documents, Headers, Voice, Templates.
// Returns false (with the failing folder in failedFolder) when one cannot be created.
bool createLocalFolders(const QString& dataFolder, QString* failedFolder = nullptr);

// The highest job type N with a local folder: 9, raised while "Type" + (N+1) exists (names
// compared without regard to case).
int countJobTypeFolders(const QString& dataFolder);

// The path of the local folder of a job type, found without regard to case; "Type" + number
// when none exists yet.
QString jobTypeFolder(const QString& dataFolder, int jobType);

} // namespace pv
