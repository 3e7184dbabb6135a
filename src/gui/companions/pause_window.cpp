/*
 * A fixed 380 by 130 dialog that stays above other windows. It stacks the copy animation, centred,
 * above a fixed message and a label for the current file's name. It does not start the animation
 * itself: callers reach anmPause directly and call setCurrentFile as each file goes by.
 */
#include "gui/companions/pause_window.h"

#include "gui/companions/copy_files_animation.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pv {

TfrmPause::TfrmPause(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("File Transfer"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    anmPause = new CopyFilesAnimation(this);
    anmPause->setObjectName(QStringLiteral("anmPause"));
    auto* message = new QLabel(QStringLiteral("Importing files.  Please wait ..."), this);
    lblCurFile = new QLabel(QStringLiteral("File:"), this);
    lblCurFile->setObjectName(QStringLiteral("lblCurFile"));
    // Plain text, so a file name containing markup characters shows literally.
    lblCurFile->setTextFormat(Qt::PlainText);
    // Ignored horizontally, so a long name is cut off instead of widening the fixed-size window.
    lblCurFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(anmPause, 0, Qt::AlignHCenter);
    layout->addWidget(message);
    layout->addWidget(lblCurFile);
    setFixedSize(380, 130);
}

void TfrmPause::setCurrentFile(const QString& fileName) {
    lblCurFile->setText(QStringLiteral("File:  ") + fileName);
}

} // namespace pv
