/*
 * Saves widget pictures under PARLEVOX_BINARY_DIR/screenshots. The format follows the name's
 * suffix, and false means the picture could not be written.
 */
#include "support/gui/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace pv::test {

QString screenshotPath(const QString& name) {
    const QDir folder(qEnvironmentVariable("PARLEVOX_BINARY_DIR") + QStringLiteral("/screenshots"));
    folder.mkpath(QStringLiteral("."));
    return folder.filePath(name);
}

bool saveScreenshot(QWidget& widget, const QString& name) {
    return widget.grab().save(screenshotPath(name));
}

} // namespace pv::test
