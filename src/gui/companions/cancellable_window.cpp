#include "gui/companions/cancellable_window.h"

#include <QHideEvent>
#include <QShowEvent>

namespace pv {

CancellableWindow::CancellableWindow(QWidget* mainWindow, QPoint offsetFromMainWindow)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_offset(offsetFromMainWindow) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void CancellableWindow::interruptAndCountCancel() {
    if (m_interrupt)
        m_interrupt();
    if (++m_cancelClicks == CancelClicksToHide)
        hide();
}

void CancellableWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_mainWindow)
        move(m_mainWindow->frameGeometry().topLeft() + m_offset);
    m_cancelClicks = 0;
    FormShow();
}

void CancellableWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

} // namespace pv
