#pragma once
// Which web portal server a user logs in to: chosen by the first two letters of the portal
// user name, each group's server being a deployment setting.

#include "core/settings/settings.h"

#include <QString>

namespace pv {

// The portal host for this user name; empty when that server is not configured.
QString portalHostFor(const QString& userName, const Settings& settings);

} // namespace pv
