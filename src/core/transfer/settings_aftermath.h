#pragma once
// What the Settings command does around the settings dialog: nothing while a transfer runs;
// afterwards the port and engine rules, and the local folders and lists of a wider job-type
// range.

#include <functional>

namespace pv {

struct ConnectionContext;

struct SettingsBefore {
    bool winInet = false;
    int highestJobType = 9;
};

// The settings dialog, whichever command opens it (the Settings command, the new-document
// dialog's Edit List buttons): while the progress window shows, that window is only brought to
// the front. Otherwise `showDialog` runs (the settings dialog, modal) between remembering the
// engine and the highest job type and applying what changed; it gives false when the program is
// ending (the data folder moved), and nothing more is done then. False when the program is
// ending.
bool runSettingsDialog(ConnectionContext& context, const std::function<bool()>& showDialog);

// The steps after the dialog closed, on the settings it left in memory.
void applySettingsAftermath(ConnectionContext& context, const SettingsBefore& before);

} // namespace pv
