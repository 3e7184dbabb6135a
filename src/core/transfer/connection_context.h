#pragma once
// What the connect command works on: the pieces the main window and the shared-routines object
// own for the program's life, and the little state the command keeps between calls.

#include <QString>
#include <functional>
#include <utility>

namespace pv {

struct CancelFlags;
struct LocalStore;
struct Permissions;
struct Settings;
class FtpFacade;
class JobList;
class ServerAttachmentList;
class UserInterface;

struct ConnectionContext {
    ConnectionContext(QString dataFolder, Settings& settings, UserInterface& ui, FtpFacade& facade,
                      CancelFlags& cancelFlags, Permissions& permissions,
                      ServerAttachmentList& serverAttachments, JobList& serverList,
                      LocalStore& localStore, std::function<void(const QString&)> log)
        : dataFolder(std::move(dataFolder)), settings(settings), ui(ui), facade(facade),
          cancelFlags(cancelFlags), permissions(permissions), serverAttachments(serverAttachments),
          serverList(serverList), localStore(localStore), log(std::move(log)) {}

    QString dataFolder; // absolute; ftpb.ini and settings.ini live here
    Settings& settings;
    UserInterface& ui;
    FtpFacade& facade;
    CancelFlags& cancelFlags;
    Permissions& permissions;
    ServerAttachmentList& serverAttachments;
    JobList& serverList;
    LocalStore& localStore;
    std::function<void(const QString&)> log; // the transfer log's WriteLog
    // Rebuilds the status summary from the server list; run at the end of every SyncServerNames.
    // Empty until the reports set it (this module does not depend on them).
    std::function<void()> RebuildStatusSummary;

    QString connectedFolders; // the folders the last connect listed, " 03, 12" or " 1, 3,"
    // enc.prm could not be decrypted: the user has been told and the program must end.
    bool permissionsUnreadable = false;
};

} // namespace pv
