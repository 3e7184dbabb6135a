#pragma once
// The two reports of selected job rows: the quick report of the local list (summary.txt) and
// the selection report of either list (report3.txt, also the status summary's detail report).

#include "core/reports/report_file.h"

namespace pv {

class JobList;

// Selected local rows in list order: name, status, size, both dates.
void WriteQuickReport(const JobList& localList, const ReportContext& context);

// Selected rows of `list` in list order, with the total minutes of dictation.
void WriteSelectionReport(const JobList& list, const ReportContext& context);

} // namespace pv
