/*
 * Carries out the commands that change a job's status. Completed/Downloaded and Mark for QA work
 * on the selected local rows through ChangeLocalStatus, then call SyncServerNames once so the
 * server names follow. Change to New works on one server row instead: it renames the file over
 * FTP, patches that row in the server list, and may then remove local copies. Each command first
 * gives way to a running transfer and then to an empty selection, in that order.
 */
#include "core/transfer/status_commands.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_name.h"
#include "core/jobs/job_removal.h"
#include "core/jobs/local_store.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/server_folder_names.h"
#include "core/transfer/server_name_sync.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <optional>
#include <vector>

namespace pv {

namespace {

constexpr int NewImage = 1;

// Replaces the first character and keeps the rest, so "Xabc" with 'N' gives "Nabc". An empty name
// stays empty and is never given a letter.
QString withLetter(const QString& name, QChar letter) {
    return name.isEmpty() ? name : letter + name.mid(1);
}

// While a transfer runs only its progress window comes to the front.
bool transferRunning(UserInterface& ui) {
    if (!ui.isProgressVisible())
        return false;
    ui.raiseProgress();
    return true;
}

bool confirmed(UserInterface& ui, const QString& question) {
    return ui.showMessage(ShortProductName, question, MessageIcon::Question, Yes | No, Yes) == Yes;
}

bool noneSelected(UserInterface& ui, const JobList& list) {
    if (list.selectedCount() > 0)
        return false;
    ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                   MessageIcon::Information);
    return true;
}

// Renames the job's document to the "pending review" form (P in position 1).
void markDocumentForReview(ConnectionContext& context, const QString& document) {
    const QDir documents(QDir(context.dataFolder).filePath(QStringLiteral("Documents")));
    const QString marked = withLetter(document, u'P');
    // Skips the rename when the name already has P first, or is empty. A failed rename is only
    // logged: the caller goes on and still sets the job to M.
    if (marked != document &&
        !QFile::rename(documents.filePath(document), documents.filePath(marked)))
        context.log(QStringLiteral("Error marking document for QA: Documents\\") + document);
}

// The local rows holding the same job as a server job, last row first (so that removing one
// leaves the others' row numbers as they were).
QList<int> localCopiesOf(ConnectionContext& context, const QString& serverName) {
    const JobList& localList = context.localStore.localList;
    QList<int> rows;
    for (int row = localList.count() - 1; row >= 0; --row)
        if (SameJob(localList.caption(row), serverName, context.settings.Host))
            rows.append(row);
    return rows;
}

QString localCopyNote(const JobList& localList, const QList<int>& localCopies) {
    QStringList names;
    // Prepending undoes the last-first order of localCopiesOf, so the names read in list order:
    // rows [5, 2] are named as row 2, then row 5.
    for (const int row : localCopies)
        names.prepend(localList.caption(row));
    return QStringLiteral("\n\nThis job also has a local copy (%1).  The next synchronisation "
                          "sets the server back to the status of the local copy.\n\n"
                          "Yes: change to New and remove the local copy.\n"
                          "No: change to New and keep the local copy.\n"
                          "Cancel: change nothing.")
        .arg(names.join(QStringLiteral(", ")));
}

// Asks before a change to New; with a local copy also whether the copy goes. Gives whether to
// remove the local copies, or nothing when the user refused.
std::optional<bool> askChangeToNew(ConnectionContext& context, const QString& question,
                                   const QList<int>& localCopies) {
    if (localCopies.isEmpty()) {
        if (!confirmed(context.ui, question))
            return std::nullopt;
        return false;
    }
    const MessageButton answer = context.ui.showMessage(
        ShortProductName, question + localCopyNote(context.localStore.localList, localCopies),
        MessageIcon::Question, Yes | No | Cancel, No);
    // Cancel, or closing the box without choosing, leaves nothing changed. No is the default
    // button, so a stray Enter keeps the local copy.
    if (answer != Yes && answer != No)
        return std::nullopt;
    return answer == Yes;
}

// Removes the local copies as Delete Selected Files does: a copy whose documents the server
// does not hold stays, and the user is told why.
void removeLocalCopies(ConnectionContext& context, const QList<int>& localCopies) {
    // Each removal goes through the same JobRemoval. Its check against the server folder names is
    // what keeps a copy that has no documents on the server.
    JobRemoval removal(context.localStore, serverFolderNames(context.facade),
                       QStringLiteral("Deleted: "));
    for (const int row : localCopies)
        removal.remove(row);
    removal.reportKeptJobs(QStringLiteral("Change Status to New"));
}

struct JobToMark {
    int row;
    QString document;
};

// The selected local jobs that have a document. The user is told first which ones have none:
// those are left as they are.
std::vector<JobToMark> jobsToMark(ConnectionContext& context) {
    const JobList& localList = context.localStore.localList;
    std::vector<JobToMark> jobs;
    QStringList notices;
    for (const int row : localList.selectedRows()) {
        const QString jobName = localList.caption(row);
        const QString document = FirstJobAttachment(context.dataFolder, context.settings, jobName);
        // An empty result means no document was found for the job. Such a job is only reported,
        // never added to the list to mark.
        if (document.isEmpty())
            notices.append(QStringLiteral("Could not find attachment for ") + jobName);
        else
            jobs.push_back({row, document});
    }
    // All missing documents are collected into one message rather than one box per job.
    if (!notices.isEmpty())
        context.ui.showMessage(ShortProductName,
                               notices.join(u'\n') +
                                   QStringLiteral("\n\nA job without a document is not marked "
                                                  "for QA."),
                               MessageIcon::Information);
    return jobs;
}

} // namespace

