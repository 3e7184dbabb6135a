#pragma once
// The busy window: a running commentary of the last ten lines, three counters and Cancel, shown
// while logging on and off, listing, scanning and writing reports.

#include "core/ui/cancel_flags.h"
#include "core/ui/user_interface.h"
#include "gui/companions/cancellable_window.h"

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace pv {

class TfrmBusy : public CancellableWindow {
    Q_OBJECT
public:
    TfrmBusy(CancelFlags& flags, QWidget* mainWindow);

    void addLine(const QString& line);
    void replaceLastLine(const QString& line);
    void setPanel(BusyPanel panel, const QString& text);

    QStringList lines() const;
    QString panelText(BusyPanel panel) const;

    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void CancelBtnClick();
    // Escape is Cancel.
    void reject() override;

protected:
    void FormShow() override;
    void FormHide() override;
    void closeEvent(QCloseEvent* event) override;

private:
    CancelFlags& m_flags;
    std::array<QLabel*, 3> m_panels{};
};

} // namespace pv
