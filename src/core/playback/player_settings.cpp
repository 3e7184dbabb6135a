/*
 * Reads and writes the player's settings in one INI file through QSettings, with every key in the
 * Player section. Loading starts from a default PlayerSettings, so a missing file or key gives the
 * default, and each number is clamped into its range. Saving writes the values as they are held.
 */
#include "core/playback/player_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace pv {

namespace {

// The prefix puts every key into the [Player] section of the INI file.
const QString Section = QStringLiteral("Player/");

} // namespace

QString playerSettingsPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Corvantek/parlevox-player.ini"));
}

PlayerSettings loadPlayerSettings(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    const PlayerSettings defaults;
    PlayerSettings settings;
    // E.g. a hand-edited 9 reads as MaxAutoRewindSeconds (5), and -1 reads as 0.
    settings.timing.autoRewindSeconds = std::clamp(
        file.value(Section + "AutoRewindSeconds", defaults.timing.autoRewindSeconds).toDouble(),
        0.0, TransportControl::MaxAutoRewindSeconds);
    // Steps are kept between half a second and 30 seconds.
    settings.timing.stepSeconds = std::clamp(
        file.value(Section + "StepSeconds", defaults.timing.stepSeconds).toDouble(), 0.5, 30.0);
    settings.speedPercent =
        std::clamp(file.value(Section + "SpeedPercent", defaults.speedPercent).toInt(),
                   TransportControl::MinSpeedPercent, TransportControl::MaxSpeedPercent);
    settings.volume = std::clamp(file.value(Section + "Volume", defaults.volume).toInt(), 0, 100);
    settings.stayOnTop = file.value(Section + "StayOnTop", defaults.stayOnTop).toBool();
    // No default is given, so a missing key yields an empty array.
    settings.windowGeometry = file.value(Section + "WindowGeometry").toByteArray();
    // Written by hand without quotes, the comma-separated keys come back as a list.
    settings.globalKeys = file.value(Section + "GlobalKeys").toStringList().join(u',');
    return settings;
}

// Values are written unchecked; ranges apply only when read back, and QSettings writes the file
// out when the object is destroyed.
void savePlayerSettings(const PlayerSettings& settings, const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(Section + "AutoRewindSeconds", settings.timing.autoRewindSeconds);
    file.setValue(Section + "StepSeconds", settings.timing.stepSeconds);
    file.setValue(Section + "SpeedPercent", settings.speedPercent);
    file.setValue(Section + "Volume", settings.volume);
    file.setValue(Section + "StayOnTop", settings.stayOnTop);
    file.setValue(Section + "WindowGeometry", settings.windowGeometry);
    file.setValue(Section + "GlobalKeys", settings.globalKeys);
}

} // namespace pv
