#pragma once
// The row loop the custom reports share: the local list's rows in its order, each tested
// against the criteria; a row that passes is announced in the busy window, pending messages
// run, and Cancel there ends the loop before that row. The busy window shows and the main
// window is disabled for the whole report, and both come back on every way out.

#include "core/reports/report_criteria.h"
#include "core/reports/report_file.h"

#include <QString>
#include <vector>

namespace pv {

class JobList;
class UserInterface;
class WordProcessor;

// What a custom report works with.
struct CustomReportContext {
    ReportContext report;
    JobList& localList;
    bool& busyCancel;
    WordProcessor& wordProcessor;
};

class ReportBusyScope {
public:
    explicit ReportBusyScope(UserInterface& ui);
    ~ReportBusyScope();
    ReportBusyScope(const ReportBusyScope&) = delete;
    ReportBusyScope& operator=(const ReportBusyScope&) = delete;

private:
    UserInterface& m_ui;
};

struct ReportRows {
    std::vector<int> rows; // the rows that passed, in list order
    bool cancelled = false;
    int failedRow = -1; // a row that could not be tested ends the loop
    QString failure;    // why
};

ReportRows collectReportRows(const CustomReportContext& context, const ReportCriteria& criteria);

// The one warning that ends a report early; the earlier report stays as it was.
void showReportFailure(UserInterface& ui, const QString& jobName, const QString& reason);

} // namespace pv
