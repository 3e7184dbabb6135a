#pragma once
// The job documents of a report's rows and what the word processor tells about them, read in one
// run for the whole report. Each document says whether it was read, whether the run as a whole
// left it unread (the word processor missing or failing: its counts are unknown), whether Cancel
// came first, or whether the document itself could not be read.

#include "core/documents/document_statistics.h"
#include "core/reports/report_row_loop.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace pv {

enum class DocumentRead {
    NoDocument, // the job has none
    Read,
    NotRead,   // the run left it unread: what it counted itself is known, the rest is not
    Cancelled, // Cancel came before it
    Failed,    // the document cannot be read; statistics.problem says why
};

struct JobDocument {
    QString path; // absolute; empty when the job has no document
    DocumentRead read = DocumentRead::NoDocument;
    DocumentStatistics statistics;
};

struct JobDocuments {
    QList<JobDocument> documents; // one per row asked for, in the same order
    QString runError;             // why the run left documents unread
};

// The first document of each row's job (FindJobFile with ".*").
JobDocuments readJobDocuments(const CustomReportContext& context, const std::vector<int>& rows,
                              StatisticsDepth depth);

// The rows that pass the form's criteria and, with a depth, what their documents tell, under
// the busy window. When a row cannot be tested the user is told and nothing comes back.
struct ReportSelection {
    ReportRows rows;
    JobDocuments documents;
};
std::optional<ReportSelection> selectReport(const CustomReportContext& context,
                                            const CustomReportForm& form,
                                            std::optional<StatisticsDepth> depth);

} // namespace pv
