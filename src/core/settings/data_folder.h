#pragma once
// Where the local store lives: resolving the data folder from the registry stand-in, the
// per-user data location and the program's folder; creating the local folders; counting the
// job-type folders.

#include <QString>

namespace pv {

struct DataFolderChoice {
    QString path;              // absolute, always ending in "/"
    QString appDataDirToWrite; // not empty: the per-user choice to store as AppDataDir
};

// appDataDir and useInstallDir are the registry values; userDataBase stands in for %APPDATA%
// (the per-user data location, made when it does not exist yet); programDir is the
// executable's folder, used only under useInstallDir, which is never stored as AppDataDir.
// Nothing is created here: prepareDataFolder makes the chosen folder.
DataFolderChoice resolveDataFolder(const QString& appDataDir, bool useInstallDir,
                                   const QString& userDataBase, const QString& programDir);

// Creates the data folder (0700, with any missing parents), makes it the current directory
// and checks that files can be written in it. Empty when it is ready, else why it is not.
QString prepareDataFolder(const QString& path);

// The same without changing the current directory.
QString makeWritableFolder(const QString& path);

// The folders every start creates: Type1 … Type9, Documents, Headers, Voice, Templates (0700
// when new). Returns false (with the failing folder in failedFolder) when one cannot be made.
bool createLocalFolders(const QString& dataFolder, QString* failedFolder = nullptr);

// The highest job type N with a local folder: 9, raised while "Type" + (N+1) exists (names
// compared without regard to case).
int countJobTypeFolders(const QString& dataFolder);

// The path of the local folder of a job type, found without regard to case; "Type" + number
// when none exists yet.
QString jobTypeFolder(const QString& dataFolder, int jobType);

} // namespace pv
