#pragma once
// The custom report's "Standard" format: the jobs that pass the criteria with their report type,
// patient and length, or with the page, paragraph, line, word and character counts of their
// documents, and the totals.

namespace pv {

struct CustomReportContext;
struct CustomReportForm;

void WriteStandardReport(const CustomReportContext& context, const CustomReportForm& form);

} // namespace pv
