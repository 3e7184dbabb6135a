/*
 * Finds each row's job document, then has the word processor read the documents in a single run.
 * The documents are paired with the rows in row order. selectReport combines this with
 * collectReportRows inside a ReportBusyScope. judge classifies each result by comparing the
 * document's own problem with the run's error.
 */
#include "core/reports/report_documents.h"

#include "core/documents/word_processor.h"
#include "core/jobs/local_store.h"
#include "core/ui/job_list.h"

#include <QDir>

namespace pv {

namespace {

// If a document's problem equals the run's error, the run itself left the document unread. Any
// other problem belongs to the document, and no problem means it was read.
DocumentRead judge(const DocumentStatistics& statistics, const StatisticsRun& run) {
    if (statistics.problem.isEmpty())
        return DocumentRead::Read;
    if (run.error.isEmpty() || statistics.problem != run.error)
        return DocumentRead::Failed;
    return run.cancelled ? DocumentRead::Cancelled : DocumentRead::NotRead;
}

} // namespace

JobDocuments readJobDocuments(const CustomReportContext& context, const std::vector<int>& rows,
                              StatisticsDepth depth) {
    const ReportContext& report = context.report;
    JobDocuments result;
    QStringList paths;
    for (const int row : rows) {
        JobDocument document;
        const QString found = FindJobFile(report.dataFolder, report.settings,
                                          context.localList.caption(row), QStringLiteral(".*"));
        if (!found.isEmpty()) {
            // FindJobFile gives a name relative to the data folder; it is joined here into an
            // absolute path.
            document.path = QDir(report.dataFolder).filePath(found);
            paths.append(document.path);
        }
        result.documents.append(document);
    }
    // When no row has a document, the word processor is never started and runError stays empty.
    if (paths.isEmpty())
        return result;
    // A Cancel during the row loop has ended it already; the rows it gave are still reported
    // with their counts, and a second Cancel stops the reading.
    context.busyCancel = false;
    // The run returns results only for the paths it was given, in order. That is why the pairing
    // below skips rows without a document.
    const StatisticsRun run =
        context.wordProcessor.readStatistics(paths, depth, {&report.ui, &context.busyCancel});
    result.runError = run.error;
    qsizetype next = 0;
    for (JobDocument& document : result.documents) {
        if (document.path.isEmpty())
            continue;
        if (next < run.documents.size()) {
            document.statistics = run.documents[next++];
            document.read = judge(document.statistics, run);
        } else {
            document.statistics.problem = QStringLiteral("The word processor did not read it.");
            document.read = DocumentRead::Failed;
        }
    }
    return result;
}

std::optional<ReportSelection> selectReport(const CustomReportContext& context,
                                            const CustomReportForm& form,
                                            std::optional<StatisticsDepth> depth) {
    ReportSelection selection;
    {
        // The busy scope closes at the brace, before any failure message is shown.
        ReportBusyScope busy(context.report.ui);
        selection.rows = collectReportRows(context, ReportCriteria(form));
        if (selection.rows.failure.isEmpty() && depth)
            selection.documents = readJobDocuments(context, selection.rows.rows, *depth);
    }
    // The failed row's caption names the job in the message, and the caller receives nothing.
    if (!selection.rows.failure.isEmpty()) {
        showReportFailure(context.report.ui, context.localList.caption(selection.rows.failedRow),
                          selection.rows.failure);
        return std::nullopt;
    }
    return selection;
}

} // namespace pv
