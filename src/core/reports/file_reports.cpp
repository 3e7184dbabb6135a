/*
 * Writes the quick report and the selection report through ReportFile. Each one first checks that
 * rows are selected, then opens the file and writes a header. It then writes one formatted line
 * for each selected row in list order, adds a total, and publishes the file. Nothing is written
 * when no row is selected or when the file cannot be opened; in the second case ReportFile has
 * already told the user.
 */
#include "core/reports/file_reports.h"

#include "core/jobs/display_format.h"
#include "core/jobs/job_name.h"
#include "core/reports/row_numbers.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

const QString ErrorTitleOfSelectionReport = QStringLiteral("Error2");

// Tells the user and gives false when no row of the list is selected.
bool hasSelection(const JobList& list, UserInterface& ui) {
    if (list.selectedCount() > 0)
        return true;
    ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                   MessageIcon::Information);
    return false;
}

// Position 21 is the last character of the transcriptionist code; the location and any
// remainder follow. The last four characters go whatever the extension's length.
QString medRecNoOf(const QString& fileName) {
    // For a 30-character name, this gives the characters from position 21 onward, less the last
    // four.
    return withoutLast(mid(fileName, 21), 4);
}

} // namespace

void WriteQuickReport(const JobList& localList, const ReportContext& context) {
    if (!hasSelection(localList, context.ui))
        return;
    ReportFile report(context, QStringLiteral("summary.txt"), ShortProductName);
    if (!report.open())
        return;
    report.writeLine();
    report.writeLine(QStringLiteral("FileName                   Status     Size(KB)  File Date     "
                                    "       Transcribe Date     "));
    report.writeLine(QString(89, u'-'));
    const std::vector<int> selected = localList.selectedRows();
    for (const int row : selected) {
        // In each conversion the precision cuts the text and the width pads it, so every field
        // keeps its column even when a value is longer than its field.
        report.writeFormatted(u"%-25.25s  %-10.10s %8.8s  %-19.19s  %-19.19s ",
                              localList.text(row, ColFileName), localList.text(row, ColStatus),
                              localList.text(row, ColSize), localList.text(row, ColDateModified),
                              localList.text(row, ColDateCreated));
    }
    report.writeLine();
    // The total is the number of selected rows, not a count of the lines actually printed.
    report.writeFormatted(u"Total Jobs:  %i  ", qint64(selected.size()));
    report.publish();
}

void WriteSelectionReport(const JobList& list, const ReportContext& context) {
    if (!hasSelection(list, context.ui))
        return;
    ReportFile report(context, QStringLiteral("report3.txt"), ErrorTitleOfSelectionReport);
    if (!report.open())
        return;
    report.writeLine();
    report.writeLine(QStringLiteral(
        "Job    Stat Med Rec No.   Type Dictator    Transcriber  Length   Date / Time"));
    report.writeLine(QString(85, u'-'));
    const std::vector<int> selected = list.selectedRows();
    double minutes = 0;
    const RowNumberReader numbers;
    for (const int row : selected) {
        const QString name = list.text(row, ColFileName);
        // The minutes come from the file name and the size column. The size is read in kilobytes
        // by RowNumberReader, and the sum is printed as a whole number below the rows.
        minutes += sizeMinutesByNameEnd(name, numbers.sizeKilobytes(list.text(row, ColSize)),
                                        context.settings);
        // From the type column, only the two characters that mid takes at 5 are printed.
        report.writeFormatted(u"%s %-1.1s %-15.15s %-2.2s  %-11.11s %-12.12s %-8.8s %-21.21s",
                              list.text(row, ColJob), list.text(row, ColStatus), medRecNoOf(name),
                              mid(list.text(row, ColType), 5, 2), list.text(row, ColDictator),
                              list.text(row, ColTranscriptionist), list.text(row, ColLength),
                              list.text(row, ColDateModified));
    }
    report.writeLine();
    report.writeLine();
    report.writeFormatted(u"Jobs:  %i     Total length:  %s min ", qint64(selected.size()),
                          formatWholeNumber(minutes));
    report.publish();
}

} // namespace pv
