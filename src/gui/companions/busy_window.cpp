/*
 * Builds the busy dialog: a read-only memo capped at MemoLines lines, a centred Cancel button and
 * a status bar of three sunken labels indexed by BusyPanel. Callers write to it through addLine,
 * replaceLastLine and setPanel. Cancel sets busyCancel in the shared CancelFlags and leaves the
 * interrupt and the click count to CancellableWindow. Each time the caller shows the window,
 * FormShow clears the panels and the flag. FormHide clears the memo, and closeEvent refuses to
 * close while the memo holds any text.
 */
#include "gui/companions/busy_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pv {

namespace {
constexpr int MemoLines = 10;
} // namespace

TfrmBusy::TfrmBusy(CancelFlags& flags, QWidget* mainWindow)
    : CancellableWindow(mainWindow), m_flags(flags) {
    setWindowTitle(QStringLiteral("In Progress"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Steps So Far"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The editor drops the oldest line itself once an eleventh arrives.
    Memo1->setMaximumBlockCount(MemoLines);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // Not auto-default, so taking focus does not make Cancel the button that Return presses.
    CancelBtn->setAutoDefault(false);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmBusy::CancelBtnClick);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const QStringList designTexts{QStringLiteral("Folder:"), QStringLiteral("Files:"),
                                  QStringLiteral("Seconds:")};
    // The folder panel gets half the bar and each counter a quarter (2, 1 and 1 of 4 stretch
    // units).
    const std::array<int, 3> stretches{2, 1, 1};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // The design texts show only until FormShow clears the panels at the next show.
        m_panels[i] = new QLabel(designTexts[int(i)], StatusBar1);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(m_panels[i], stretches[i]);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 4);
    content->addWidget(Memo1);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(content);
    layout->addWidget(StatusBar1);
    setFixedSize(371, 186);
}

void TfrmBusy::addLine(const QString& line) {
    Memo1->appendPlainText(line);
}

void TfrmBusy::replaceLastLine(const QString& line) {
    // With nothing shown yet there is no line to replace, so the text is added as the first line.
    if (Memo1->document()->isEmpty()) {
        addLine(line);
        return;
    }
    // The cursor starts at the beginning of the last line. Moving to its end with KeepAnchor
    // selects the whole line, and insertText replaces that selection, so earlier lines stay
    // untouched.
    QTextCursor cursor(Memo1->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
}

void TfrmBusy::setPanel(BusyPanel panel, const QString& text) {
    m_panels[size_t(panel)]->setText(text);
}

QStringList TfrmBusy::lines() const {
    // Without this check, an empty memo would give a list holding one empty string.
    if (Memo1->document()->isEmpty())
        return {};
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

QString TfrmBusy::panelText(BusyPanel panel) const {
    return m_panels[size_t(panel)]->text();
}

void TfrmBusy::CancelBtnClick() {
    addLine(QStringLiteral("Terminating connection.  Please wait ..."));
    // The flag is set before the interrupt runs, so the operation sees it when it is interrupted.
    m_flags.busyCancel = true;
    interruptAndCountCancel();
}

void TfrmBusy::reject() {
    // Escape cancels the operation instead of closing the dialog.
    CancelBtnClick();
}

void TfrmBusy::FormShow() {
    for (QLabel* panel : m_panels)
        panel->clear();
    // Reset on every show, so a cancel from an earlier run does not stop the next one.
    m_flags.busyCancel = false;
}

void TfrmBusy::FormHide() {
    // Clearing the memo on hide lets closeEvent accept a close again once the window is idle.
    Memo1->clear();
}

void TfrmBusy::closeEvent(QCloseEvent* event) {
    // The operation behind the window still writes to it; Cancel is the way to stop it.
    if (Memo1->document()->isEmpty())
        event->accept();
    else
        event->ignore();
}

} // namespace pv
