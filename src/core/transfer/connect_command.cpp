/*
 * Runs connect and disconnect on a ConnectionContext. Connecting runs the login step, imports the
 * hand-over settings, makes local folders for job types 10 and up, updates the local store's
 * folder count, then logs on through the facade. Each public entry maps its result through
 * outcome, where permissionsUnreadable, once set, turns any result into EndProgram. While the
 * progress window is shown, the menu item and Refresh only raise it.
 */
#include "core/transfer/connect_command.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/settings/private_files.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/hand_over_settings.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace pv {

namespace {

constexpr int kFirstHigherJobType = 10;

ConnectOutcome outcome(ConnectionContext& context, bool connected) {
    if (context.permissionsUnreadable)
        return ConnectOutcome::EndProgram;
    return connected ? ConnectOutcome::Connected : ConnectOutcome::NotConnected;
}

bool connect(ConnectionContext& context, const LoginStep& login) {
    // Cleared first so that a flag left over from an earlier attempt cannot end the program after
    // this one.
    context.permissionsUnreadable = false;
    bool connected = false;
    if (login() && handOverSucceeded(context.dataFolder)) {
        const int highestJobType = importHandOverSettings(context.dataFolder, context.settings);
        createHigherJobTypeFolders(context.dataFolder, highestJobType);
        // The local store holds the one count of type folders its scans cover.
        context.localStore.jobTypeFolderCount =
            std::max(highestJobType, countJobTypeFolders(context.dataFolder));
        connected = ConnectOrDisconnect(context, true);
    } else {
        context.ui.setConnectedState(false);
    }
    // The hand-over file carries the account's secrets: it never outlives the attempt.
    QFile::remove(handOverFilePath(context.dataFolder));
    return connected;
}

} // namespace

ConnectOutcome ConnectButtonClick(ConnectionContext& context, bool buttonDown,
                                  const LoginStep& login) {
    if (!buttonDown) {
        ConnectOrDisconnect(context, false);
        // The logoff result is ignored; the outcome asks the facade whether a connection is still
        // up.
        return outcome(context, context.facade.FtpIsConnected());
    }
    return outcome(context, connect(context, login));
}

ConnectOutcome mnuConnectToFTPClick(ConnectionContext& context, bool buttonDown,
                                    const LoginStep& login) {
    if (context.ui.isProgressVisible()) {
        context.ui.raiseProgress();
        return outcome(context, context.facade.FtpIsConnected());
    }
    // buttonDown is the state before the click, so the UI is flipped and the flipped state is
    // passed on: a button that was up connects.
    context.ui.setConnectedState(!buttonDown);
    return ConnectButtonClick(context, !buttonDown, login);
}

bool ConnectOrDisconnect(ConnectionContext& context, bool buttonDown) {
    return buttonDown ? context.facade.FtpLogon() : context.facade.FtpLogoff();
}

void RefreshConnection(ConnectionContext& context) {
    if (context.ui.isProgressVisible()) {
        context.ui.raiseProgress();
        return;
    }
    context.facade.FtpLogoff();
    context.facade.FtpLogon();
    context.facade.FtpNoop();
}

bool createHigherJobTypeFolders(const QString& dataFolder, int highestJobType) {
    bool created = true;
    for (int jobType = kFirstHigherJobType; jobType <= highestJobType; ++jobType)
        created = makePrivateFolder(jobTypeFolder(dataFolder, jobType)) && created;
    return created;
}

} // namespace pv
