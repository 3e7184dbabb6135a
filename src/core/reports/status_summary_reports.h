#pragma once
// The two reports of the status summary window: the summary of one tab (status_summary.txt)
// and the detail report of one group's server jobs (the selection report, report3.txt).

#include "core/reports/report_file.h"
#include "core/reports/summary_table.h"

namespace pv {

class JobList;
class StatusSummary;

// The detail report button needs a connection, so that the server list is current; tells the
// user and gives false without one.
bool DetailReportAllowed(bool connected, UserInterface& ui);

// Selects exactly the server rows of the table's selected group and writes their selection
// report. After the Status tab the server rows are deselected again; after the others the
// group stays selected in the server list.
void WriteGroupDetailReport(const SummaryTable& table, JobList& serverList,
                            const ReportContext& context);

// The tab's rows in their current order, then the record and minute totals.
void WriteStatusSummaryReport(const StatusSummary& summary, SummaryTab tab,
                              const ReportContext& context);

} // namespace pv
