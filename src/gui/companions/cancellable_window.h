#pragma once
// What the busy and the progress window share: they open centred on the main window (inside
// the screen), their Cancel interrupts the running FTP operation, and the fourth Cancel click since
// the window was shown hides it, so a user can get rid of it even when the operation behind it
// does not wind down.

#include <QDialog>
#include <functional>

namespace pv {

class CancellableWindow : public QDialog {
    Q_OBJECT
public:
    // The FTP facade's interrupt, called by Cancel after the window's flag is set.
    void setInterrupt(std::function<void()> interrupt) { m_interrupt = std::move(interrupt); }

protected:
    explicit CancellableWindow(QWidget* mainWindow);

    // Interrupts and counts the click; the fourth since the window was shown hides it.
    void interruptAndCountCancel();

    // Run when the caller shows or hides the window (not when the user minimises it).
    virtual void FormShow() {}
    virtual void FormHide() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static constexpr int CancelClicksToHide = 4;

    void centreOnMainWindow();

    QWidget* m_mainWindow;
    std::function<void()> m_interrupt;
    int m_cancelClicks = 0;
};

} // namespace pv
