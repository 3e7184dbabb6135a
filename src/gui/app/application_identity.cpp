#include "gui/app/application_identity.h"

#include <QCoreApplication>

namespace pv {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Corvantek"));
    QCoreApplication::setApplicationName(QStringLiteral("Parlevox Transcriptionist"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PARLEVOX_VERSION));
}

} // namespace pv
