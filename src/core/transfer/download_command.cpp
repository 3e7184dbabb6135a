/*
 * Carries out the server list's download commands. Both menu handlers reach downloadSelected,
 * which refuses while a transfer is showing or the connection is down, asks for confirmation,
 * filters the selection through checkSelection, and asks again when finished jobs are included.
 * transferJobs then walks the chosen rows in order, and each job passes the download limit, the
 * unsent-work question, its attachments, the voice file and FinishDownload. An attachment failure
 * skips only that job, while a voice or store failure ends the whole run and releases the lock
 * where one was taken. Files kept beside local copies are gathered across jobs and reported in one
 * message at the end.
 */
#include "core/transfer/download_command.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_list_commands.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/download_job.h"
#include "core/transfer/transfer_file.h"
#include "core/transfer/transfer_windows.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDir>

namespace pv {

namespace {

const QString DownloadTitle = QStringLiteral("Download Files");
const QString DownloadFailed = QStringLiteral("*** Error:  Download Failed - ");
const QString DownloadCancelled = QStringLiteral("Download cancelled: ");
// How many kept-beside paths the message lists by name; the rest are only counted.
constexpr int KeptBesideShown = 10;

enum class Asking { AskFirst, AlreadyAsked };

bool askYesNo(UserInterface& ui, const QString& text, MessageIcon icon,
              MessageButton defaultButton) {
    return ui.showMessage(DownloadTitle, text, icon, Yes | No, defaultButton) == Yes;
}

void refuse(UserInterface& ui, const QString& text) {
    ui.showMessage(DownloadTitle, text, MessageIcon::Warning);
}

// Other users' jobs in progress are left out without a word; QA and review jobs need the right
// and signed jobs are refused. False when the command must stop.
bool checkSelection(ConnectionContext& context) {
    JobList& list = context.serverList;
    for (const int row : list.selectedRows()) {
        const QString name = list.caption(row);
        const QChar letter = statusLetterOf(name);
        if (mid(name, 17, 5) != context.settings.TransID) {
            if (letter == u'A' || letter == u'M' || letter == u'L') {
                // Deselecting here changes the rows downloadSelected reads back once this check
                // returns.
                list.setSelected(row, false);
            } else if ((letter == u'Q' || letter == u'R') &&
                       !mayDownloadQaOrReview(context.permissions.userRecord)) {
                refuse(context.ui, QStringLiteral("You are not authorized to download files "
                                                  "marked for QA or Review.  Check with "
                                                  "system administrator for permissions."));
                return false;
            }
        }
        // This check applies to every row, whoever owns it. The first refusal ends the whole
        // command with nothing transferred.
        if (letter == u'e' || letter == u'E') {
            refuse(context.ui, QStringLiteral("The selected files include jobs that are "
                                              "digitally signed.  These files cannot be "
                                              "downloaded."));
            return false;
        }
    }
    return true;
}

bool includesFinishedJobs(const JobList& list, const std::vector<int>& rows) {
    for (const int row : rows) {
        const QChar letter = statusLetterOf(list.caption(row));
        // Any row with C, U, D or R triggers the extra warning in downloadSelected.
        if (letter == u'C' || letter == u'U' || letter == u'D' || letter == u'R')
            return true;
    }
    return false;
}

int downloadedLocalJobs(const JobList& localList) {
    int count = 0;
    for (int row = 0; row < localList.count(); ++row)
        count += statusLetterOf(localList.caption(row)) == u'D' ? 1 : 0;
    return count;
}

bool limitReached(ConnectionContext& context, int limit) {
    // A limit of zero or less means no limit. Otherwise local rows with status D are counted: with
    // limit 5 and five such rows, the message is shown and the run stops before the next job.
    if (limit <= 0 || downloadedLocalJobs(context.localStore.localList) < limit)
        return false;
    context.ui.showMessage(QStringLiteral("Maximum Limit Reached"),
                           QStringLiteral("Permissions set by the Administrator limit the number "
                                          "of 'Downloaded' files on your local computer to ") +
                               QString::number(limit) +
                               QStringLiteral(".  No more files can be downloaded until some of "
                                              "these files are completed."),
                           MessageIcon::Information);
    return true;
}

// A job whose local copy holds work not yet sent is downloaded only when the user says so; it
// then keeps that status. False when the user declined.
bool agreedOverUnsentWork(ConnectionContext& context, DownloadJob& job) {
    const QChar letter = unsentLocalLetter(context, job);
    // A null letter from unsentLocalLetter means the local copy holds nothing unsent.
    if (letter.isNull())
        return true;
    const QString status = StatusText(QString(letter) + u' ');
    // The dialog defaults to No. Declining logs the skip, and the caller moves on to the next row.
    if (!askYesNo(context.ui,
                  QStringLiteral("Your copy of ") + job.jobName +
                      QStringLiteral(" holds work that has not been uploaded (status ") + status +
                      QStringLiteral(").  If you download the job again, your documents are kept "
                                     "(the server's copies are stored beside them) and the job "
                                     "stays ") +
                      status + QStringLiteral(".  Do you wish to download it?"),
                  MessageIcon::Warning, No)) {
        context.log(QStringLiteral("Download skipped, local work not uploaded: ") + job.jobName);
        return false;
    }
    job.keptLetter = letter;
    return true;
}

// A download that ended after the lock: the job gets its previous name back, and the log says
// whether the user cancelled it or it failed.
void endLockedDownload(ConnectionContext& context, const DownloadJob& job) {
    // The cancel flag is read before ReleaseLock runs, and that value chooses the log line.
    const bool cancelled = context.cancelFlags.transferCancel;
    const bool released = ReleaseLock(context, job);
    context.log((cancelled ? DownloadCancelled : DownloadFailed) + job.jobName);
    // When the lock stays, the log names the folder and the lock name joined by a backslash.
    if (!released)
        context.log(QStringLiteral("Locked on the server until the next logon: ") + job.folder +
                    u'\\' + job.lockName);
}

// One message for the whole command, however many files it concerns.
void reportKeptBeside(UserInterface& ui, const QStringList& keptBeside) {
    if (keptBeside.isEmpty())
        return;
    QStringList shown;
    // With 13 paths, the first 10 are shown in native form, followed by "... and 3 more (see the
    // log)".
    for (const QString& path : keptBeside.mid(0, KeptBesideShown))
        shown << QDir::toNativeSeparators(path);
    if (keptBeside.size() > KeptBesideShown)
        shown << QStringLiteral("... and %1 more (see the log)")
                     .arg(keptBeside.size() - KeptBesideShown);
    ui.showMessage(DownloadTitle,
                   QStringLiteral("Files on your computer differ from the server's copies and "
                                  "were kept.  The server's copies were stored beside them:\n\n") +
                       shown.join(u'\n'),
                   MessageIcon::Information);
}

void transferJobs(ConnectionContext& context, const std::vector<int>& rows) {
    const int limit = downloadLimit(context.permissions.userRecord);
    // A Cancel left over from an interrupted transfer must not end this one before it starts.
    context.cancelFlags.transferCancel = false;
    // Each downloaded job is added selected: the selection shows what this download brought.
    context.localStore.localList.setAllSelected(false);
    // With three rows the total is 3, and current becomes 1, 2, 3 as each row starts, even when
    // that row is skipped or stopped by the limit.
    TransferCount count{0, int(rows.size())};
    QStringList keptBeside;
    for (const int row : rows) {
        // Cancel is checked between jobs, before any work on the next row begins.
        if (transferCancelled(context.ui, context.cancelFlags))
            break;
        ++count.current;
        if (limitReached(context, limit))
            break;
        std::optional<DownloadJob> job = downloadJobAt(context, row);
        if (!job) {
            context.log(DownloadFailed + context.serverList.caption(row) +
                        QStringLiteral("  (not a job name)"));
            continue;
        }
        if (!agreedOverUnsentWork(context, *job))
            continue;
        if (!downloadAttachments(context, *job, count, keptBeside)) {
            context.log((context.cancelFlags.transferCancel ? DownloadCancelled : DownloadFailed) +
                        job->jobName);
            continue;
        }
        const TransferFile voice(context.dataFolder);
        const VoiceResult fetched = DownloadVoice(context, *job, voice, count);
        // NotLocked means no lock was taken, so there is nothing to release, but the run still
        // stops.
        if (fetched == VoiceResult::NotLocked) {
            context.log(DownloadFailed + job->jobName);
            break;
        }
        if (fetched == VoiceResult::NotFetched) {
            // The voice file did not arrive after the lock, so the lock is released and the
            // remaining rows are left untouched.
            endLockedDownload(context, *job);
            break;
        }
        // Nothing could be stored: the next jobs would fail the same way.
        if (FinishDownload(context, *job, voice.path()) == FinishResult::StoreFailed) {
            endLockedDownload(context, *job);
            break;
        }
    }
    // Runs even when the loop ended early, covering every job handled up to that point.
    reportKeptBeside(context.ui, keptBeside);
}

void downloadSelected(ConnectionContext& context, Asking asking) {
    UserInterface& ui = context.ui;
    if (ui.isProgressVisible()) {
        ui.raiseProgress();
        return;
    }
    if (!context.facade.FtpCheckConnection()) {
        ui.showMessage(QStringLiteral("Parlevox Transcriptionist Plugin"),
                       QStringLiteral("You must be connected to the FTP site to perform this "
                                      "function."),
                       MessageIcon::Information);
        return;
    }
    if (asking == Asking::AskFirst &&
        !askYesNo(ui, QStringLiteral("Do you wish to download the selected jobs?"),
                  MessageIcon::Question, Yes))
        return;
    if (!checkSelection(context))
        return;
    // Read only after checkSelection, which may have deselected rows.
    const std::vector<int> rows = context.serverList.selectedRows();
    if (rows.empty())
        return;
    if (includesFinishedJobs(context.serverList, rows) &&
        !askYesNo(ui,
                  QStringLiteral("The selected files include jobs that are marked Completed or "
                                 "Downloaded.  Do you wish to download and change the status of "
                                 "these jobs?"),
                  MessageIcon::Warning, No))
        return;
    // The transfer window is shown around the whole run and hidden again however transferJobs
    // ends.
    showTransfer(ui, TransferSource::ServerList, true);
    transferJobs(context, rows);
    showTransfer(ui, TransferSource::ServerList, false);
}

} // namespace

void mnuDnldNewFilesClick(ConnectionContext& context) {
    UserInterface& ui = context.ui;
    if (ui.isProgressVisible()) {
        ui.raiseProgress();
        return;
    }
    if (!askYesNo(ui, QStringLiteral("Do you wish to download all new jobs?"),
                  MessageIcon::Question, Yes))
        return;
    // The question has already been asked before the selection changed, so downloadSelected is
    // told not to ask again. Its own progress and connection checks still run.
    SelectNewJobs(context.serverList, JobListKind::Server);
    downloadSelected(context, Asking::AlreadyAsked);
}

void mnuDnldSelFilesClick(ConnectionContext& context) {
    downloadSelected(context, Asking::AskFirst);
}

} // namespace pv
