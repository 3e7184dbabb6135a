#pragma once
// The handlers that take a server folder listing apart, one per FTP engine: each entry is either
// skipped by a filter, offered as a template (the `templates` folder), recorded in the server
// attachment list (headers and documents), or becomes a row of the server list (a voice file:
// a job). A folder's rows are collected while it is listed and reach the server list in one
// step when the listing ends, so a folder of thousands of entries shows at once.
//
// Names from the server become local paths later, so a name that is not a plain file name is
// never taken: it is skipped with a log line.

#include "core/ftp/ftp_list_entry.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/job_row_texts.h"
#include "core/settings/settings.h"
#include "core/ui/job_list.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace pv {

class UserInterface;

// Where a listing puts what it finds.
struct ListingTargets {
    JobList& serverList;
    ServerAttachmentList& attachments;
    QStringList& templateImports; // template names offered by the server's templates folder
};

class RemoteListing {
public:
    RemoteListing(const Settings& settings, const QStringList& permissionList,
                  ListingTargets targets, UserInterface& ui,
                  std::function<void(const QString&)> writeLog);

    // The FTP facade's listed-entry counter: counts one more job of the folder, gives the count.
    std::function<int()> countListedEntry;
    // The clock for the age filter and the listing dates; tests pin it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // One entry of the FTPS engine's listing. False ends the folder's listing: its date text
    // could not be read (listingEnded() then tells why).
    bool ipsFTPS1DirList(const QString& folder, const FtpListEntry& entry);
    // One directory record of the plain-FTP client's listing (its UTC last-write time is taken
    // as delivered, as a wall-clock reading). False ends the folder's listing: the record has no
    // date.
    bool WinInetFileFound(const QString& folder, const FtpFileEntry& entry);
    // The folder's listing has ended: its rows join the server list, with one notification.
    // Gives why a handler stopped the listing, or the empty text.
    QString listingEnded(const QString& folder);

private:
    enum class Engine { Ftps, WinInet };

    bool isTakenName(const QString& name);
    void offerTemplate(const QString& name);
    // "Now" as a wall-clock reading, taken once per folder.
    const QDateTime& folderNow();
    bool tooOld(const QDateTime& date);
    bool passesFilters(const QString& name) const;
    void place(const QString& folder, const QString& name, qint64 size, const QDateTime& date,
               Engine engine);
    JobRow serverRow(const QString& folder, const QString& name, qint64 size,
                     const QDateTime& date);
    void reportProgress(const QString& folder);
    bool stop(const QString& reason);

    const Settings& m_settings;
    const QStringList& m_permissionList;
    ListingTargets m_targets;
    UserInterface& m_ui;
    std::function<void(const QString&)> m_writeLog;

    std::vector<JobRow> m_folderRows;
    std::optional<QDateTime> m_folderNow;
    std::optional<UserNames> m_userNames; // per folder: each connect reloads the permission list
    QString m_stopReason;
};

} // namespace pv
