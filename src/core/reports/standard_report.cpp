/*
 * Writes the custom report's Standard format: a heading, one line per selected row, the totals and
 * a closing line with the job count and length. WriteStandardReport opens the file and writes the
 * heading. It then takes the rows from selectReport, and for the statistics layout also the
 * documents that were read. It returns without publishing when the selection gives nothing or a
 * document read fails. countsOf fills each row's five counts and notes in one MissingCounts which
 * kinds were unknown. showMissingCounts tells the user about these only after the file is
 * published.
 */
#include "core/reports/standard_report.h"

#include "core/documents/word_processor_texts.h"
#include "core/jobs/display_format.h"
#include "core/reports/custom_report_texts.h"
#include "core/reports/report_documents.h"
#include "core/reports/report_row_loop.h"
#include "core/reports/row_numbers.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <array>

namespace pv {

namespace {

// The statistics layout is wider than ReportWidth. Its heading is placed by fixed blanks instead
// of being centred, and its rules span this width.
constexpr int StatisticsWidth = 116;

// CountKinds sizes every per-kind array. The order of the kinds matches the Pgs, Paras, Lines,
// Words and Chars columns and the names in CountNames.
enum Count { Pages, Paragraphs, Lines, Words, Characters, CountKinds };
using Counts = std::array<qint64, CountKinds>;

const std::array<QString, CountKinds> CountNames = {
    QStringLiteral("pages"), QStringLiteral("paragraphs"), QStringLiteral("lines"),
    QStringLiteral("words"), QStringLiteral("characters")};

// The counts the word processor could not give, over the whole report.
struct MissingCounts {
    // Set for a kind once any job lacks it, so the message names each kind once however many jobs
    // miss it.
    std::array<bool, CountKinds> kinds{};
    // Jobs with at least one unknown count; each job is counted once.
    int jobs = 0;
    // The first reason met; later jobs do not replace it.
    QString reason;
};

void writeStatisticsHeading(ReportFile& report, const CustomReportForm& form) {
    report.writeLine();
    report.writeLine(QString(51, u' ') + QStringLiteral("Custom Report"));
    if (form.from)
        report.writeLine(beginningLine(47, form.from->date()));
    if (form.to)
        report.writeLine(endingLine(47, form.to->date()));
    report.writeLine();
    report.writeLine(QStringLiteral("File Name            Report Type      Patient Name       Pgs  "
                                    "Paras  Lines    Words    Chars  File Date    "));
    report.writeLine(QString(StatisticsWidth, u'-'));
}

void writePlainHeading(ReportFile& report, const CustomReportForm& form) {
    report.writeLine();
    report.WriteCenteredLine(QStringLiteral("Custom Report"));
    if (form.from)
        report.writeLine(beginningLine(34, form.from->date()));
    if (form.to)
        report.writeLine(endingLine(34, form.to->date()));
    report.writeLine();
    report.writeLine(QStringLiteral(
        "File Name            Report Type      Patient Name     Len(min)  File Date    "));
    report.writeLine(QString(ReportWidth, u'-'));
}

// Only the last name is trimmed. "Smith " and "Ann" give "Smith, Ann", while an empty last name
// gives just "Ann" with no leading comma.
QString patientName(const JobList& list, int row) {
    const QString last = list.text(row, ColLastName).trimmed();
    const QString separator = last.isEmpty() ? QString() : QStringLiteral(", ");
    return last + separator + list.text(row, ColPatientFirstName);
}

// Unknown counts print 0 and are noted for the message after the report.
Counts countsOf(const JobDocument& document, bool withSpaces, MissingCounts& missing,
                const QString& runError) {
    Counts counts{};
    // A row without a document prints zeros and is not counted as missing.
    if (document.read == DocumentRead::NoDocument)
        return counts;
    const DocumentStatistics& statistics = document.statistics;
    // The character column takes the figure with spaces only when the form asks for it.
    const std::array<std::optional<int>, CountKinds> known = {
        statistics.pages, statistics.paragraphs, statistics.lines, statistics.words,
        withSpaces ? statistics.charactersWithSpaces : statistics.characters};
    bool anyMissing = false;
    for (int kind = 0; kind < CountKinds; ++kind) {
        counts[size_t(kind)] = known[size_t(kind)].value_or(0);
        if (!known[size_t(kind)]) {
            missing.kinds[size_t(kind)] = true;
            anyMissing = true;
        }
    }
    if (anyMissing) {
        ++missing.jobs;
        if (missing.reason.isEmpty())
            missing.reason = runError.isEmpty() ? statistics.problem : runError;
    }
    return counts;
}

// One name stays as it is, and no names give an empty text. ["pages", "lines", "words"] gives
// "pages, lines and words": the first two are joined by ", " and the last is added after " and ".
QString joinedNames(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

void showMissingCounts(UserInterface& ui, const MissingCounts& missing) {
    // Nothing to tell when every document gave all its counts.
    if (missing.jobs == 0)
        return;
    QStringList names;
    for (int kind = 0; kind < CountKinds; ++kind)
        if (missing.kinds[size_t(kind)])
            names.append(CountNames[size_t(kind)]);
    const QString jobs =
        missing.jobs == 1 ? QStringLiteral("1 job") : QStringLiteral("%1 jobs").arg(missing.jobs);
    // When the word processor is missing, the reason names its package already.
    const QString package = missing.reason.contains(WordProcessorPackage)
                                ? QString()
                                : QStringLiteral(" (Debian package %1)").arg(WordProcessorPackage);
    ui.showMessage(ShortProductName,
                   QStringLiteral("The report shows 0 for the %1 of %2: they could not be read.\n\n"
                                  "%3\n\n%4%5 fills them in.")
                       .arg(joinedNames(names), jobs, missing.reason, WordProcessorName, package),
                   MessageIcon::Information);
}

} // namespace

void WriteStandardReport(const CustomReportContext& context, const CustomReportForm& form) {
    const ReportContext& reportContext = context.report;
    const JobList& list = context.localList;
    ReportFile report(reportContext, CustomReportFileName, CustomReportErrorTitle);
    if (!report.open())
        return;
    if (form.wordStats)
        writeStatisticsHeading(report, form);
    else
        writePlainHeading(report, form);

    // Statistics are asked for at Layout depth only for the statistics layout. An empty result
    // ends the report with the heading unpublished.
    const std::optional<ReportSelection> selection = selectReport(
        context, form, form.wordStats ? std::optional(StatisticsDepth::Layout) : std::nullopt);
    if (!selection)
        return;
    const ReportRows& rows = selection->rows;
    const JobDocuments& documents = selection->documents;

    int jobs = 0;
    double minutes = 0;
    Counts totals{};
    MissingCounts missing;
    const RowNumberReader numbers;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const int row = rows.rows[i];
        const QString name = list.caption(row);
        Counts counts{};
        if (form.wordStats) {
            // Documents are indexed by position in rows.rows, not by list row, so both are walked
            // with the same i.
            const JobDocument& document = documents.documents[qsizetype(i)];
            // A cancel during reading stops at this row, but the totals of the earlier rows are
            // still written and the report is published.
            if (document.read == DocumentRead::Cancelled)
                break;
            // A failed read abandons the whole report: the warning names the job, and the file is
            // never published.
            if (document.read == DocumentRead::Failed) {
                showReportFailure(reportContext.ui, name, document.statistics.problem);
                return;
            }
            counts = countsOf(document, form.incSpaces, missing, documents.runError);
        }
        // Only rows that are written count, so rows after a cancel stay out of every total.
        ++jobs;
        // The caption serves as the file name whose extension picks the rate. The minutes come
        // from the size column, not the length column, in both layouts.
        minutes +=
            rowDictationMinutes(numbers, name, list.text(row, ColSize), reportContext.settings);
        if (form.wordStats) {
            for (int kind = 0; kind < CountKinds; ++kind)
                totals[size_t(kind)] += counts[size_t(kind)];
            // The texts are cut to the widths of the heading's columns; %ld takes the qint64
            // counts.
            report.writeFormatted(u"%-20.20s %-16.16s %-18.18s %3ld %6ld %6ld %8ld %8ld  %s", name,
                                  list.text(row, ColReportType), patientName(list, row),
                                  counts[Pages], counts[Paragraphs], counts[Lines], counts[Words],
                                  counts[Characters], list.text(row, ColDateModified));
        } else {
            // The length text loses its last three characters (its unit) and is then cut to six
            // characters.
            report.writeFormatted(u"%-20.20s %-16.16s %-18.18s %6.6s  %s", name,
                                  list.text(row, ColReportType), patientName(list, row),
                                  withoutLast(list.text(row, ColLength), 3),
                                  list.text(row, ColDateModified));
        }
    }
    if (form.wordStats) {
        report.writeLine(QString(StatisticsWidth, u'-'));
        // The blank fields take 26+7+10+10 characters plus three spaces, which is 56, the same as
        // the rows' 20+16+18 plus two. The totals therefore fall under the row figures.
        report.writeFormatted(u"%-26.26s %-7.7s %-10.10s %-10.10s %3ld %6ld %6ld %8ld %8ld  %s",
                              "Totals: ", " ", " ", " ", totals[Pages], totals[Paragraphs],
                              totals[Lines], totals[Words], totals[Characters], " ");
    }
    report.writeLine();
    // Total Length is the sum of the size-based minutes of the written rows.
    report.writeFormatted(u"Total Jobs:  %i       Total Length:  %s min", jobs,
                          formatThousands(minutes, 0));
    // The missing-counts message comes only after a successful publish, so it never follows a
    // report that was not written.
    if (report.publish())
        showMissingCounts(reportContext.ui, missing);
}

} // namespace pv
