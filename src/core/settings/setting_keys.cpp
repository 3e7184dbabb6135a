/*
 * Holds the single table of Startup keys and the two lookups over it. Each SettingKey ties an ini
 * name to a member pointer of Settings, plus flags, an optional integer clamp and length rules.
 * The loader and saver walk the table through settingKeys(). The dialog code uses findSettingKey
 * to go from a name to a key and settingRange to go from a field to its clamp. Because all of them
 * read the same table, reading and the dialog apply the same ranges.
 */
#include "core/settings/setting_keys.h"

#include <array>
#include <climits>

namespace pv {

namespace {

// Dialog-written secrets are both written on OK and stored protected.
constexpr unsigned dialogSecret = DialogWrites | SecretValue;
// Read values outside 7..10000 become 120, the field's own default.
constexpr IntClamp archiveDaysRange{7, 10000, 120};
// Whole-hour offsets from -24 to 24; anything else becomes 0.
constexpr IntClamp timeZoneRange{-24, 24, 0};
// Column widths below 30 are read as 30. Since the upper end is INT_MAX, this acts only as a
// minimum.
constexpr IntClamp columnWidthRange{30, INT_MAX, 30};
// A number outside it names no port at all.
constexpr IntClamp portRange{1, 65535, 21};

// std::to_array deduces the element count, so adding a row needs no size change. The
// dialog-written rows come first, in their write order. The header promises that order, so a new
// dialog-written row belongs in the first block.
const std::array keys = std::to_array<SettingKey>({
    {"Host", &Settings::Host, DialogWrites},
    {"WebUser", &Settings::WebUser, DialogWrites},
    {"WebPass", &Settings::WebPass, dialogSecret},
    {"InitDir", &Settings::InitDir, DialogWrites},
    {"UserType", &Settings::UserType, DialogWrites},
    {"TransID", &Settings::TransID, DialogWrites, std::nullopt, 5, true},
    {"Location", &Settings::Location, DialogWrites},
    {"FTPPort", &Settings::FTPPort, DialogWrites, portRange},
    {"EncryptPassword", &Settings::EncryptPassword, dialogSecret},
    {"EncryptFiles", &Settings::EncryptFiles, DialogWrites},
    {"LocFilter", &Settings::LocFilter, DialogWrites},
    {"HideComp", &Settings::HideComp, DialogWrites},
    {"WinInet", &Settings::WinInet, DialogWrites},
    {"FilterDays", &Settings::FilterDays, DialogWrites},
    {"PassiveMode", &Settings::PassiveMode, DialogWrites},
    {"ArchiveDays", &Settings::ArchiveDays, DialogWrites, archiveDaysRange},
    {"TimeZone", &Settings::TimeZone, DialogWrites, timeZoneRange},
    {"WavSize", &Settings::WavSize, DialogWrites},
    {"DssSize", &Settings::DssSize, DialogWrites},
    {"Mp3Size", &Settings::Mp3Size, DialogWrites},
    {"VoxSize", &Settings::VoxSize, DialogWrites},
    {"PurgeDays", &Settings::PurgeDays, DialogWrites},
    {"MarkQA", &Settings::MarkQA, DialogWrites},
    {"AddlExt1", &Settings::AddlExt1, DialogWrites},
    {"AddlExt2", &Settings::AddlExt2, DialogWrites},
    {"CreateNewDoc", &Settings::CreateNewDoc, DialogWrites},
    {"TransInitials", &Settings::TransInitials, DialogWrites},
    {"DefaultTemplate", &Settings::DefaultTemplate, DialogWrites},
    {"DefaultAccount", &Settings::DefaultAccount, DialogWrites},
    {"DefaultVisitDate", &Settings::DefaultVisitDate, DialogWrites},
    {"MiscField1", &Settings::MiscField1, DialogWrites},
    {"MiscField2", &Settings::MiscField2, DialogWrites},
    {"DoArchive", &Settings::DoArchive, DialogWrites},
    {"ArchiveDir", &Settings::ArchiveDir, DialogWrites},

    {"UserName", &Settings::UserName},
    {"Password", &Settings::Password, SecretValue},
    {"PermFileKey", &Settings::PermFileKey, SecretValue},
    {"DoFilter", &Settings::DoFilter},
    {"Debug", &Settings::Debug},
    {"VoiceExts", &Settings::VoiceExts},
    {"DocExts", &Settings::DocExts},
    {"DocumentDir", &Settings::DocumentDir, NoFlag, std::nullopt, 98},
    {"FMS", &Settings::FMS},

    {"CurSort1", &Settings::CurSort1, LayoutWrites},
    {"Ascending1", &Settings::Ascending1, LayoutWrites},
    {"CurSort2", &Settings::CurSort2, LayoutWrites},
    {"Ascending2", &Settings::Ascending2, LayoutWrites},
    {"Height", &Settings::Height, LayoutWrites},
    {"Width", &Settings::Width, LayoutWrites},
    {"Splitter", &Settings::Splitter, LayoutWrites},
    {"List1Col1Width", &Settings::List1Col1Width, LayoutWrites, columnWidthRange},
    {"List2Col1Width", &Settings::List2Col1Width, LayoutWrites, columnWidthRange},
    {"ShowTips", &Settings::ShowTips},

    {"CAFile", &Settings::CAFile},
    {"SecureHost", &Settings::SecureHost},
    {"FTPConnectPort", &Settings::FTPConnectPort},
    {"MakerWebSite", &Settings::MakerWebSite},
    {"ConnectTimeout", &Settings::ConnectTimeout},
    {"ResponseTimeout", &Settings::ResponseTimeout},
    {"PortalHost", &Settings::PortalHost},
    {"PortalHostCS", &Settings::PortalHostCS},
    {"PortalHostQS", &Settings::PortalHostQS},
    {"PortalHostAZ", &Settings::PortalHostAZ},
    {"PortalHostVT", &Settings::PortalHostVT},
    {"PortalPort", &Settings::PortalPort},
    {"VoicePlayer", &Settings::VoicePlayer},
    {"SupportHost", &Settings::SupportHost},
    {"WordProcessor", &Settings::WordProcessor},
});

} // namespace

QString startupSection() {
    return QStringLiteral("Startup");
}

// The span points into the static table, so it stays valid for the whole program.
std::span<const SettingKey> settingKeys() {
    return keys;
}

// The search is a linear, case-insensitive match on the ini name, so "host" finds Host. With
// duplicate names, the first row wins. An unknown name gives nullptr.
const SettingKey* findSettingKey(const QString& name) {
    for (const SettingKey& key : keys) {
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return &key;
    }
    return nullptr;
}

std::optional<IntClamp> settingRange(int Settings::*field) {
    for (const SettingKey& key : keys) {
        // The variant compares equal only when both hold the int alternative with the same member
        // pointer, so string and bool rows never match.
        if (key.field == SettingField(field))
            return key.clamp;
    }
    return std::nullopt;
}

} // namespace pv
