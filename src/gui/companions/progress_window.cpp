/*
 * Transfer progress dialog built on CancellableWindow. Its height leaves room for a rate line
 * under the file name, bar and counters. ShowProgress clears the bar, the byte text and the rate,
 * then restarts m_rate before showing. showBytes shows the byte text and, when it ends in "N of
 * M", passes both numbers to m_rate to fill the rate line. Cancel sets transferCancel and leaves
 * the interrupt and click count to the base class. The window refuses to close while the bar is
 * above zero, and hiding it puts the bar back to zero.
 */
#include "gui/companions/progress_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace pv {

namespace {

QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Long file names must not widen the fixed window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}
} // namespace

TfrmProgress::TfrmProgress(CancelFlags& flags, QWidget* mainWindow)
    : CancellableWindow(mainWindow), m_flags(flags) {
    setWindowTitle(QStringLiteral("Transfer Progress"));

    lblFileName = makeLabel(QStringLiteral("lblFileName"), QStringLiteral("FileName:"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    lblProgress =
        makeLabel(QStringLiteral("lblProgress"), QStringLiteral("Bytes Transferred:"), this);
    lblFileNum =
        makeLabel(QStringLiteral("lblFileNum"), QStringLiteral("No. of Files Transferred:"), this);
    lblRate = makeLabel(QStringLiteral("lblRate"), QString(), this);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    // Not auto-default, so taking focus does not make Cancel the button that Return presses.
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmProgress::CancelBtnClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(lblFileName);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lblProgress);
    layout->addWidget(lblFileNum);
    layout->addWidget(lblRate);
    layout->addStretch();
    layout->addLayout(buttons);
    // The fixed height adds the rate label's height and one layout spacing to 146. For example, a
    // 16-pixel label with 6 spacing gives 168.
    setFixedSize(313, 146 + lblRate->sizeHint().height() + layout->spacing());
}

void TfrmProgress::ShowProgress() {
    ProgressBar1->setValue(0);
    lblProgress->clear();
    lblRate->clear();
    // Restarted at each showing, before any showBytes call for the new transfer.
    m_rate.restart();
    show();
}

void TfrmProgress::showBytes(const QString& text) {
    lblProgress->setText(text);
    // Takes the two digit runs around "of" at the very end, allowing trailing spaces. For example,
    // "Bytes Transferred: 2048 of 8192" gives 2048 and 8192; text not ending this way empties the
    // rate line.
    static const QRegularExpression counts(QStringLiteral("(\\d+) of (\\d+)\\s*$"));
    const QRegularExpressionMatch match = counts.match(text);
    lblRate->setText(match.hasMatch() ? m_rate.update(match.captured(1).toLongLong(),
                                                      match.captured(2).toLongLong())
                                      : QString());
}

void TfrmProgress::CancelBtnClick() {
    lblFileNum->setText(QStringLiteral("Canceling.  Please wait ..."));
    // The flag is set before the interrupt and click count run.
    m_flags.transferCancel = true;
    interruptAndCountCancel();
}

void TfrmProgress::reject() {
    // Escape goes through close(), so closeEvent's check applies; unlike the busy window, Escape
    // here does not cancel.
    close();
}

void TfrmProgress::FormHide() {
    // Zero on hide, so the next close request is accepted.
    ProgressBar1->setValue(0);
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // A transfer is still running while the bar shows progress; Cancel is the way to stop it.
    if (ProgressBar1->value() > 0)
        event->ignore();
    else
        event->accept();
}

} // namespace pv
