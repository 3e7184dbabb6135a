#include "gui/app/application_identity.h"

#include <QGuiApplication>

namespace pv {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Corvantek"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlevox Transcriptionist"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PARLEVOX_VERSION));
    // Ties the windows to the installed desktop entry (its name and icon in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvantek.parlevox"));
}

} // namespace pv
