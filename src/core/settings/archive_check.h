#pragma once
// The settings dialog's check of the archive folder, made before anything is saved: the
// start-up pass moves old files into it whatever `DoArchive` says, so it must be an absolute
// folder apart from the folders the program reads its jobs from.

#include <QString>

namespace pv {

class UserInterface;

// Why the folder cannot be the archive, or empty. An empty folder is refused only when
// archiving is on; a missing folder is not refused here.
QString archiveFolderProblem(const QString& folder, const QString& dataFolder, bool doArchive);

// The whole check with its messages: refusals, and for a missing folder (archiving on) the
// question whether to create it. True when OK may go on.
bool confirmArchiveFolder(UserInterface& ui, const QString& folder, const QString& dataFolder,
                          bool doArchive);

} // namespace pv
