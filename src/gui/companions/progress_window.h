#pragma once
// The transfer progress window: file name, bar, byte count, file counter and Cancel, shown
// (not modal) while downloads and uploads run.

#include "core/ui/cancel_flags.h"
#include "gui/companions/cancellable_window.h"
#include "gui/companions/transfer_rate.h"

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
    // The byte count as the transfer words it ("... 300 of 1200"), with the rate and the time
    // left worked out from it on the line below.
    void showBytes(const QString& text);

    QLabel* lblFileName = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblProgress = nullptr;
    QLabel* lblFileNum = nullptr;
    QLabel* lblRate = nullptr;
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
    TransferRate m_rate;
};

} // namespace pv
