#pragma once
// The custom report's six turnaround-time formats: the jobs that pass the criteria and have a
// document, grouped by transcriptionist, dictator or job type, with the number of jobs, the
// dictated minutes and the average time from the end of the dictation day to the document's
// creation, per group (and per job in the detail formats) and overall.

namespace pv {

struct CustomReportContext;
struct CustomReportForm;

void WriteTurnaroundReport(const CustomReportContext& context, const CustomReportForm& form);

} // namespace pv
