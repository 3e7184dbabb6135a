#pragma once
// The settings dialog's fields as texts and ticks, how they show the in-memory settings, and
// how OK turns them back into settings: every field is checked first, so a refusal changes
// nothing.

#include "core/settings/settings.h"

#include <QString>
#include <variant>

namespace pv {

struct SettingsFormFields {
    // FTP tab.
    QString host;
    QString webUser;
    QString webPass;
    QString initDir;
    QString userType;
    QString transId;
    QString ftpPort;
    QString location;
    bool encryptFiles = false;
    QString encryptPassword;
    bool passive = false;
    bool locFilter = false;
    bool hideComp = false;
    bool enableSsl = false; // shown inverted: ticked means the WinINet engine is off
    QString filterDays;
    // General tab.
    QString wavSize;
    QString dssSize;
    QString mp3Size;
    QString voxSize;
    QString purgeDays;
    QString timeZone;
    QString addlExt1;
    QString addlExt2;
    QString defaultVisitDate;
    QString miscField1;
    QString miscField2;
    QString transInitials;
    bool markQA = false;
    bool createNewDoc = false;
    // Advanced tab (the data folder is handled on its own).
    bool doArchive = false;
    QString archiveDir;
    QString archiveDays;
};

// The fields as the dialog shows them. `archiveFolderShown` is the archive folder as the
// program resolves it, so the legacy default shows as the absolute folder really used.
SettingsFormFields settingsFormFields(const Settings& settings, const QString& archiveFolderShown);

// An additional extension as it is kept once its field is left: lower case, with its dot.
QString normalisedExtension(const QString& text);

struct SettingsFormRefusal {
    QString text;  // the message shown, the dialog staying open
    QString field; // the object name of the field to correct
};

// The settings the fields give, starting from `current` (keys the dialog does not edit keep
// their values), or why OK is refused. Numbers outside the range reading applies (setting_keys.h)
// are refused. The archive folder is taken as typed: archive_check.h judges it.
std::variant<Settings, SettingsFormRefusal> applySettingsForm(const SettingsFormFields& fields,
                                                              const Settings& current);

// The name kept as a default when it is still listed, else the first of the list (empty for
// an empty list).
QString listedOrFirst(const QString& name, const QStringList& list);
// The default account: an account goes into a new document's header unasked, so the default is
// only ever one the user chose, and none once it has left the list.
QString listedOrNone(const QString& name, const QStringList& list);

} // namespace pv