void StatusToClick(ConnectionContext& context, const QString& caption) {
    UserInterface& ui = context.ui;
    JobList& localList = context.localStore.localList;
    QString shown = caption;
    // Only the first '&' is removed: "Co&mpleted" gives "Completed" and the letter 'C';
    // "Downloade&d" gives "Downloaded" and 'D'.
    if (const qsizetype ampersand = shown.indexOf(u'&'); ampersand >= 0)
        shown.remove(ampersand, 1);
    // An empty caption ends the command silently, before any selection message.
    if (transferRunning(ui) || shown.isEmpty() || noneSelected(ui, localList))
        return;
    if (!confirmed(ui, QStringLiteral("Do you wish to change the status for the file(s) to ") +
                           shown + u'?'))
        return;
    for (const int row : localList.selectedRows())
        ChangeLocalStatus(context.localStore, shown.at(0), row, false, context.settings.TransID);
    // Called once after every row has changed, not once per row.
    SyncServerNames(context);
}

void pmnuChangetoNewClick(ConnectionContext& context) {
    UserInterface& ui = context.ui;
    JobList& serverList = context.serverList;
    if (transferRunning(ui) || noneSelected(ui, serverList))
        return;
    // Only the first selected server job is changed; any other selected jobs are ignored.
    const int row = serverList.selectedRows().front();
    const QString jobName = serverList.caption(row);
    // Compares the five characters that mid takes from index 17 of the name with this user's
    // TransID. Any difference gives the stronger warning about another user ID.
    const QString question =
        mid(jobName, 17, 5) == context.settings.TransID
            ? QStringLiteral("Do you wish to change the status of ") + jobName +
                  QStringLiteral(" to New?")
            : QStringLiteral("This file was accessed by a user with a different user ID.  Are "
                             "you sure you wish to change the status of ") +
                  jobName + QStringLiteral(" to New?");
    // Collected before the question so the question can name the copies. The same rows are used
    // later for removal.
    const QList<int> localCopies = localCopiesOf(context, jobName);
    const std::optional<bool> removeLocal = askChangeToNew(context, question, localCopies);
    if (!removeLocal)
        return;
    const QString newName = withLetter(jobName, u'N');
    // The job's server folder is read from the ColType column, and both paths are built as
    // folder/name.
    const QString folder = serverList.text(row, ColType);
    // On failure the command returns before the list row or any local copy is touched.
    if (!context.facade.FtpRename(folder + u'/' + jobName, folder + u'/' + newName)) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("Could not rename ") + jobName +
                           QStringLiteral(".  Please check connection and permissions."),
                       MessageIcon::Information);
        return;
    }
    JobRow updated = serverList.row(row);
    // Pads a short row up to ServerColumnCount so the writes to ColFileName and ColStatus below
    // stay in range.
    while (updated.texts.size() < ServerColumnCount)
        updated.texts.append(QString());
    updated.texts[ColFileName] = newName;
    updated.texts[ColStatus] = QStringLiteral("New");
    // Uses the image index that this code gives to a New job.
    updated.smallImage = NewImage;
    serverList.setRow(row, std::move(updated));
    ui.setConnectionLine(QStringLiteral("Status:  Renamed ") + newName);
    // The copies are removed only after the rename succeeded, so a failed rename never costs the
    // local copy.
    if (*removeLocal)
        removeLocalCopies(context, localCopies);
}

void pmnuMarkQAClick(ConnectionContext& context) {
    UserInterface& ui = context.ui;
    JobList& localList = context.localStore.localList;
    if (transferRunning(ui) || noneSelected(ui, localList))
        return;
    const std::vector<JobToMark> jobs = jobsToMark(context);
    // If no selected job had a document, the command ends here. The user has already been told
    // why, and no question is asked.
    if (jobs.empty())
        return;
    if (!confirmed(ui, QStringLiteral("Do you wish to mark the selected files for QA?")))
        return;
    for (const auto& [row, document] : jobs) {
        markDocumentForReview(context, document);
        // Each row keeps the number it had when jobsToMark read the selection.
        ChangeLocalStatus(context.localStore, u'M', row, false, QString());
    }
    SyncServerNames(context);
}

} // namespace pv
