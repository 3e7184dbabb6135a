/*
 * Writes the turnaround-time custom report. layoutOf picks the title, the grouping column and the
 * summary or detail form from the form's format, and the local list is sorted by that column so
 * that each group's rows are adjacent. The rows chosen by selectReport are then walked in that
 * order. For each row, the voice file's date and the document's creation time give the turnaround
 * seconds, which are summed with the dictated minutes per group and overall. A group's lines are
 * written when the key changes, and the grand total comes last. SortStateKeeper restores the
 * list's own sort however the function leaves.
 */
#include "core/reports/turnaround_report.h"

#include "core/jobs/display_format.h"
#include "core/jobs/job_list_commands.h"
#include "core/jobs/job_name.h"
#include "core/reports/custom_report_form.h"
#include "core/reports/custom_report_texts.h"
#include "core/reports/report_documents.h"
#include "core/reports/report_row_loop.h"
#include "core/reports/row_numbers.h"
#include "core/reports/turnaround_time.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

#include <QFileInfo>

namespace pv {

namespace {

enum class Grouping { Transcriptionist, Dictator, JobType };

struct TurnaroundLayout {
    QString title;
    Grouping grouping;
    bool detail;
};

TurnaroundLayout layoutOf(CustomReportFormat format) {
    switch (format) {
    case CustomReportFormat::TranscriptionistSummary:
        return {QStringLiteral("Turn Around Time by Transcriptionist Summary Report"),
                Grouping::Transcriptionist, false};
    case CustomReportFormat::TranscriptionistDetail:
        return {QStringLiteral("Turn Around Time by Transcriptionist Detail Report"),
                Grouping::Transcriptionist, true};
    case CustomReportFormat::DictatorSummary:
        return {QStringLiteral("Turn Around Time by Dictator Summary Report"), Grouping::Dictator,
                false};
    case CustomReportFormat::DictatorDetail:
        return {QStringLiteral("Turn Around Time by Dictator Detail Report"), Grouping::Dictator,
                true};
    case CustomReportFormat::JobTypeSummary:
        return {QStringLiteral("Turn Around Time by Job Type Summary Report"), Grouping::JobType,
                false};
    case CustomReportFormat::Standard:
    case CustomReportFormat::JobTypeDetail:
        break;
    }
    // Standard has no turnaround layout of its own, so it gets the job-type detail layout, as does
    // any value the switch lets through.
    return {QStringLiteral("Turn Around Time by Job Type Detail Report"), Grouping::JobType, true};
}

int groupColumn(Grouping grouping) {
    switch (grouping) {
    case Grouping::Transcriptionist:
        return ColTranscriptionist;
    case Grouping::Dictator:
        return ColDictator;
    case Grouping::JobType:
        break;
    }
    return ColType;
}

// The code shown beside a person's name: the transcriptionist's or dictator's from the name.
QString userCode(Grouping grouping, const QString& fileName) {
    switch (grouping) {
    case Grouping::Transcriptionist:
        // Both codes are five characters cut from the job name at fixed positions; the job-type
        // grouping has no code.
        return mid(fileName, 17, 5);
    case Grouping::Dictator:
        return mid(fileName, 12, 5);
    case Grouping::JobType:
        break;
    }
    return {};
}

struct Sums {
    int jobs = 0;
    double minutes = 0;
    qint64 seconds = 0; // turnaround

