#pragma once
// The transfer progress window: file name, bar, byte count, file counter and Cancel, shown
// (not modal) while downloads and uploads run.

#include "core/ui/cancel_flags.h"
#include "gui/companions/cancellable_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace pv {

class TfrmProgress : public CancellableWindow {
    Q_OBJECT
public:
    TfrmProgress(CancelFlags& flags, QWidget* mainWindow);

    // Bar to 0, byte count emptied, then shown.
    void ShowProgress();

    QLabel* lblFileName = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblFileNum = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void CancelBtnClick();
    // Escape asks to close, like the close box.
    void reject() override;

protected:
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;

private:
    CancelFlags& m_flags;
};

} // namespace pv
