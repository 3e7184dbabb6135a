/*
 * Carries out the Purge Files and Delete Selected Files commands. Both first pass startsConfirmed,
 * which refuses during a transfer or without a connection and then asks. The walk over the local
 * list then hands each due row to one JobRemoval, which reports the jobs it kept once at the end.
 * A row index advances only when its row stays, because a removed row shifts the rows below it up.
 */
#include "core/jobs/archive_purge.h"

#include "core/jobs/local_store.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDateTime>

namespace pv {

namespace {

const QString PurgeTitle = QStringLiteral("Purge Files");
const QString DeleteTitle = QStringLiteral("Delete Files");
const QString NotConnectedText =
    QStringLiteral("You must be connected to the FTP site in order to delete files so that all "
                   "files will be synchronized.");
const QString NotFinishedTitle = QStringLiteral("Attach File");
const QString NotFinishedText =
    QStringLiteral("The selected items include files which have not been completed or uploaded. "
                   " Please complete or upload these files before deleting.");
const QString PurgedPrefix = QStringLiteral("Purged:  ");
const QString DeletedPrefix = QStringLiteral("Deleted: ");
// Purge takes U, C, E and T. Delete takes U, C, E, Q and R, so an E job can be deleted but a T job
// cannot.
const QString PurgeStatuses = QStringLiteral("UCET");
const QString DeleteStatuses = QStringLiteral("UCEQR");

// An empty name matches no status.
bool hasStatus(const QString& name, const QString& statuses) {
    return !name.isEmpty() && statuses.contains(name.at(0));
}

// Both commands refuse while a transfer runs or the connection is down, so that local and
// server state stay in step; then they ask.
bool startsConfirmed(LocalStore& store, bool connected, const QString& title,
                     const QString& question, MessageIcon icon) {
    // While a transfer runs, the progress window is raised and the command ends without a message.
    if (store.ui.isProgressVisible()) {
        store.ui.raiseProgress();
        return false;
    }
    if (!connected) {
        store.ui.showMessage(title, NotConnectedText, MessageIcon::Information);
        return false;
    }
    // No is the default button, and only Yes goes on.
    return store.ui.showMessage(title, question, icon, Yes | No, No) == Yes;
}

QString removalVerb(const Settings& settings) {
    return settings.DoArchive ? QStringLiteral("archive") : QStringLiteral("permanently delete");
}

} // namespace

void mnuPurgeFilesClick(LocalStore& store, bool connected, const ServerFolderNames& serverNames) {
    const QString question =
        QStringLiteral("Do you wish to %1 all local files marked as 'Uploaded' or 'Completed' "
                       "that are older than %2 days?")
            .arg(removalVerb(store.settings))
            .arg(store.settings.PurgeDays);
    if (!startsConfirmed(store, connected, PurgeTitle, question, MessageIcon::Question))
        return;
    PurgeLocalJobs(store, serverNames);
    // After the purge the whole local list is read again.
    LoadLocalFiles(store, QString());
}

void pmnuDeleteFiles1Click(LocalStore& store, bool connected,
                           const ServerFolderNames& serverNames) {
    const QString question = QStringLiteral("Do you wish to %1 selected local files marked as "
                                            "'Completed' or 'Uploaded'?")
                                 .arg(removalVerb(store.settings));
    if (!startsConfirmed(store, connected, DeleteTitle, question, MessageIcon::Warning))
        return;
    DeleteLocalJobs(store, serverNames);
}

void PurgeLocalJobs(LocalStore& store, const ServerFolderNames& serverNames) {
    // For example, with `PurgeDays` 7 a job whose voice file was last written exactly seven days
    // ago or earlier is due.
    const QDateTime newestPurged = QDateTime::currentDateTime().addDays(-store.settings.PurgeDays);
    JobRemoval removal(store, serverNames, PurgedPrefix);
    // A row whose job cannot be found, that is not due, or that JobRemoval keeps is stepped over.
    // A removed row is not, because the next row has taken its index.
    for (int row = 0; row < store.localList.count();) {
        const LocalJob* job = removal.jobOf(row);
        const bool due =
            job && hasStatus(job->name, PurgeStatuses) && job->modified <= newestPurged;
        if (!due || !removal.remove(row))
            ++row;
    }
    removal.reportKeptJobs(PurgeTitle);
}

void DeleteLocalJobs(LocalStore& store, const ServerFolderNames& serverNames) {
    JobList& list = store.localList;
    JobRemoval removal(store, serverNames, DeletedPrefix);
    for (int row = 0; row < list.count();) {
        if (!list.isSelected(row)) {
            ++row;
            continue;
        }
        // The first selected job in another status ends the whole walk. Rows already removed stay
        // removed, and kept jobs are still reported.
        if (!hasStatus(list.text(row, ColFileName), DeleteStatuses)) {
            store.ui.showMessage(NotFinishedTitle, NotFinishedText, MessageIcon::Information);
            break;
        }
        if (!removal.remove(row))
            ++row;
    }
    // Runs after a break too.
    removal.reportKeptJobs(DeleteTitle);
}

} // namespace pv
