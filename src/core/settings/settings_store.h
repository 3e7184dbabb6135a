#pragma once
// Loading and saving the main settings file ftpb.ini (section Startup) through the key table
// of setting_keys.h: the start-up load with its clamps and normalisations, and the saves made
// at exit, by the tips window and by the settings dialog. Secrets are stored protected.

#include "core/settings/secret_store.h"
#include "core/settings/setting_keys.h"
#include "core/settings/settings.h"

#include <QString>
#include <functional>
#include <initializer_list>

namespace pv {

using SettingsLog = std::function<void(const QString&)>;

// Every key of the file, defaults for what is missing or not a number. Clamped values are not
// written back. A protected secret that cannot be opened reads as empty and `log` is told
// which key it was (never its value).
Settings loadSettings(const QString& iniPath, const SecretStore& secrets,
                      const SettingsLog& log = {});

// After the key has come (the keyring was unlocked): reads the secrets that are still empty in
// memory, those that could not be read before. A secret set meanwhile (by a connect) stays.
void loadUnreadSecrets(const QString& iniPath, const SecretStore& secrets, Settings& settings);

// Writes the given fields' keys as the settings hold them, in one write. Secret fields are
// written protected; false (nothing written) when a secret cannot be protected or the file
// cannot be written.
bool saveSettingFields(const QString& iniPath, const Settings& settings,
                       std::initializer_list<SettingField> fields, const SecretStore& secrets);
// The same for fields that are not secrets; false (nothing written) when a secret is listed.
bool saveSettingFields(const QString& iniPath, const Settings& settings,
                       std::initializer_list<SettingField> fields);

// The keys the settings dialog writes, secrets protected.
bool saveDialogSettings(const Settings& settings, const QString& iniPath,
                        const SecretStore& secrets);

// At exit: sort columns and directions, window size, splitter and first-column widths.
bool saveWindowLayout(const QString& iniPath, const Settings& settings);

// At exit: the last folder used to attach a document (at most 99 characters are kept).
bool saveDocumentDir(const QString& iniPath, const QString& folder);

// The tips window's "Show this window at startup" box.
bool saveShowTips(const QString& iniPath, bool show);

// Rewrites in protected form every secret the file holds in clear text (a file from an older
// version, or edited by hand). True when nothing was left in clear.
bool protectClearSecrets(const QString& iniPath, const SecretStore& secrets);

} // namespace pv
