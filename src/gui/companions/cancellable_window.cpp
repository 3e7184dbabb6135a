/*
 * Base for the busy and progress dialogs. When the program shows the dialog, it centres it on the
 * main window inside the screen, resets the Cancel click count and calls FormShow. When the
 * program hides it, it calls FormHide. Shows and hides that come from the window system are
 * ignored. Subclasses' Cancel handlers call interruptAndCountCancel.
 */
#include "gui/companions/cancellable_window.h"

#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace pv {

CancellableWindow::CancellableWindow(QWidget* mainWindow)
    : QDialog(mainWindow), m_mainWindow(mainWindow) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void CancellableWindow::interruptAndCountCancel() {
    if (m_interrupt)
        m_interrupt();
    // Pre-increment, so clicks one to three only interrupt and the fourth also hides the window;
    // the count starts again at the next show.
    if (++m_cancelClicks == CancelClicksToHide)
        hide();
}

void CancellableWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as one from the window system, keeps the window's position and
    // click count.
    if (event->spontaneous())
        return;
    if (m_mainWindow)
        centreOnMainWindow();
    m_cancelClicks = 0;
    FormShow();
}

void CancellableWindow::centreOnMainWindow() {
    // Centres the dialog's frame size within the main window's frame.
    QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                                      m_mainWindow->frameGeometry());
    const QRect screen = m_mainWindow->screen()->availableGeometry();
    // The upper bound keeps the right edge on screen. For example, with a screen from 0 to 1919
    // and a width of 371, the left edge goes no further than 1549. std::max pins a dialog wider
    // than the screen to the screen's left edge and keeps clamp's low bound at or below its high
    // bound.
    place.moveLeft(std::clamp(place.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - place.height())));
    move(place.topLeft());
}

void CancellableWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

} // namespace pv
