/*
 * Writes the reports behind the status summary: a detail report of one group and a text report of
 * one tab. WriteGroupDetailReport turns the selected group row back into a selection of the server
 * rows with the same text in the grouped column, then passes that selection to
 * WriteSelectionReport. DetailReportAllowed warns and refuses when there is no connection.
 * WriteStatusSummaryReport writes the tab's rows in fixed columns, followed by the record and
 * minute totals taken from the panels.
 */
#include "core/reports/status_summary_reports.h"

#include "core/reports/file_reports.h"
#include "core/reports/status_summary.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

namespace pv {

namespace {

// The server column a tab groups by, and which column of the tab's row holds its text.
struct GroupColumns {
    int serverColumn;
    // 1 for the tabs whose caption is a code with the group text in the name column, and 0 where
    // the caption itself is the text.
    int tableColumn;
};

GroupColumns groupColumns(SummaryTab tab) {
    switch (tab) {
    case SummaryTab::Status:
        return {ColStatus, 1};
    case SummaryTab::JobType:
        return {ColType, 0};
    case SummaryTab::Dictator:
        return {ColDictator, 1};
    case SummaryTab::Transcriptionist:
        return {ColTranscriptionist, 1};
    case SummaryTab::Location:
        return {ColLocation, 0};
    }
    // Reached only for a tab value outside the enum; it falls back to the status columns.
    return {ColStatus, 1};
}

QString summaryHeading(SummaryTab tab) {
    switch (tab) {
    case SummaryTab::Status:
        return QStringLiteral("Flag       Status           Number of Jobs     Minutes  Percentage");
    case SummaryTab::JobType:
        return QStringLiteral("Job Type          Number of Jobs          Minutes       Percentage");
    case SummaryTab::Dictator:
        return QStringLiteral("User ID    Dictator         Number of Jobs     Minutes  Percentage");
    case SummaryTab::Transcriptionist:
        return QStringLiteral("User ID    Transcriptionist Number of Jobs     Minutes  Percentage");
    case SummaryTab::Location:
        return QStringLiteral("Location          Number of Jobs          Minutes       Percentage");
    }
    return {};
}

} // namespace

bool DetailReportAllowed(bool connected, UserInterface& ui) {
    if (connected)
        return true;
    ui.showMessage(ShortProductName,
                   QStringLiteral("You must be connected to the FTP site in order to create the "
                                  "detail report."),
                   MessageIcon::Warning);
    return false;
}

void WriteGroupDetailReport(const SummaryTable& table, JobList& serverList,
                            const ReportContext& context) {
    // A negative row means no group row is selected.
    const int selected = table.selectedRow();
    if (selected < 0) {
        context.ui.showMessage(ShortProductName, QStringLiteral("No jobs have been selected."),
                               MessageIcon::Information);
        return;
    }
    const GroupColumns columns = groupColumns(table.tab());
    const QString group = table.text(selected, columns.tableColumn);
    // Clears the earlier selection so that only this group's rows are reported.
    serverList.setAllSelected(false);
    for (int row = 0; row < serverList.count(); ++row)
        if (serverList.text(row, columns.serverColumn) == group)
            serverList.setSelected(row, true);
    WriteSelectionReport(serverList, context);
    // Only the status tab clears the selection afterwards; the other tabs leave the group selected
    // in the server list.
    if (table.tab() == SummaryTab::Status)
        serverList.setAllSelected(false);
}

void WriteStatusSummaryReport(const StatusSummary& summary, SummaryTab tab,
                              const ReportContext& context) {
    ReportFile report(context, QStringLiteral("status_summary.txt"), QStringLiteral("Error2"));
    if (!report.open())
        return;
    const SummaryTable& table = summary.table(tab);
    report.writeLine();
    report.writeLine(summaryHeading(tab));
    // Both row layouts fill 66 characters: 10+18+12+11+11 plus four blanks, or 19+12+16+16 plus
    // three.
    report.writeLine(QString(66, u'-'));
    for (int row = 0; row < table.count(); ++row) {
        // Tabs with a name column print caption, name and three figures; the others print four
        // columns.
        if (table.hasNameColumn())
            report.writeFormatted(u"%-10.10s %-18.18s %12.12s %11.11s %11.11s", table.text(row, 0),
                                  table.text(row, 1), table.text(row, 2), table.text(row, 3),
                                  table.text(row, 4));
        else
            report.writeFormatted(u"%-19.19s %12.12s %16.16s %16.16s", table.text(row, 0),
                                  table.text(row, 1), table.text(row, 2), table.text(row, 3));
    }
    report.writeLine();
    report.writeLine();
    // Panels 0 and 2 are the records and minutes totals, and the size panel is left out. A missing
    // panel gives an empty text.
    report.writeFormatted(u"%s    %s", summary.panels().value(0), summary.panels().value(2));
    report.publish();
}

} // namespace pv
