/*
 * Carries out the attachments window's commands on one job's documents, each taking the shared
 * AttachmentJob for its store, settings, row and status callback. Editing first renames a pending
 * document to its reviewed name through markReviewed, then opens it in the word processor or in
 * the alternate text editor named in the ini. Every message goes to the user-interface port, and
 * the status line is written only through setStatus, which does nothing when the window gave no
 * callback. AttachmentsFormClose checks that its row still shows the job before it changes
 * anything.
 */
#include "core/documents/attachment_commands.h"

#include "core/documents/word_processor.h"
#include "core/documents/word_processor_texts.h"
#include "core/jobs/archive_folder.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/jobs/office_lock.h"
#include "core/jobs/text_viewer.h"
#include "core/settings/settings.h"
#include "core/settings/text_editor_setting.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

// Where the transcriptionist code sits in a reviewed name: markReviewed overwrites the CodeLength
// characters starting at index TranscriptionistStart - 1.
constexpr int TranscriptionistStart = 17;
constexpr int CodeLength = 5;
// A document whose name contains this text counts as reviewed when the window closes, whatever its
// state letter.
const QString ReviewedText = QStringLiteral("_wav.txt");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

void setStatus(AttachmentJob& job, const QString& text) {
    if (job.setStatusText)
        job.setStatusText(text);
}

void noSelection(AttachmentJob& job) {
    job.store.ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                             MessageIcon::Information);
}

// Documents in Done are never written to.
bool wouldBeMarkedReviewed(const AttachmentItem& item) {
    // mnuEditClick uses the same test to decide whether an open editor must block the edit.
    return !item.inDone && item.fileName.startsWith(u'P');
}

// A pending document becomes reviewed: state letter U and the job's transcriptionist code.
void markReviewed(AttachmentJob& job, AttachmentItem& item) {
    if (!wouldBeMarkedReviewed(item))
        return;
    // Example: a 25-character name starting with P becomes U, and its characters at indices 16 to
    // 20 take the code read from the job name. A name shorter than 21 characters only changes its
    // first letter.
    QString reviewed = item.fileName;
    reviewed[0] = u'U';
    if (reviewed.size() >= TranscriptionistStart + CodeLength - 1)
        reviewed.replace(TranscriptionistStart - 1, CodeLength,
                         mid(job.jobName, TranscriptionistStart, CodeLength));
    const QString target = QFileInfo(item.path).dir().filePath(reviewed);
    // If a file already has the reviewed name, or the rename fails, the document and its item stay
    // pending; mnuEditClick still goes on to open it.
    if (QFileInfo::exists(target) || !QFile::rename(item.path, target))
        return;
    // The item follows only after a successful rename, so its path names the renamed file.
    item.fileName = reviewed;
    item.caption = reviewed;
    item.path = target;
    item.icon = attachmentIcon(reviewed, job.settings);
}

bool isCountedReviewed(const AttachmentItem& item) {
    return item.fileName.startsWith(u'U') || item.inDone || item.fileName.contains(ReviewedText);
}

bool isWindowJob(const AttachmentJob& job) {
    // The row is checked against both the list's size and its caption, since the list may change
    // while the window is open. A renamed or removed row makes AttachmentsFormClose do nothing.
    return job.row >= 0 && job.row < job.store.localList.count() &&
           job.store.localList.caption(job.row) == job.jobName;
}

void refreshRowImages(AttachmentJob& job) {
    // The caption is read again because ChangeLocalStatus may have just renamed the job. An empty
    // caption gives a null state letter.
    const QString name = job.store.localList.caption(job.row);
    job.store.localList.setImages(
        job.row, StatusImage(name.left(2)),
        AttachmentStateImage(name.isEmpty() ? QChar() : name.at(0),
                             CountLocalAttachments(name, job.store.dataFolder, job.settings)));
}

} // namespace

void reportStatusUnchanged(UserInterface& ui, const QString& jobName) {
    ui.showMessage(ShortProductName,
                   QStringLiteral("The voice file of job \"%1\" could not be renamed.  Its "
                                  "status was not changed.")
                       .arg(jobName),
                   MessageIcon::Warning);
}

QString dragAndDropHint() {
    return QStringLiteral("You can drag & drop files from the file manager");
}

QString openingWordProcessorText() {
    return QStringLiteral("Opening %1.  Please wait ...").arg(WordProcessorName);
}

EditStarted mnuEditClick(AttachmentJob& job, AttachmentItem* item) {
    if (!item) {
        noSelection(job);
        return EditStarted::Nothing;
    }
    if (wouldBeMarkedReviewed(*item) && isOpenInOffice(item->path)) {
        // Renamed under the editor, the document would be saved again under its old name.
        job.store.ui.showMessage(ShortProductName, documentInUseText(item->path),
                                 MessageIcon::Information);
        return EditStarted::Nothing;
    }
    markReviewed(job, *item);
    if (isDocument(item->fileName, job.settings)) {
        setStatus(job, openingWordProcessorText());
        const DocumentOutcome opened = job.wordProcessor().openForEditing(item->path);
        if (!opened.ok()) {
            job.store.ui.showMessage(ShortProductName, opened.error, MessageIcon::Warning);
            setStatus(job, dragAndDropHint());
            return EditStarted::Nothing;
        }
        return EditStarted::WordProcessor;
    }
    // Any other file goes to the alternate editor. Unlike the word-processor path, which leaves
    // the opening text for the caller, this path restores the hint right after the launch.
    const bool started =
        openInTextViewer(job.store.ui, item->path, loadTextEditor(job.textEditorIni));
    setStatus(job, dragAndDropHint());
    return started ? EditStarted::TextEditor : EditStarted::Nothing;
}

