#pragma once
// The one table of the keys of ftpb.ini (section Startup): each key's name, the field of
// pv::Settings that holds it (whose initial value is the key's default), whether it is a
// secret, who writes it, and the rule applied when it is read.

#include "core/settings/settings.h"

#include <QString>
#include <optional>
#include <span>
#include <variant>

namespace pv {

using SettingField = std::variant<QString Settings::*, int Settings::*, bool Settings::*>;

enum SettingFlag : unsigned {
    NoFlag = 0,
    SecretValue = 1u << 0,  // stored protected
    DialogWrites = 1u << 1, // written when the settings dialog is confirmed
    LayoutWrites = 1u << 2, // written with the window layout at exit
};

// A read value outside min..max is replaced by `outside`; the settings dialog refuses it.
struct IntClamp {
    int min;
    int max;
    int outside;
};

struct SettingKey {
    const char* name;
    SettingField field;
    unsigned flags = NoFlag;
    std::optional<IntClamp> clamp = std::nullopt;
    qsizetype maxLength = 0; // characters kept on reading; 0: no limit
    bool fixedWidth = false; // blank-padded to maxLength on reading
};

QString startupSection();

// Every key, those the settings dialog writes first and in the order it writes them.
std::span<const SettingKey> settingKeys();

const SettingKey* findSettingKey(const QString& name);

// The range of an integer setting, as reading applies it; nullopt for a setting without one.
std::optional<IntClamp> settingRange(int Settings::*field);

} // namespace pv