    void add(double rowMinutes, qint64 rowSeconds) {
        ++jobs;
        minutes += rowMinutes;
        seconds += rowSeconds;
    }
    // The average turnaround in whole minutes, cut toward zero.
    QString average() const {
        // The seconds are divided in integer arithmetic before the conversion: 3 jobs with 10000
        // seconds give 10000 / 180 = 55 minutes, and no jobs give 0.
        return FormatMinutesHHMM(jobs > 0 ? double(seconds / (qint64(jobs) * 60)) : 0.0);
    }
};

struct Group {
    QString key;
    QString userCode;
    Sums sums;
};

// The local list is sorted by the report's column while the report runs and goes back to its
// column and direction on every way out.
class SortStateKeeper {
public:
    explicit SortStateKeeper(JobList& list)
        : m_list(list), m_column(list.sortColumn()), m_ascending(list.sortAscending()) {}
    ~SortStateKeeper() {
        // A negative column means the list had no sort to go back to, so it keeps the report's
        // order.
        if (m_column >= 0)
            SortList(m_list, m_ascending, m_column);
    }
    SortStateKeeper(const SortStateKeeper&) = delete;
    SortStateKeeper& operator=(const SortStateKeeper&) = delete;

private:
    JobList& m_list;
    int m_column;
    bool m_ascending;
};

void WriteSummaryHeading(ReportFile& report, const CustomReportForm& form) {
    if (form.from)
        report.WriteCenteredLine(
            reportLine(u"Beginning: %10s", formatShortDate(form.from->date())));
    if (form.to)
        report.WriteCenteredLine(reportLine(u"Ending:    %10s", formatShortDate(form.to->date())));
    report.writeLine();
    report.writeLine(QStringLiteral("User ID  Transcriptionist                      No. of       "
                                    "     Length            TAT Avg"));
    report.writeLine(QStringLiteral("                                               Files        "
                                    "      (Min)            (hh:mm)"));
    report.writeLine(QString(ReportWidth, u'-'));
}

void WriteDetailHeading(ReportFile& report, const CustomReportForm& form) {
    if (form.from)
        report.writeLine(beginningLine(35, form.from->date()));
    if (form.to)
        report.writeLine(endingLine(35, form.to->date()));
    report.writeLine();
    report.writeLine(QStringLiteral("Job    Stat Type Dictator      Transcr       Med Rec No.      "
                                    "      Length        TAT Avg"));
    report.writeLine(QString(ReportWidth, u'-'));
}

void writeGroupLines(ReportFile& report, const TurnaroundLayout& layout, const Group& group) {
    const QString minutes = formatThousands(group.sums.minutes, 2);
    // In the detail formats, each group's job lines end with a rule of eight dashes, 81 blanks in.
    const QString closing = QString(81, u' ') + QStringLiteral("--------");
    if (!layout.detail) {
        if (layout.grouping == Grouping::JobType)
            report.writeFormatted(u"%-6.6s                                         %6i        "
                                  u"%10s    %15s",
                                  group.key, group.sums.jobs, minutes, group.sums.average());
        else
            report.writeFormatted(u"%-5.5s    %-25.25s             %6i        %10s    %15s",
                                  group.userCode, group.key, group.sums.jobs, minutes,
                                  group.sums.average());
        // The summary formats give one line per group with no spacing; the job-type layout shows
        // only the key, the others the user code and the name.
        return;
    }
    report.writeLine(closing);
    if (layout.grouping == Grouping::JobType)
        report.writeFormatted(
            u"  Job Type:  %-6.6s          Jobs: %-6i    %10s min         TAT Avg: %12s", group.key,
            group.sums.jobs, minutes, group.sums.average());
    else
        report.writeFormatted(u"  User: %-5.5s %-20.20s Jobs: %-6i %10s min      TAT Avg: %12s",
                              group.userCode, group.key, group.sums.jobs, minutes,
                              group.sums.average());
    // Two blank lines separate one group's footer from the next group's job lines.
    report.writeLine();
    report.writeLine();
}

void writeJobLine(ReportFile& report, const JobList& list, int row, qint64 seconds) {
    // Only the type's number is shown, and the turnaround is cut to whole minutes before
    // formatting, so 179 seconds count as 2 minutes.
    report.writeFormatted(
        u"%s %-1.1s   %-2.2s  %-12.12s  %-12.12s  %-18.18s   %8.8s    %11s", list.text(row, ColJob),
        list.caption(row), mid(list.text(row, ColType), 5, 2), list.text(row, ColDictator),
        list.text(row, ColTranscriptionist), list.text(row, ColMedRecNo).trimmed(),
        list.text(row, ColLength), FormatMinutesHHMM(double(seconds / 60)));
}

// Why a counted row's document gives no creation time; empty when it gives one.
QString creationProblem(const JobDocument& document) {
    // A document that failed to read or was never read has no statistics to check, so the reason
    // recorded by the read is given instead.
    if (document.read == DocumentRead::Failed || document.read == DocumentRead::NotRead)
        return document.statistics.problem;
    if (!document.statistics.created)
        return QStringLiteral("Its document %1 holds no creation date.")
            .arg(QFileInfo(document.path).fileName());
    return {};
}

} // namespace

void WriteTurnaroundReport(const CustomReportContext& context, const CustomReportForm& form) {
    const ReportContext& reportContext = context.report;
    JobList& list = context.localList;
    const TurnaroundLayout layout = layoutOf(form.format);
    ReportFile report(reportContext, CustomReportFileName, CustomReportErrorTitle);
    if (!report.open())
        return;
    // It is created before the report's own sort, so the destructor restores the user's column and
    // direction even on the early returns below.
    const SortStateKeeper sortState(list);
    // An ascending sort on the grouping column keeps equal keys together, and the group break
    // below relies on that.
    SortList(list, true, groupColumn(layout.grouping));
    report.writeLine();
    report.WriteCenteredLine(layout.title);
    if (layout.detail)
        WriteDetailHeading(report, form);
    else
        WriteSummaryHeading(report, form);

    const std::optional<ReportSelection> selection =
        selectReport(context, form, StatisticsDepth::Text);
    // Without a selection the function returns and the opened report is not published.
    if (!selection)
        return;
    const ReportRows& rows = selection->rows;
    const JobDocuments& documents = selection->documents;

    Group group;
    Sums total;
    const RowNumberReader numbers;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const int row = rows.rows[i];
        const QString name = list.caption(row);
        // The documents come in the same order as the selected rows, so index i belongs to row i.
        const JobDocument& document = documents.documents[qsizetype(i)];
        // A row without a document is left out of every count; a cancelled read ends the walk, but
        // the sums so far are still written and published.
        if (document.read == DocumentRead::NoDocument)
            continue;
        if (document.read == DocumentRead::Cancelled)
            break;
        QString problem;
        const std::optional<QDateTime> fileDate = readDateModified(list, row, &problem);
        // The document's creation time is checked only when the file date was read; otherwise the
        // problem from reading the date stands.
        if (fileDate)
            problem = creationProblem(document);
        if (!problem.isEmpty()) {
            showReportFailure(reportContext.ui, name, problem);
            // One unusable row stops the whole report after showing why, and nothing is published.
            return;
        }
        const QString key = list.text(row, groupColumn(layout.grouping));
        // Because the rows arrive grouped, a new key closes the previous group; the jobs test
        // keeps the first row from writing an empty group.
        if (key != group.key && group.sums.jobs > 0) {
            writeGroupLines(report, layout, group);
            // Only the sums are reset; the key and the user code are overwritten just below for
            // the new row.
            group.sums = {};
        }
        const double minutes =
            rowDictationMinutes(numbers, name, list.text(row, ColSize), reportContext.settings);
        const qint64 seconds =
            turnaroundSeconds(turnaroundStart(name, *fileDate), *document.statistics.created);
        if (layout.detail)
            writeJobLine(report, list, row, seconds);
        group.key = key;
        group.userCode = userCode(layout.grouping, name);
        group.sums.add(minutes, seconds);
        total.add(minutes, seconds);
    }
    // The loop writes a group only when the next one starts, so the last group is written here.
    if (group.sums.jobs > 0)
        writeGroupLines(report, layout, group);
    // With no counted job there is no totals line, but the headings are still published.
    if (total.jobs > 0) {
        report.writeLine();
        // The total length has no decimals, while the group lengths have two.
        report.writeFormatted(
            u"Total Jobs:  %i       Total Length:  %s min       Avg TAT (hh:mm):  %s ", total.jobs,
            formatThousands(total.minutes, 0), total.average());
    }
    report.publish();
}

} // namespace pv
