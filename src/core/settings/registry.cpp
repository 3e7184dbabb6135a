/*
 * Keeps the data-folder choice and the use-install-folder flag in the per-user native settings
 * store, opening a fresh QSettings for each read and write; the flag is stored as "1" or "0" text.
 */
#include "core/settings/registry.h"

#include "core/settings/profile_value.h"

#include <QSettings>

namespace pv::registry {

namespace {

const QString organisation = QStringLiteral("Corvantek");
const QString appDataDirValue = QStringLiteral("Settings/AppDataDir");
const QString useInstallDirValue = QStringLiteral("Settings/UseInstallDir");

QSettings clientSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation,
                     QStringLiteral("Parlevox Transcriptionist"));
}

bool writeValue(const QString& name, const QString& value) {
    QSettings settings = clientSettings();
    settings.setValue(name, value);
    // sync writes the value to the store now, so status() can report a failed write to the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString readAppDataDir() {
    return clientSettings().value(appDataDirValue).toString();
}

bool writeAppDataDir(const QString& folder) {
    return writeValue(appDataDirValue, folder);
}

bool readUseInstallDir() {
    // A value never written reads as an empty string, which is no integer, so false applies.
    return parseProfileBool(clientSettings().value(useInstallDirValue).toString(), false);
}

bool writeUseInstallDir(bool use) {
    return writeValue(useInstallDirValue, profileBool(use));
}

QString location() {
    return clientSettings().fileName();
}

} // namespace pv::registry