DeleteOutcome mnuDeleteClick(AttachmentJob& job, const AttachmentItem* item) {
    UserInterface& ui = job.store.ui;
    if (!item) {
        ui.showMessage(ShortProductName, QStringLiteral("Please select a file to delete."),
                       MessageIcon::Warning);
        return DeleteOutcome::Unchanged;
    }
    // If the selected item's file is gone, the function tells the caller to close the window and
    // asks nothing.
    if (!QFileInfo(item->path).isFile()) {
        ui.showMessage(ShortProductName, QStringLiteral("Word document not found."),
                       MessageIcon::Information);
        return DeleteOutcome::CloseWindow;
    }
    const QString question =
        QStringLiteral("Do you wish to delete the selected file \"%1\"?").arg(shown(item->path));
    if (ui.showMessage(ShortProductName, question, MessageIcon::Warning, Yes | No, No) != Yes)
        return DeleteOutcome::Unchanged;
    // An editor holding the document would write it back when it saves.
    const QString relative = QDir(job.store.dataFolder).relativeFilePath(item->path);
    // The open-editor test comes only after the user's yes. Either an open editor or a failed
    // removal or archiving keeps the item and is reported as an error.
    if (isOpenInOffice(item->path) ||
        !RemoveOrArchiveFile(job.store.dataFolder, job.settings, relative)) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("Error deleting file: ") + shown(item->path),
                       MessageIcon::Information);
        return DeleteOutcome::Unchanged;
    }
    return DeleteOutcome::Deleted;
}

void mnuPrintClick(AttachmentJob& job, const AttachmentItem* item) {
    UserInterface& ui = job.store.ui;
    if (!item) {
        noSelection(job);
        return;
    }
    if (!isDocument(item->fileName, job.settings)) {
        // Files that are not word-processor documents are not printed; their path is shown
        // instead.
        ui.showMessage(QStringLiteral("Attachment"), shown(item->path), MessageIcon::Information);
        return;
    }
    const PrintOutcome printed =
        job.wordProcessor().printDocument(item->path, DocumentTask{&ui, job.busyCancel});
    if (printed.cancelled)
        return;
    if (!printed.ok()) {
        ui.showMessage(ShortProductName, printed.error, MessageIcon::Warning);
        return;
    }
    // The print system names a job after its queue: "Office-12" is job 12 on printer Office.
    const QString printer = printed.jobId.section(u'-', 0, -2);
    // A job id without a dash gives an empty printer name, so the id fills both places: "12" reads
    // "on 12 as job 12".
    setStatus(job,
              QStringLiteral("Printed %1 on %2 as job %3")
                  .arg(item->fileName, printer.isEmpty() ? printed.jobId : printer, printed.jobId));
}

void pmnuShowFolderClick(AttachmentJob& job, const AttachmentItem* item) {
    if (!item) {
        job.store.ui.showMessage(QStringLiteral("Show in Folder"),
                                 QStringLiteral("Please select a file to view."),
                                 MessageIcon::Warning);
        return;
    }
    job.store.ui.showInFolder(item->path);
}

void mnuSettingsClick(AttachmentJob& job) {
    const std::optional<QString> editor =
        job.store.ui.askText(QStringLiteral("Select text editor"),
                             QStringLiteral("Select alternate text editor to open documents"),
                             loadTextEditor(job.textEditorIni));
    // A cancelled question keeps the old editor; an accepted answer is saved trimmed.
    if (editor)
        saveTextEditor(job.textEditorIni, editor->trimmed());
}

void AttachmentsFormClose(AttachmentJob& job) {
    // Nothing happens once the row no longer shows this job, or for a job whose name starts with
    // E.
    if (!isWindowJob(job) || job.jobName.startsWith(u'E'))
        return;
    const std::vector<AttachmentItem> items =
        RefreshAttachmentList(job.store.dataFolder, job.settings, job.jobName);
    // Example: three documents, two U and one P, give counted 2, so the user is warned. All three
    // reviewed lets a D job change status. A job with no documents, or with none reviewed, gets
    // neither.
    const auto counted = std::count_if(items.begin(), items.end(), isCountedReviewed);
    if (counted > 0 && counted == qsizetype(items.size())) {
        // Only a job whose name starts with D changes status, to M with MarkQA or else to A. A
        // failed change is reported and the job keeps its status.
        if (job.jobName.startsWith(u'D') &&
            !ChangeLocalStatus(job.store, job.settings.MarkQA ? u'M' : u'A', job.row, false,
                               job.settings.TransID))
            reportStatusUnchanged(job.store.ui, job.jobName);
    } else if (counted > 0) {
        job.store.ui.showMessage(
            ShortProductName,
            QStringLiteral("Not all attached documents have been reviewed or edited.  This file "
                           "will not be marked for upload until all attachments have been "
                           "reviewed."),
            MessageIcon::Warning);
    }
    // The row images are redrawn in every case past the first check, with the attachment count
    // read afresh.
    refreshRowImages(job);
}

} // namespace pv
