/*
 * Picks the portal host from the user name's first two letters, ignoring case: "CS12" gives
 * PortalHostCS, and other or shorter names give PortalHost.
 */
#include "core/companions/portal_host.h"

namespace pv {

QString portalHostFor(const QString& userName, const Settings& settings) {
    const QString prefix = userName.left(2).toLower();
    if (prefix == QLatin1String("cs"))
        return settings.PortalHostCS;
    if (prefix == QLatin1String("qs"))
        return settings.PortalHostQS;
    if (prefix == QLatin1String("az"))
        return settings.PortalHostAZ;
    if (prefix == QLatin1String("vt"))
        return settings.PortalHostVT;
    return settings.PortalHost;
}

} // namespace pv
