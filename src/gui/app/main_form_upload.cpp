// The main window's upload and status commands: their actions, their handlers, and local rows
// dropped on the server list.

#include "core/transfer/connection_context.h"
#include "core/transfer/status_commands.h"
#include "core/transfer/upload_command.h"
#include "gui/app/main_form.h"

#include <QDropEvent>
#include <QMenu>

namespace pv {

void TfrmMainForm::createUploadAndStatusActions() {
    // Each command again gets a menu item, a tool bar button and a local pop-up item, all named so
    // they can be found by object name.
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuUploadAll =
        named(addCommand(tr("&Upload All New Attachments"), &TfrmMainForm::mnuUploadAllClick),
              "mnuUploadAll");
    mnuUploadSel =
        named(addCommand(tr("Upload Selected &Attachments"), &TfrmMainForm::mnuUploadSelClick),
              "mnuUploadSel");
    btnUploadAll =
        named(addCommand(tr("Upload All New Attachments"), &TfrmMainForm::mnuUploadAllClick),
              "btnUploadAll");
    btnUploadSel =
        named(addCommand(tr("Upload Selected Attachments"), &TfrmMainForm::mnuUploadSelClick),
              "btnUploadSel");
    pmnuUploadAll =
        named(addCommand(tr("Upload All New Attachments"), &TfrmMainForm::mnuUploadAllClick),
              "pmnuUploadAll");
    pmnuUploadSel =
        named(addCommand(tr("Upload Selected Attachments"), &TfrmMainForm::mnuUploadSelClick),
              "pmnuUploadSel");

    // Completed1 and Downloaded1 skip addCommand because their handler needs to know which action
    // was triggered.
    Completed1 = named(new QAction(tr("Co&mpleted"), this), "Completed1");
    Completed1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // With a window-wide context, Ctrl+M works anywhere in the main window.
    Completed1->setShortcutContext(Qt::WindowShortcut);
    addAction(Completed1); // the shortcut works while the pop-up menu is closed
    Downloaded1 = named(new QAction(tr("Downloade&d"), this), "Downloaded1");
    for (QAction* status : {Completed1, Downloaded1})
        connect(status, &QAction::triggered, this, [this, status] { StatusToClick(status); });
    pmnuChangetoNew =
        named(addCommand(tr("Change Status to New"), &TfrmMainForm::pmnuChangetoNewClick),
              "pmnuChangetoNew");
    pmnuMarkQA = named(addCommand(tr("Mark Attachment for QA"), &TfrmMainForm::pmnuMarkQAClick),
                       "pmnuMarkQA");
}

// The local list's pop-up items of these commands, placed before `before`.
void TfrmMainForm::addUploadAndStatusItems(QMenu* localPopup, QAction* before) {
    localPopup->insertAction(before, pmnuMarkQA);
    localPopup->insertAction(before, pmnuUploadAll);
    localPopup->insertAction(before, pmnuUploadSel);
    // The submenu is owned by the pop-up and holds the two status actions.
    pmnuChangeStatus = new QMenu(tr("Change Status To"), localPopup);
    pmnuChangeStatus->addAction(Completed1);
    pmnuChangeStatus->addAction(Downloaded1);
    localPopup->insertMenu(before, pmnuChangeStatus);
}

void TfrmMainForm::mnuUploadAllClick() {
    pv::mnuUploadAllClick(*m_connection);
}

void TfrmMainForm::mnuUploadSelClick() {
    pv::mnuUploadSelClick(*m_connection);
}

void TfrmMainForm::StatusToClick(QAction* item) {
    // The action's caption is passed as it was set, mnemonic ampersand included. This text is all
    // that tells Completed apart from Downloaded.
    pv::StatusToClick(*m_connection, item->text());
}

void TfrmMainForm::pmnuChangetoNewClick() {
    pv::pmnuChangetoNewClick(*m_connection);
}

void TfrmMainForm::pmnuMarkQAClick() {
    pv::pmnuMarkQAClick(*m_connection);
}

bool TfrmMainForm::ListView2DragOver(const QObject* source) const {
    // The server list accepts only drags that come from one of the local list's views.
    return isViewOf(m_local, source);
}

void TfrmMainForm::ListView2DragDrop() {
    // Both lists are repainted straight away, before the upload command runs.
    m_local.stack->repaint();
    m_server.stack->repaint();
    mnuUploadSelClick();
}

bool TfrmMainForm::ListView2DragEvent(QEvent* event) {
    // The cast needs a drag-enter, drag-move or drop event, which all derive from QDropEvent. A
    // drag-leave event must not be passed here.
    auto* drag = static_cast<QDropEvent*>(event);
    if (!ListView2DragOver(drag->source())) {
        drag->ignore();
        // A refused drag is still reported as handled, so nothing else processes it.
        return true;
    }
    drag->acceptProposedAction();
    // Enter and move events only accept the drag. Only the actual drop starts the upload of the
    // selected local rows.
    if (event->type() == QEvent::Drop)
        ListView2DragDrop();
    return true;
}

} // namespace pv
