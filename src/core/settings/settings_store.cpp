/*
 * Reads and writes the Startup section of an ini file by walking the key table settingKeys(). Each
 * entry names a Settings member through a variant of member pointers, along with its flags, length
 * rule and clamp. Loading visits every key, takes defaults from the Settings being filled, then
 * applies the length and clamp rules. Secret keys go through the SecretStore, and an unreadable
 * one becomes empty plus a log line rather than an error. Every save builds its full list of
 * name/value pairs first and hands it to one writeStrings call, choosing keys either by flag or by
 * an explicit list of fields.
 */
#include "core/settings/settings_store.h"

#include "core/settings/ini_file.h"
#include "core/settings/profile_value.h"

#include <QList>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace pv {

namespace {

// The port numbers that need the FTPS engine.
bool needsTlsEngine(int port) {
    return port == 990 || port == 2500 || port == 11754;
}

// Applied only by saveDocumentDir when writing; truncation on load comes from the key's own
// maxLength instead.
constexpr qsizetype documentDirWriteLength = 99;

QString keyName(const SettingKey& key) {
    return QLatin1String(key.name);
}

// A maxLength of zero or less means no rule. Otherwise the text is cut to maxLength and, for
// fixedWidth keys, padded with spaces back to that width: with maxLength 5, "abcdefg" becomes
// "abcde" and a fixed-width "abc" becomes "abc  ".
QString applyLengthRule(const SettingKey& key, QString text) {
    if (key.maxLength <= 0)
        return text;
    text.truncate(key.maxLength);
    return key.fixedWidth ? text.leftJustified(key.maxLength, QLatin1Char(' ')) : text;
}

// A value outside [min, max] is replaced by the key's outside value, not pulled to the nearer
// bound: with min 1, max 10 and outside 5, a stored 12 reads as 5 while 10 stays 10.
int applyClamp(const SettingKey& key, int value) {
    if (!key.clamp)
        return value;
    return value < key.clamp->min || value > key.clamp->max ? key.clamp->outside : value;
}

// Secret keys are read with no default, so when the stored text cannot be unprotected the result
// is empty, whatever Settings held before. With no log the failure is silent. Otherwise the
// message depends on whether the store gives a reason, and it names only the key and the file
// path.
QString readSecret(const IniFile& ini, const SettingKey& key, const SecretStore& secrets,
                   const SettingsLog& log) {
    const QString stored = ini.readString(startupSection(), keyName(key));
    if (std::optional<QString> clear = secrets.unprotect(stored))
        return *clear;
    if (!log)
        return {};
    const QString why = secrets.unavailableReason();
    if (why.isEmpty())
        log(QStringLiteral("The stored value of %1 in %2 cannot be opened with this user's key; "
                           "it is read as empty.")
                .arg(keyName(key), ini.path()));
    else
        log(QStringLiteral("The stored value of %1 in %2 cannot be read now: %3.  It is kept as "
                           "it is.")
                .arg(keyName(key), ini.path(), why));
    return {};
}

void readKey(const IniFile& ini, const SettingKey& key, const SecretStore& secrets,
             const SettingsLog& log, Settings& settings) {
    // The visitor dispatches at compile time on the member's type, and any member that is neither
    // QString nor int is read as bool. The member's current value is the default for a missing
    // key, so the defaults come from the Settings passed in.
    std::visit(
        [&](auto member) {
            auto& field = settings.*member;
            using Field = std::remove_reference_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, QString>) {
                const QString text = key.flags & SecretValue
                                         ? readSecret(ini, key, secrets, log)
                                         : ini.readString(startupSection(), keyName(key), field);
                // The length rule applies to secrets as well, after they are opened.
                field = applyLengthRule(key, text);
            } else if constexpr (std::is_same_v<Field, int>) {
                field = applyClamp(key, ini.readInt(startupSection(), keyName(key), field));
            } else {
                field = ini.readBool(startupSection(), keyName(key), field);
            }
        },
        key.field);
}

// Renders a member as the file stores it: strings unchanged, ints in decimal, anything else
// through profileBool.
QString fieldText(const Settings& settings, const SettingField& field) {
    return std::visit(
        [&](auto member) {
            const auto& value = settings.*member;
            using Field = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Field, QString>)
                return value;
            else if constexpr (std::is_same_v<Field, int>)
                return QString::number(value);
            else
                return profileBool(value);
        },
        field);
}

