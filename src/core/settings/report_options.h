#pragma once
// The report options kept in ftp.ini (section Startup).

#include <QString>

namespace pv {

struct ReportOptions {
    bool WordStats = false;
    bool IncSpaces = false;
};

ReportOptions loadReportOptions(const QString& iniPath);
bool saveReportOptions(const QString& iniPath, const ReportOptions& options);

} // namespace pv
