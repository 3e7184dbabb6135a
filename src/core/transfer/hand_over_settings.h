#pragma once
// settings.ini, the hand-over file the web portal login leaves in the data folder (section
// Startup): whether the login succeeded, the account's working settings copied into ftpb.ini,
// and the session's secrets, which are taken into memory only and blanked in the file.

#include <QString>

namespace pv {

struct Settings;

QString handOverFilePath(const QString& dataFolder);
QString mainSettingsFilePath(const QString& dataFolder);

// The file's Success flag; false when the file or the key is missing.
bool handOverSucceeded(const QString& dataFolder);

// Copies ImportID, JobTypes (when not blank) and the size and filter values into ftpb.ini,
// reloads the connection values from ftpb.ini into `settings`, takes the FTP account and the
// attachment pass phrase from the hand-over file into memory, keeps the port to 21, 990 or 2500,
// and overwrites the three secrets in the hand-over file with "******". Gives the highest job
// type, MaxJobType(UserType, 9).
int importHandOverSettings(const QString& dataFolder, Settings& settings);

// The job type the connect step found for the user, kept in ftpb.ini as JobTypes (start-up
// reads UserType, so it holds for this session only).
bool saveFoundJobType(const QString& dataFolder, const QString& jobType);

} // namespace pv
