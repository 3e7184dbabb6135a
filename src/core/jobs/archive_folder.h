#pragma once
// The archive folder (`ArchiveDir`): one folder per year, laid out like the data folder, where
// removed files go when `DoArchive` is on and where the start-up pass (archive_pass.h) files
// old ones.

#include "core/settings/settings.h"

#include <QString>

namespace pv {

// The archive folder of `ArchiveDir`: the data folder's "Archive" when the setting is missing
// or holds the legacy default "C:\Archive" (meaningless here); empty for any other relative
// path, which is not a usable folder.
QString archiveFolder(const QString& dataFolder, const Settings& settings);

// Whether archiving has its folder: a folder the user named must exist; the default one in the
// data folder is made when missing. The start-up warning is shown when this is false.
bool archiveFolderIsReady(const QString& dataFolder, const Settings& settings);

// The absolute path of a file of the local store named relative to the data folder
// ("type3/<name>", "Headers/<name>", "Documents/Done/<name>"; "/" or "\" between plain names),
// with the job-type folder found without regard to case. Empty when the name is not such a
// path or leads out of the data folder through a link.
QString localStorePath(const QString& dataFolder, const QString& relativePath);

// Deletes a file of the local store, or with `DoArchive` on moves it under the same relative
// path into the current year's folder of the archive. A file of that name already in the archive
// is never replaced: the move fails and the file stays. Gives whether the file left its place;
// when it did not, `why` says why.
bool RemoveOrArchiveFile(const QString& dataFolder, const Settings& settings,
                         const QString& relativePath, QString* why = nullptr);

} // namespace pv