template <typename Wanted>
bool writeKeys(const QString& iniPath, const Settings& settings, Wanted wanted,
               const SecretStore* secrets) {
    QList<std::pair<QString, QString>> values;
    for (const SettingKey& key : settingKeys()) {
        if (!wanted(key))
            continue;
        QString text = fieldText(settings, key.field);
        if (key.flags & SecretValue) {
            const std::optional<QString> stored =
                secrets ? secrets->protect(text) : std::optional<QString>();
            // With no store (the overload without secrets passes nullptr) this counts as a protect
            // failure. Listing a secret there therefore returns false before anything is written.
            if (!stored)
                return false;
            text = *stored;
        }
        values.append({keyName(key), text});
    }
    return IniFile(iniPath).writeStrings(startupSection(), values);
}

bool writeFlagged(const QString& iniPath, const Settings& settings, unsigned flag,
                  const SecretStore* secrets) {
    return writeKeys(
        iniPath, settings, [flag](const SettingKey& key) { return (key.flags & flag) != 0; },
        secrets);
}

bool writeFields(const QString& iniPath, const Settings& settings,
                 std::initializer_list<SettingField> fields, const SecretStore* secrets) {
    return writeKeys(
        iniPath, settings,
        [fields](const SettingKey& key) {
            // Matches by member-pointer equality; the keys are written in settingKeys() order, not
            // in the order of the list.
            return std::find(fields.begin(), fields.end(), key.field) != fields.end();
        },
        secrets);
}

} // namespace

Settings loadSettings(const QString& iniPath, const SecretStore& secrets, const SettingsLog& log) {
    const IniFile ini(iniPath);
    Settings settings;
    for (const SettingKey& key : settingKeys())
        readKey(ini, key, secrets, log, settings);
    // Runs after every key has been read, so the port overrides whatever WinInet value the file
    // held.
    if (needsTlsEngine(settings.FTPPort))
        settings.WinInet = false;
    return settings;
}

void loadUnreadSecrets(const QString& iniPath, const SecretStore& secrets, Settings& settings) {
    const IniFile ini(iniPath);
    for (const SettingKey& key : settingKeys()) {
        if (!(key.flags & SecretValue))
            continue;
        // std::get throws std::bad_variant_access unless every SecretValue key points at a QString
        // member. Only empty fields are refilled and no log is passed, so a secret that still
        // cannot be opened stays empty without a message.
        QString& field = settings.*std::get<QString Settings::*>(key.field);
        if (field.isEmpty())
            field = readSecret(ini, key, secrets, {});
    }
}

bool saveSettingFields(const QString& iniPath, const Settings& settings,
                       std::initializer_list<SettingField> fields, const SecretStore& secrets) {
    return writeFields(iniPath, settings, fields, &secrets);
}

bool saveSettingFields(const QString& iniPath, const Settings& settings,
                       std::initializer_list<SettingField> fields) {
    return writeFields(iniPath, settings, fields, nullptr);
}

bool saveDialogSettings(const Settings& settings, const QString& iniPath,
                        const SecretStore& secrets) {
    return writeFlagged(iniPath, settings, DialogWrites, &secrets);
}

bool saveWindowLayout(const QString& iniPath, const Settings& settings) {
    return writeFlagged(iniPath, settings, LayoutWrites, nullptr);
}

bool saveDocumentDir(const QString& iniPath, const QString& folder) {
    // The default-constructed Settings carries only the folder, and only the DocumentDir key is
    // written.
    Settings settings;
    settings.DocumentDir = folder.left(documentDirWriteLength);
    return saveSettingFields(iniPath, settings, {&Settings::DocumentDir});
}

bool saveShowTips(const QString& iniPath, bool show) {
    Settings settings;
    settings.ShowTips = profileBool(show);
    return saveSettingFields(iniPath, settings, {&Settings::ShowTips});
}

bool protectClearSecrets(const QString& iniPath, const SecretStore& secrets) {
    IniFile ini(iniPath);
    QList<std::pair<QString, QString>> values;
    for (const SettingKey& key : settingKeys()) {
        if (!(key.flags & SecretValue))
            continue;
        const QString stored = ini.readString(startupSection(), keyName(key));
        // Empty values and values already in protected form are skipped, so a second run finds
        // nothing to write.
        if (stored.isEmpty() || SecretStore::isProtected(stored))
            continue;
        const std::optional<QString> protectedValue = secrets.protect(stored);
        if (!protectedValue)
            return false;
        values.append({keyName(key), *protectedValue});
    }
    // When nothing was found in clear text, no write is made and the result is true.
    return values.isEmpty() || ini.writeStrings(startupSection(), values);
}

} // namespace pv
