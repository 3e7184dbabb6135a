#pragma once
// A server root folder setting may carry the user's job type at its end ("/clients/type07"):
// the job type is moved into UserType and cut from InitDir.

#include "core/settings/settings.h"

#include <QString>

namespace pv {

// Moves a job type found after "/type", and then after "type", from InitDir into UserType
// and writes both keys back to the file. False only when that write fails.
bool applyJobTypeSuffix(Settings& settings, const QString& iniPath);

} // namespace pv
