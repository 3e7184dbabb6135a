/*
 * Runs Create New Document and Properties for the first selected local job: each warns when
 * nothing is selected, shows its dialog through the caller's hook, then reads the job's header
 * again into its row. After creation, a job that now has an attachment gets its status changed
 * here and then on the server through SyncServerNames. Because the dialog may change the list, the
 * job is found again afterwards.
 */
#include "core/companions/job_document_commands.h"

#include "core/companions/local_job.h"
#include "core/jobs/local_store.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/server_name_sync.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

// The row that holds `name` now: a dialog may run long, and the list may change under it.
int rowOf(const JobList& list, const QString& name) {
    // A linear scan by caption; the first matching row wins, and -1 means the job left the list
    // while the dialog was open.
    for (int row = 0; row < list.count(); ++row)
        if (list.caption(row) == name)
            return row;
    return -1;
}

} // namespace

void CreateNewDocument(ConnectionContext& context, const std::function<void()>& showCreateDialog) {
    LocalStore& store = context.localStore;
    const int selected = firstSelectedRow(store.localList);
    if (selected < 0) {
        context.ui.showMessage(ShortProductName, QStringLiteral("No file has been selected."),
                               MessageIcon::Warning);
        return;
    }
    const QString name = store.localList.caption(selected);
    showCreateDialog();
    const int row = rowOf(store.localList, name);
    if (row < 0)
        return;
    ReadJobHeader(store, row);
    // With no attachment the status stays unchanged and the server is not touched; otherwise
    // MarkQA picks 'M' over 'A'.
    if (FirstJobAttachment(store.dataFolder, store.settings, name).isEmpty())
        return;
    ChangeLocalStatus(store, store.settings.MarkQA ? u'M' : u'A', row, false,
                      store.settings.TransID);
    SyncServerNames(context);
}

void ShowProperties(LocalStore& store, const std::function<void()>& showPropertiesDialog) {
    if (firstSelectedRow(store.localList) < 0) {
        store.ui.showMessage(QStringLiteral("Properties"),
                             QStringLiteral("Please select a file to view."), MessageIcon::Warning);
        return;
    }
    showPropertiesDialog();
    // The selection is read again after the dialog, since it may have changed or been cleared.
    if (const int row = firstSelectedRow(store.localList); row >= 0)
        ReadJobHeader(store, row);
}

} // namespace pv
