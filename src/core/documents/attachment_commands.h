#pragma once
// The attachments window's commands on the documents of one local job: edit, delete, print,
// show in the file manager, choose the alternate editor, and the rule run when the window
// closes. They speak to the user through the user-interface port; the window only keeps the
// list and the status line.

#include "core/documents/attachment_list.h"

#include <QString>
#include <functional>
#include <optional>

namespace pv {

struct LocalStore;
struct Settings;
class UserInterface;
class WordProcessor;

// The window's hint, shown when it opens and after each editor launch.
QString dragAndDropHint();
QString openingWordProcessorText();

struct AttachmentJob {
    LocalStore& store;     // data folder, local list, port, log
    Settings& settings;    // DocumentDir changes when a file is attached
    QString textEditorIni; // filebinder.ini
    std::function<WordProcessor&()> wordProcessor;
    const bool* busyCancel = nullptr;
    int row = -1;    // the job's row in the local list
    QString jobName; // its voice file's name when the window opened
    std::function<void(const QString&)> setStatusText;
};

enum class EditStarted { Nothing, WordProcessor, TextEditor };

// mnuEditClick. A pending document is renamed reviewed first (the item follows). A document the
// word processor opens leaves "opening" in the status line until the caller sees it open.
EditStarted mnuEditClick(AttachmentJob& job, AttachmentItem* item);

enum class DeleteOutcome { Unchanged, Deleted, CloseWindow };
// mnuDeleteClick.
DeleteOutcome mnuDeleteClick(AttachmentJob& job, const AttachmentItem* item);

// mnuPrintClick.
void mnuPrintClick(AttachmentJob& job, const AttachmentItem* item);

// pmnuShowFolderClick: the document selected in the desktop's file manager.
void pmnuShowFolderClick(AttachmentJob& job, const AttachmentItem* item);

// mnuSettingsClick: the alternate editor for documents that are no word-processor files.
void mnuSettingsClick(AttachmentJob& job);

// The voice file was renamed or removed by another program meanwhile: the job keeps its status.
void reportStatusUnchanged(UserInterface& ui, const QString& jobName);

// FormClose: with every document of the job reviewed, a downloaded job is marked Attachment (or
// Marked for QA); with some not reviewed the user is warned. The row's images are refreshed.
void AttachmentsFormClose(AttachmentJob& job);

} // namespace pv
