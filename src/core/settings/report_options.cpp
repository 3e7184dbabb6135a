/*
 * Loads and saves the WordStats and IncSpaces flags of the Startup section, and uses
 * ReportOptions' member defaults (both false) as the fallback for each read.
 */
#include "core/settings/report_options.h"

#include "core/settings/ini_file.h"
#include "core/settings/profile_value.h"
#include "core/settings/setting_keys.h"

namespace pv {

namespace {

const QString wordStatsKey = QStringLiteral("WordStats");
const QString incSpacesKey = QStringLiteral("IncSpaces");

} // namespace

ReportOptions loadReportOptions(const QString& iniPath) {
    const IniFile ini(iniPath);
    const ReportOptions defaults;
    return ReportOptions{ini.readBool(startupSection(), wordStatsKey, defaults.WordStats),
                         ini.readBool(startupSection(), incSpacesKey, defaults.IncSpaces)};
}

bool saveReportOptions(const QString& iniPath, const ReportOptions& options) {
    // Both flags are written in one writeStrings call, each spelled "1" or "0".
    return IniFile(iniPath).writeStrings(startupSection(),
                                         {{wordStatsKey, profileBool(options.WordStats)},
                                          {incSpacesKey, profileBool(options.IncSpaces)}});
}

} // namespace pv
