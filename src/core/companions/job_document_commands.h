#pragma once
// The main window's commands around the new-document dialog: Create New Document, which after
// the dialog marks a job that now has a document as Attachment (or Marked for QA) here and on
// the server, and Properties. The dialog itself is shown through a hook.

#include <functional>

namespace pv {

struct ConnectionContext;
struct LocalStore;

// mnuNewWordDocClick: the dialog in create mode for the first selected local job.
void CreateNewDocument(ConnectionContext& context, const std::function<void()>& showCreateDialog);

// ShowProperties: the dialog in properties mode for the first selected local job, then the
// job's header read again into its row.
void ShowProperties(LocalStore& store, const std::function<void()>& showPropertiesDialog);

} // namespace pv
