/*
 * Runs the settings dialog and applies what it changed. runSettingsDialog records the engine flag
 * and the highest job type before the dialog. applySettingsAftermath then moves the secure host
 * from port 21 to 990, turns the WinInet engine off for ports 990 and 2500, and logs off through
 * the previous engine if the choice changed. It creates local folders up to the new highest job
 * type and, only when that number rose, logs off and reloads the local files.
 */
#include "core/transfer/settings_aftermath.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings.h"
#include "core/transfer/connect_command.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/job_type_list.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

constexpr int plainPort = 21;
constexpr int implicitTlsPort = 990;
constexpr int secureServicePort = 2500;
constexpr int lowestHighestJobType = 9;

// The session was opened by the engine in use before the dialog; only that engine can end it,
// and calls after a switch would go to an engine that is not connected while the button says
// connected.
void logOffSwitchedEngine(ConnectionContext& context, bool winInetBefore) {
    Settings& settings = context.settings;
    const bool winInetNow = settings.WinInet;
    if (winInetNow == winInetBefore)
        return;
    // The old flag is set for the logoff only, then restored to the dialog's choice.
    settings.WinInet = winInetBefore;
    if (context.facade.FtpIsConnected())
        context.facade.FtpLogoff();
    settings.WinInet = winInetNow;
}

} // namespace

bool runSettingsDialog(ConnectionContext& context, const std::function<bool()>& showDialog) {
    // While the progress window is shown the dialog is not opened; the window is raised instead
    // and true is returned.
    if (context.ui.isProgressVisible()) {
        context.ui.raiseProgress();
        return true;
    }
    const SettingsBefore before{context.settings.WinInet,
                                MaxJobType(context.settings.UserType, lowestHighestJobType)};
    if (!showDialog())
        return false;
    applySettingsAftermath(context, before);
    return true;
}

void applySettingsAftermath(ConnectionContext& context, const SettingsBefore& before) {
    Settings& settings = context.settings;
    if (!settings.SecureHost.isEmpty() &&
        settings.Host.compare(settings.SecureHost, Qt::CaseInsensitive) == 0 &&
        settings.FTPPort == plainPort)
        settings.FTPPort = implicitTlsPort;
    if (settings.FTPPort == secureServicePort || settings.FTPPort == implicitTlsPort)
        settings.WinInet = false;
    logOffSwitchedEngine(context, before.winInet);

    const int highest = MaxJobType(settings.UserType, lowestHighestJobType);
    createHigherJobTypeFolders(context.dataFolder, highest);
    // When the highest job type did not rise, the session is kept and the local list is not
    // reloaded.
    if (highest <= before.highestJobType)
        return;
    if (context.facade.FtpIsConnected())
        context.facade.FtpLogoff();
    // The maximum keeps the count from falling below the folders already on disk.
    context.localStore.jobTypeFolderCount =
        std::max(highest, countJobTypeFolders(context.dataFolder));
    LoadLocalFiles(context.localStore, QString());
}

} // namespace pv
