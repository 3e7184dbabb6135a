// The main window's commands on a job's attachments: View Attached Documents (also reached by
// Transcribe) shows the attachments window for the selected local job, and Attach External
// Document copies a file in, then brings the server's names in line.

#include "core/documents/attach_document.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/server_name_sync.h"
#include "core/ui/product_texts.h"
#include "gui/app/main_form.h"
#include "gui/documents/attachments_form.h"
#include "gui/ui/qt_user_interface.h"

#include <QMenu>

namespace pv {

// Each command is made through addCommand and given an object name. The menu, tool bar and pop-up
// entries for View Attached Documents all run one slot, and only the main menu entry carries
// Ctrl+D.
void TfrmMainForm::createAttachmentActions() {
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuEditWordDoc =
        named(addCommand(tr("View Attached &Documents"), &TfrmMainForm::mnuEditWordDocClick,
                         QKeySequence(Qt::CTRL | Qt::Key_D)),
              "mnuEditWordDoc");
    btnEditWordDoc =
        named(addCommand(tr("View Attached Documents"), &TfrmMainForm::mnuEditWordDocClick),
              "btnEditWordDoc");
    pmnuEditWordDoc =
        named(addCommand(tr("View Attached &Documents"), &TfrmMainForm::mnuEditWordDocClick),
              "pmnuEditWordDoc");
    pmnuAttachFile =
        named(addCommand(tr("Attach External Document"), &TfrmMainForm::pmnuAttachFileClick),
              "pmnuAttachFile");
}

// Attach External Document heads the local pop-up; View Attached Documents follows Create New
// Document there.
void TfrmMainForm::addAttachmentPopupItems(QMenu* localPopup) {
    localPopup->insertAction(pmnuProperties, pmnuEditWordDoc);
    // actions().value(0) is the pop-up's current first item, so Attach External Document becomes
    // the first entry; on an empty menu value() gives null and insertAction then appends.
    localPopup->insertAction(localPopup->actions().value(0), pmnuAttachFile);
}

// The attachments window is created on first use and then kept, parented to the main window so Qt
// deletes it with it. Its services call back here for new documents, properties and the sound
// deck, and share the busy cancel flag.
TfrmAttachments& TfrmMainForm::attachmentsForm() {
    if (!m_attachments) {
        AttachmentsServices services{*m_localStore,
                                     m_settings,
                                     textEditorIniPath(),
                                     [this]() -> WordProcessor& { return wordProcessor(); },
                                     &m_cancelFlags.busyCancel,
                                     [this] { showNewDocumentDialog(true); },
                                     [this] { mnuPropertiesClick(); },
                                     [this] { mnuOpenSoundDeckClick(); }};
        m_attachments = new TfrmAttachments(std::move(services), this);
    }
    return *m_attachments;
}

void TfrmMainForm::mnuEditWordDocClick() {
    ShowJobAttachments();
}

void TfrmMainForm::ShowJobAttachments() {
    // With several jobs selected, only the first row that selectedRows returns is shown.
    const std::vector<int> selected = m_localList.selectedRows();
    if (selected.empty()) {
        m_ui->showMessage(ShortProductName, tr("No jobs have been selected."),
                          MessageIcon::Information);
        return;
    }
    attachmentsForm().showForJob(selected.front());
}

void TfrmMainForm::pmnuAttachFileClick() {
    const std::vector<int> selected = m_localList.selectedRows();
    // A row of -1 stands for no selected job, and the caption is then left empty; the core routine
    // still runs in that case.
    const int row = selected.empty() ? -1 : selected.front();
    AttachmentJob job{*m_localStore,
                      m_settings,
                      textEditorIniPath(),
                      [this]() -> WordProcessor& { return wordProcessor(); },
                      &m_cancelFlags.busyCancel,
                      row,
                      row < 0 ? QString() : m_localList.caption(row),
                      {}};
    // The server's names are brought in line only when the core routine returns true.
    if (pv::pmnuAttachFileClick(job))
        SyncServerNames(*m_connection);
}

} // namespace pv
