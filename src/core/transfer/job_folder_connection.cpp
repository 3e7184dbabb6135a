#include "core/transfer/job_folder_connection.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/job_name.h"
#include "core/jobs/permissions.h"
#include "core/settings/profile_value.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/hand_over_settings.h"
#include "core/transfer/job_type_list.h"
#include "core/transfer/leftover_puts.h"
#include "core/transfer/locked_downloads.h"
#include "core/transfer/server_name_sync.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

// 1-based positions of the five permitted job-type fields of the user's record, in order.
constexpr int kFolderFields[] = {31, 37, 39, 41, 43};
constexpr qsizetype kOwnTypeMaxChars = 2;

void log(ConnectionContext& context, const QString& text) {
    if (context.log)
        context.log(text);
}

QString typeFolder(int number) {
    return QStringLiteral("type") + QString::number(number);
}

// Lists one type folder; true when the walk must end: the busy window's Cancel was pressed
// meanwhile, or the server has gone. A folder whose listing fails has been logged by the facade;
// the walk goes on past it only while the server still answers.
bool listTypeFolder(ConnectionContext& context, int number) {
    FtpFacade& facade = context.facade;
    if (!facade.FtpListFolder(typeFolder(number)) && !context.cancelFlags.busyCancel)
        facade.FtpNoop(); // a server that has gone is then shown as lost
    return context.cancelFlags.busyCancel || !facade.FtpIsConnected();
}

// The folders of the user's permission record; how many were listed.
int listPermittedFolders(ConnectionContext& context) {
    const QString& userType = context.settings.UserType;
    const int ownType = userType.size() <= kOwnTypeMaxChars ? leadingDigitsValue(userType) : 0;
    bool ownTypeFound = false;
    int listed = 0;
    int lastListed = 0;
    for (const int position : kFolderFields) {
        const QString field = mid(context.permissions.userRecord, position, 2);
        const int number = leadingDigitsValue(field);
        if (number <= 0)
            continue;
        const bool walkEnds = listTypeFolder(context, number);
        ++listed;
        lastListed = number;
        context.connectedFolders += u' ' + field + u',';
        if (walkEnds)
            break;
        if (number == ownType)
            ownTypeFound = true;
    }
    context.connectedFolders.chop(1);

    // A user whose own type is not among exactly one permitted folder works on that folder's
    // type for this session.
    if (!context.cancelFlags.busyCancel && context.facade.FtpIsConnected() && !ownTypeFound &&
        userType.size() <= kOwnTypeMaxChars && listed == 1) {
        context.settings.UserType = QString::number(lastListed);
        saveFoundJobType(context.dataFolder, context.settings.UserType);
    }
    return listed;
}

} // namespace

bool ConnectJobFolders(ConnectionContext& context) {
    Settings& settings = context.settings;
    UserInterface& ui = context.ui;
    FtpFacade& facade = context.facade;

    context.connectedFolders.clear();
    context.permissionsUnreadable = false;
    context.serverAttachments.clear();
    ui.setConnectionLine(QStringLiteral("Logged in to ") + settings.Host);
    log(context, QStringLiteral("Logged into ") + settings.Host);
    ui.addBusyLine(QStringLiteral("Please wait.  Loading ..."));
    ui.processEvents();

    if (!settings.InitDir.isEmpty() && !facade.FtpSetDir(settings.InitDir)) {
        log(context, QStringLiteral("Unable to connect to folder ") + settings.InitDir);
        ui.setConnectedState(false);
        return false;
    }
    context.cancelFlags.busyCancel = false;
    SettleLeftoverPuts(facade, context.dataFolder);
    UnlockLeftoverDownloads(facade, context.dataFolder);

    const PermissionResult permissions =
        LoadPermissions(context.permissions, context.dataFolder, settings.PermFileKey,
                        settings.TransID, kTranscriptionistRole, ui, [&](const QString& local) {
                            return facade.FtpGetFile(QStringLiteral("enc.prm"), local);
                        });
    if (permissions == PermissionResult::DecryptFailed) {
        context.permissionsUnreadable = true;
        return false;
    }
    const int permittedListed =
        permissions == PermissionResult::Found ? listPermittedFolders(context) : 0;
    if (permittedListed == 0) {
        walkJobTypeList(settings.UserType, context.connectedFolders,
                        [&](int number) { return listTypeFolder(context, number); });
    }
    // Folders left unlisted because the server went away: a logon with part of the lists must
    // not pass for a whole one.
    if (!facade.FtpIsConnected())
        return false;

    ui.setConnectionLine(QStringLiteral("Connected to ") + settings.Host +
                         facade.FtpGetCurrentDir());
    ui.setFtpStatusLine(
        permittedListed > 0
            ? QStringLiteral("Admin granted access to folders:  ") + context.connectedFolders
            : QStringLiteral("Displaying files in FTP type folders:  ") + settings.UserType);
    SyncServerNames(context);
    return !context.cancelFlags.busyCancel;
}

} // namespace pv
