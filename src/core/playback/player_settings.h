#pragma once
// The player's own settings, kept in "parlevox-player.ini" in the user's configuration folder
// (Corvantek/): pause rewind and wind step, speed, volume, stay on top, the window's place, the
// global keys.
// Values outside their range are brought into it when read.

#include "core/playback/transport_control.h"

#include <QByteArray>
#include <QString>

namespace pv {

struct PlayerSettings {
    TransportTiming timing;
    int speedPercent = 100;
    int volume = 100;
    bool stayOnTop = false;
    QByteArray windowGeometry; // as the window saved it; empty: its default place
    // The keys while other windows have the focus, e.g. "Stop=Ctrl+F4"; empty: F4, F7, F8, F9.
    QString globalKeys;
};

// Where the settings are kept: the configuration folder's Corvantek/parlevox-player.ini.
QString playerSettingsPath();

PlayerSettings loadPlayerSettings(const QString& path = playerSettingsPath());
void savePlayerSettings(const PlayerSettings& settings, const QString& path = playerSettingsPath());

} // namespace pv
