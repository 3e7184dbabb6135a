#pragma once
// Attaching an external file to a local job: the file is copied into Documents under a name
// derived from the job's name, which is what ties it to the job. Three ways in, each with its
// own checks and messages: the main window's command, the attachments window's Add command and
// files dropped on that window. Sound files are never attached; a signed job takes nothing.

#include "core/documents/attachment_commands.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

namespace pv {

// The copy's name for the two commands: the job name without its extension, state letter P
// (with MarkQA) or U, the user's transcriptionist code, a blank as second character, then the
// file's own name. Characters the service's Windows machines cannot store become "_".
QString attachedCommandName(const QString& jobName, const QString& fileName,
                            const Settings& settings);
// The copy's name for a dropped file: the same, with a blank before the file's name.
QString attachedDropName(const QString& jobName, const QString& fileName, const Settings& settings);

// Copies `source` to `target` through a "~" temporary file beside the target, replacing an
// older target only once the copy is complete; the copy is private (0600). On failure the
// older target is untouched and no temporary is left.
bool copyAttachment(const QString& source, const QString& target);

// Where the attach dialogs start: DocumentDir, the folder last attached from; else the user's
// documents folder; else the home folder. A start folder that does not exist would be offered
// to the user as a file name.
QString attachDialogFolder(const QString& documentDir);

// pmnuAttachFileClick on the first selected local row (`job.row`, -1 for none). When the copy
// is made the job becomes Marked for QA or Attachment; true then, and the caller brings the
// server's names in line.
bool pmnuAttachFileClick(AttachmentJob& job);

// mnuAddClick: true when a copy was made (the caller refreshes its list).
bool mnuAddClick(AttachmentJob& job);

// What the window does around an import of dropped files.
struct DropHooks {
    std::function<void()> started;                 // the pause window is shown
    std::function<void(const QString&)> importing; // the name of the file being imported
    std::function<void()> finished;                // list refreshed, pause window closed
};

// The window's drop: after the signed-job refusal and the import question, imports the local
// files among `urls` in their order and reports the count. Gives the number imported, or -1
// when nothing was imported because the user or the refusal stopped it before it began.
int FormDropFiles(AttachmentJob& job, const QList<QUrl>& urls, const DropHooks& hooks);

} // namespace pv
