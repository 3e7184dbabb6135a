#pragma once
// Whether the additional sound-file extensions leave a job's documents and headers alone. The
// extension lists are searched by substring, so an additional extension claims every extension
// it begins with (".docx" claims ".doc" as well), and uploads skip the files of a claimed
// extension as sound files.

#include "core/settings/settings.h"
#include "core/settings/settings_form.h"

#include <optional>

namespace pv {

// Why the first of AddlExt1 and AddlExt2 that claims a document's or a header's extension
// cannot be kept (naming its field), or nullopt when neither does.
std::optional<SettingsFormRefusal> additionalExtensionRefusal(const Settings& settings);

} // namespace pv
