/*
 * Runs the row loop the custom reports share, and keeps the busy state around a report.
 * ReportBusyScope sets the busy state when it is built and undoes it when it is destroyed, so any
 * return inside its scope restores the windows. collectReportRows walks the local list in order
 * and stops at the first row whose test reports a problem, or at Cancel.
 */
#include "core/reports/report_row_loop.h"

#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

ReportBusyScope::ReportBusyScope(UserInterface& ui) : m_ui(ui) {
    m_ui.showBusy();
    m_ui.setMainWindowEnabled(false);
    // Pending events run once here, so that showing the busy window and disabling the main window
    // take effect before the report starts its work.
    m_ui.processEvents();
}

ReportBusyScope::~ReportBusyScope() {
    m_ui.hideBusy();
    m_ui.setMainWindowEnabled(true);
}

ReportRows collectReportRows(const CustomReportContext& context, const ReportCriteria& criteria) {
    UserInterface& ui = context.report.ui;
    const JobList& list = context.localList;
    ReportRows result;
    for (int row = 0; row < list.count(); ++row) {
        const RowTest test = criteria.test(list, row);
        if (!test.problem.isEmpty()) {
            result.failedRow = row;
            result.failure = test.problem;
            break;
        }
        if (!test.passes)
            continue;
        ui.addBusyLine(QStringLiteral("Getting info for ") + list.caption(row));
        ui.processEvents();
        // The flag is read only after processEvents, because only that run of events lets a Cancel
        // click set it. The row just announced is then left out.
        if (context.busyCancel) {
            result.cancelled = true;
            break;
        }
        result.rows.push_back(row);
    }
    return result;
}

void showReportFailure(UserInterface& ui, const QString& jobName, const QString& reason) {
    ui.showMessage(ShortProductName,
                   QStringLiteral("The report was not written: it stopped at the job %1.\n\n%2")
                       .arg(jobName, reason),
                   MessageIcon::Warning);
}

} // namespace pv
