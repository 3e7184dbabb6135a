/*
 * Runs the two upload menu commands. Both give way to a visible progress window. Upload All first
 * asks, then selects the new local jobs. The shared path checks the connection, asks unless
 * already asked, and refuses any selection with a signed job. It then uploads each row through one
 * UploadRun between two showTransfer calls and syncs the server names at the end.
 */
#include "core/transfer/upload_command.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_list_commands.h"
#include "core/jobs/local_store.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/server_name_sync.h"
#include "core/transfer/transfer_windows.h"
#include "core/transfer/upload_job.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

const QString UploadTitle = QStringLiteral("Upload Files");

// AlreadyAsked lets Upload All skip the second question, since it has asked its own.
enum class Asking { AskFirst, AlreadyAsked };

bool askYesNo(UserInterface& ui, const QString& text) {
    return ui.showMessage(UploadTitle, text, MessageIcon::Question, Yes | No, Yes) == Yes;
}

bool includesSignedJobs(const JobList& list, const std::vector<int>& rows) {
    for (const int row : rows) {
        const QString name = list.caption(row);
        // A caption that starts with 'e' or 'E' counts as signed, and one such row refuses the
        // whole selection.
        if (name.startsWith(u'e') || name.startsWith(u'E'))
            return true;
    }
    return false;
}

// countOf(1, "job") gives "1 job"; countOf(3, "document") gives "3 documents".
QString countOf(int count, const QString& singular) {
    return QString::number(count) + u' ' + singular +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// The line that ends an upload, also one cancelled or failed part-way: what went up.
QString uploadedLine(int jobs, int documents) {
    return QStringLiteral("Upload finished:  ") + countOf(jobs, QStringLiteral("job")) +
           QStringLiteral(" and ") + countOf(documents, QStringLiteral("document")) +
           QStringLiteral(" uploaded");
}

// Uploads the jobs in `rows`; the line that names what went up.
QString uploadJobs(ConnectionContext& context, const std::vector<int>& rows) {
    // A Cancel left over from an interrupted transfer must not end this one before it starts.
    context.cancelFlags.transferCancel = false;
    UploadRun run(context);
    // current starts at 0 and is raised before each job, so the first job reports 1 of the total.
    TransferCount count{0, int(rows.size())};
    int jobsUploaded = 0;
    for (const int row : rows) {
        // Checked only between jobs, so a job that has started runs to its end.
        if (transferCancelled(context.ui, context.cancelFlags))
            break;
        ++count.current;
        const JobUploadResult result = run.uploadJob(row, count);
        // EndCommand stops all remaining rows. Any other result that is not Uploaded just moves on
        // to the next row.
        if (result == JobUploadResult::EndCommand)
            break;
        jobsUploaded += result == JobUploadResult::Uploaded ? 1 : 0;
    }
    return uploadedLine(jobsUploaded, run.documentsUploaded());
}

void uploadSelected(ConnectionContext& context, Asking asking) {
    UserInterface& ui = context.ui;
    if (ui.isProgressVisible()) {
        ui.raiseProgress();
        return;
    }
    if (!context.facade.FtpCheckConnection()) {
        ui.showMessage(MainWindowCaption,
                       QStringLiteral("You must be connected to the FTP site to perform this "
                                      "function."),
                       MessageIcon::Information);
        return;
    }
    if (asking == Asking::AskFirst &&
        !askYesNo(ui, QStringLiteral("Do you wish to upload attachments for the selected "
                                     "file(s)?")))
        return;
    const JobList& localList = context.localStore.localList;
    const std::vector<int> rows = localList.selectedRows();
    if (includesSignedJobs(localList, rows)) {
        ui.showMessage(UploadTitle,
                       QStringLiteral("The selected files include jobs that have already been "
                                      "completed and digitally signed.  These files cannot be "
                                      "uploaded."),
                       MessageIcon::Warning);
        return;
    }
    // An empty selection ends the command silently, after any question has been asked.
    if (rows.empty())
        return;
    showTransfer(ui, TransferSource::LocalList, true);
    const QString uploaded = uploadJobs(context, rows);
    showTransfer(ui, TransferSource::LocalList, false);
    // Runs after the windows are hidden, also when the upload was cancelled part-way.
    SyncServerNames(context);
    ui.setConnectionLine(uploaded);
}

} // namespace

void mnuUploadAllClick(ConnectionContext& context) {
    UserInterface& ui = context.ui;
    if (ui.isProgressVisible()) {
        ui.raiseProgress();
        return;
    }
    if (!askYesNo(ui, QStringLiteral("Do you wish to upload all new attachments?")))
        return;
    // uploadSelected reads the selection that is made here.
    SelectNewJobs(context.localStore.localList, JobListKind::Local);
    uploadSelected(context, Asking::AlreadyAsked);
}

void mnuUploadSelClick(ConnectionContext& context) {
    uploadSelected(context, Asking::AskFirst);
}

} // namespace pv
