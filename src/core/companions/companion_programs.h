#pragma once
// The commands that hand a job or the user to another program: the job's voice file shown in
// the desktop's file manager, the companion document manager, and the online help page.

#include "core/settings/settings.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace pv {

class JobList;
class UserInterface;

using LogLine = std::function<void(const QString&)>;

// mnuShowFolderClick: the first selected local job's voice file, selected in its folder.
void ShowInFolder(const QString& dataFolder, const JobList& localList, UserInterface& ui);

// The document manager's program: "filebinder" in the program's folder, else on the search path
// (empty: the PATH); empty when neither has it.
QString findDocumentManager(const QString& programFolder, const QStringList& searchPath = {});

// mnuFilebinderClick: under UseInstallDir the data folder is first recorded as AppDataDir, so
// that the document manager works on the same folder; then it is started.
void RunDocumentManager(const QString& dataFolder, const QString& programFolder, UserInterface& ui,
                        const LogLine& log, const QStringList& searchPath = {});

// The support site's help page for this program; empty when SupportHost is no host name.
QString onlineHelpAddress(const Settings& settings);

// mnuOnlineHelpClick: opens the help page in the browser.
void OpenOnlineHelp(const Settings& settings, UserInterface& ui);

} // namespace pv
