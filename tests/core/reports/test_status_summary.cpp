// The status summary: groups, minutes and shares of the server list on five tabs, their sort
// states, the summary report of each tab byte for byte, and the detail report of a group.

#include "core/jobs/job_name.h"
#include "core/reports/status_summary.h"
#include "core/reports/status_summary_reports.h"
#include "report_rows.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;
using namespace pv::test;

namespace {

// One server job as plain values. firstTwo is both the start of the file name and the source of
// the status text, and minutes is text so that a row can carry a length that is no number.
struct Job {
    QString firstTwo;
    QString dictatorCode, dictator, transcriptionistCode, transcriptionist, location, type;
    int kilobytes;
    QString minutes;
};

// Builds a server row. The file name comes from jobFileName with the job number, both codes and
// the location, and characters 2 to 9 of that name fill the third column.
JobRow jobRow(const Job& job, int number) {
    // An empty location still needs a part in the file name, so XX stands there, while the
    // location column keeps the empty text.
    const QString location = job.location.isEmpty() ? QStringLiteral("XX") : job.location;
    const QString name =
        jobFileName(job.firstTwo, number, job.dictatorCode, job.transcriptionistCode, location);
    // Every row gets the same timestamp text, so reports compared byte for byte do not depend on
    // the clock.
    return serverRow({name, StatusText(job.firstTwo), name.mid(2, 8), job.type, job.dictator,
                      job.transcriptionist, job.location, QString::number(job.kilobytes) + "KB",
                      job.minutes + "min", "7/24/2026 3:04:05 PM"});
}

// Two STAT jobs (N~ and S) and a new one; two dictator codes under one name; an empty
// location; 14.78 + 18.46 of 41.55 minutes in the Stat group.
std::vector<JobRow> sampleJobs() {
    // Job numbers run from 1 to 4 in this order, and the detail tests name jobs by these numbers.
    // Sizes add up to 900 + 1200 + 500 + 300 = 2,900KB.
    const QList<Job> jobs = {
        {"N~", "10021", "Dr. Elin Farrow", "00000", "00000", "07", "type2", 900, "14.78"},
        {"S_", "10022", "Dr. Tomas Quill", "00000", "00000", "03", "type10", 1200, "18.46"},
        {"N_", "10021", "Dr. Elin Farrow", "00451", "Dana Keyworth", "07", "type2", 500, "8.31"},
        {"D~", "10099", "Dr. Elin Farrow", "00451", "Dana Keyworth", "", "type10", 300, "0.00"},
    };
    std::vector<JobRow> rows;
    for (int i = 0; i < jobs.size(); ++i)
        rows.push_back(jobRow(jobs[i], i + 1));
    return rows;
}

// Reads one column of a summary table from top to bottom as it stands, so results follow the
// table's current sort.
QStringList column(const SummaryTable& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.count(); ++row)
        texts << table.text(row, column);
    return texts;
}

// Row captions of a job list, in order, used to check that a rebuild leaves the server list's
// order unchanged.
QStringList captions(const JobList& list) {
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.caption(row);
    return names;
}

// Counts the resets of one summary table.
struct ResetCounter : SummaryTableObserver {
    int resets = 0;
    void summaryRowsReset() override { ++resets; }
};

// Counts every kind of notification a job list can send, so any change to the server list shows as
// a non-zero count.
struct ListWatcher : JobListObserver {
    int notifications = 0;
    void jobListReset() override { ++notifications; }
    void jobRowsInserted(int, int) override { ++notifications; }
    void jobRowsRemoved(int, int) override { ++notifications; }
    void jobRowChanged(int) override { ++notifications; }
    void jobSelectionChanged() override { ++notifications; }
    void jobHeaderChanged() override { ++notifications; }
};

// Arrays of SummaryTabCount entries are indexed by size_t(tab), so each of these values must stay
// below SummaryTabCount.
const QList<SummaryTab> AllTabs = {SummaryTab::Status, SummaryTab::JobType, SummaryTab::Dictator,
                                   SummaryTab::Transcriptionist, SummaryTab::Location};

} // namespace

// Each test builds a server JobList, rebuilds a StatusSummary from it, and then reads tables,
// panels, or the report file and messages that a ReportRig records.
class TestStatusSummary : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends standard paths to test locations, so nothing is written to the user's own
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // images lists the image number each table row shows, in row order. Location rows show
    // NoImage.
    void summaryReportOfEachTab_data() {
        QTest::addColumn<SummaryTab>("tab");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("images");
        QTest::newRow("Status") << SummaryTab::Status << "status" << QList<int>{0, 1, 2};
        QTest::newRow("Job Type") << SummaryTab::JobType << "job_type" << QList<int>{7, 7};
        QTest::newRow("Dictator") << SummaryTab::Dictator << "dictator" << QList<int>{8, 8};
        QTest::newRow("Transcriptionist")
            << SummaryTab::Transcriptionist << "transcriptionist" << QList<int>{9, 9};
        QTest::newRow("Location") << SummaryTab::Location << "location"
                                  << QList<int>{NoImage, NoImage, NoImage};
    }

    // The panels are checked before the report: four records, 2,900KB, and 41.55 minutes shown as
    // 42.
    void summaryReportOfEachTab() {
        QFETCH(SummaryTab, tab);
        QFETCH(QString, expected);
        QFETCH(QList<int>, images);
        ReportRig rig;
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        QCOMPARE(summary.panels(),
                 QStringList({"Total Records:  4", "Total Size:  2,900KB", "Total Minutes:  42"}));
        QList<int> shown;
        for (int row = 0; row < summary.table(tab).count(); ++row)
            shown << summary.table(tab).row(row).image;
        QCOMPARE(shown, images);

        // The report goes to status_summary.txt in the rig's folder, is compared byte for byte
        // with a stored file, and is opened once.
        WriteStatusSummaryReport(summary, tab, rig.context);
        QCOMPARE(rig.report("status_summary.txt"),
                 expectedReport("status_summary_" + expected + ".txt"));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("status_summary.txt")});
    }

    // Minutes and percentages are truncated; sums are exact in hundredths of a minute.
    void minutesAndShares_data() {
        // Each length gets its own job type, so each type row holds one job, and its minutes and
        // share are that job's alone.
        QTest::addColumn<QStringList>("lengths"); // one job type per length
        QTest::addColumn<QStringList>("minutes");
        QTest::addColumn<QStringList>("percentages");
        // 30 of 40 gives 75 %. 20.5 of 30.9 is 66.3, cut to 66, and 10.4 of 30.9 is 33.6, cut to
        // 33, so the shares need not add up to 100.
        QTest::newRow("30 and 10")
            << QStringList{"30.00", "10.00"} << QStringList{"30", "10"} << QStringList{"75", "25"};
        QTest::newRow("20.5 and 10.4")
            << QStringList{"20.50", "10.40"} << QStringList{"20", "10"} << QStringList{"66", "33"};
        // A total of zero minutes gives 0 % for every row.
        QTest::newRow("no minutes at all: shares of one minute")
            << QStringList{"0.00", "0.00"} << QStringList{"0", "0"} << QStringList{"0", "0"};
        // Empty and non-numeric lengths count as 0 minutes, so the 12-minute job holds 100 %.
        QTest::newRow("damaged lengths count nothing")
            << QStringList{"", "abc", "12.00"} << QStringList{"0", "0", "12"}
            << QStringList{"0", "0", "100"};
    }

    void minutesAndShares() {
        QFETCH(QStringList, lengths);
        QFETCH(QStringList, minutes);
        QFETCH(QStringList, percentages);
        std::vector<JobRow> rows;
        for (int i = 0; i < lengths.size(); ++i)
            rows.push_back(jobRow({"N_", "10021", "D", "00000", "T", "01",
                                   "type" + QString::number(i + 1), 60, lengths[i]},
                                  i + 1));
        JobList server{serverColumnCaptions()};
        server.setRows(std::move(rows));
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        const SummaryTable& types = summary.table(SummaryTab::JobType);
        QCOMPARE(column(types, 2), minutes);
        QCOMPARE(column(types, 3), percentages);
    }

    // The group that 14.78 + 18.46 of 41.55 minutes make is 80 %, not 79.
    void sumsDoNotLoseHundredths() {
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        const SummaryTable& status = summary.table(SummaryTab::Status);
        const int stat = int(column(status, 1).indexOf("Stat"));
        // Column 3 shows the Stat minutes 33.24 cut to 33. Column 4 is the share: 3324 of 4155
        // hundredths is exactly 80 %, so cutting it leaves 80.
        QCOMPARE(status.text(stat, 3), QString("33"));
        QCOMPARE(status.text(stat, 4), QString("80"));
    }

    // A fresh summary shows panels with one blank after the colon and no unit. Once rebuilt, even
    // from an empty list, they take two blanks and the KB unit.
    void emptyServerList() {
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        QCOMPARE(summary.panels(),
                 QStringList({"Total Records: 0", "Total Size: 0", "Total Minutes: 0"}));
        RebuildStatusSummary(server, summary);
        server.clear();
        // Rebuilding after clear must empty every tab rather than keep the earlier groups.
        RebuildStatusSummary(server, summary);
        QCOMPARE(summary.panels(),
                 QStringList({"Total Records:  0", "Total Size:  0KB", "Total Minutes:  0"}));
        for (SummaryTab tab : AllTabs)
            QCOMPARE(summary.table(tab).count(), 0);
    }

    // The server list keeps its order and hears nothing; every tab is reset exactly once.
    void rebuildLeavesTheServerListAlone() {
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        const QStringList before = captions(server);
        ListWatcher watcher;
        server.addObserver(&watcher);
        StatusSummary summary;
        // One counter per tab, indexed by the tab's value.
        std::array<ResetCounter, SummaryTabCount> counters;
        for (SummaryTab tab : AllTabs)
            summary.table(tab).addObserver(&counters[size_t(tab)]);
        RebuildStatusSummary(server, summary);
        QCOMPARE(captions(server), before);
        QCOMPARE(watcher.notifications, 0);
        for (const ResetCounter& counter : counters)
            QCOMPARE(counter.resets, 1);
        // counters is declared after summary and so is destroyed first; removing the observers
        // here keeps the tables from holding pointers to destroyed counters.
        for (SummaryTab tab : AllTabs)
            summary.table(tab).removeObserver(&counters[size_t(tab)]);
    }

    void headerClicksReverseOnlyThatList() {
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        // Dictator rows group by name: Dr. Elin Farrow's three jobs, under codes 10021 and 10099,
        // make one row, and Dr. Tomas Quill's single job makes the other. Column 2 holds the job
        // counts.
        SummaryTable& dictators = summary.table(SummaryTab::Dictator);
        const QStringList others = column(summary.table(SummaryTab::Location), 0);

        // The direction passed is the opposite of the current one, as a header click would give.
        // The table starts ascending, so this first sort is descending.
        SortStatusList(dictators, !dictators.sortAscending(), 2); // Number of Jobs
        QCOMPARE(dictators.sortColumn(), 2);
        QVERIFY(!dictators.sortAscending());
        QCOMPARE(column(dictators, 2), QStringList({"3", "1"}));
        SortStatusList(dictators, !dictators.sortAscending(), 2);
        QVERIFY(dictators.sortAscending());
        QCOMPARE(column(dictators, 2), QStringList({"1", "3"}));

        // Sorting one tab leaves every other tab as it started: column 0, ascending everywhere
        // except Status, which starts descending.
        QCOMPARE(column(summary.table(SummaryTab::Location), 0), others);
        for (SummaryTab tab : AllTabs) {
            if (tab == SummaryTab::Dictator)
                continue;
            QCOMPARE(summary.table(tab).sortColumn(), 0);
            QCOMPARE(summary.table(tab).sortAscending(), tab != SummaryTab::Status);
        }
    }

    // The column and direction of each tab survive a rebuild, and the new rows are sorted by them
    // again.
    void rebuildKeepsEverySortState() {
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        SortStatusList(summary.table(SummaryTab::Status), true, 1);
        SortStatusList(summary.table(SummaryTab::JobType), false, 0);
        SortStatusList(summary.table(SummaryTab::Transcriptionist), false, 4);
        SortStatusList(summary.table(SummaryTab::Location), true, 2);
        RebuildStatusSummary(server, summary);

        QCOMPARE(column(summary.table(SummaryTab::Status), 1),
                 QStringList({"New", "Stat", "Stat Downloaded"}));
        QCOMPARE(column(summary.table(SummaryTab::JobType), 0), QStringList({"type10", "type2"}));
        QCOMPARE(column(summary.table(SummaryTab::Transcriptionist), 4), QStringList({"80", "20"}));
        // By location, ascending by minutes: the empty location has 0.00, location 03 has 18.46,
        // and location 07 has 14.78 + 8.31 = 23.09, cut to 23.
        QCOMPARE(column(summary.table(SummaryTab::Location), 2), QStringList({"0", "18", "23"}));
        // Dictator was never sorted here, so it keeps column 0 ascending.
        QCOMPARE(summary.table(SummaryTab::Dictator).sortColumn(), 0);
        QVERIFY(summary.table(SummaryTab::Dictator).sortAscending());
    }

    // Short names, empty and odd numbers, a type that is no type<N>, many equal keys.
    void damagedAndRepetitiveRows() {
        std::vector<JobRow> rows;
        // A name too short to hold a prefix and the usual parts, and a type that has no number.
        rows.push_back(serverRow({"N_1.wav", "New", "1.wav", "misc", "", "", "", "", "", ""}));
        // Only the bare units KB and min, with no number in front of them.
        rows.push_back(serverRow({"", "", "", "", "", "", "", "KB", "min", ""}));
        // 12,5 has a comma for its decimal point, and 1e999 overflows a double. The minutes total
        // of exactly 10,000 shows that these rows add nothing.
        rows.push_back(serverRow({"x", "Other", "", "typeX", "", "", "", "12,5KB", "1e999min"}));
        // Ten thousand equal rows must merge into one group whose count reads 10000, while the
        // panels print 10,003 and 10,000 with thousands separators.
        for (int i = 0; i < 10000; ++i)
            rows.push_back(
                jobRow({"N_", "10021", "D", "00000", "T", "01", "type1", 60, "1.00"}, i));
        JobList server{serverColumnCaptions()};
        server.setRows(std::move(rows));
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        QCOMPARE(summary.panels().value(0), QString("Total Records:  10,003"));
        QCOMPARE(summary.panels().value(2), QString("Total Minutes:  10,000"));
        const SummaryTable& types = summary.table(SummaryTab::JobType);
        QCOMPARE(column(types, 1).value(int(column(types, 0).indexOf("type1"))), QString("10000"));
        const SummaryTable& dictators = summary.table(SummaryTab::Dictator);
        // The three damaged rows have no dictator code, so they share the empty group, which sorts
        // first and counts 3 jobs.
        QCOMPARE(column(dictators, 0), QStringList({"", "10021"}));
        QCOMPARE(column(dictators, 2), QStringList({"3", "10000"}));
    }

    // group is a caption in column 0, and jobs are job numbers, so server row r is job r + 1.
    void detailReportOfAGroup_data() {
        QTest::addColumn<SummaryTab>("tab");
        QTest::addColumn<QString>("group");   // caption of the selected row
        QTest::addColumn<QList<int>>("jobs"); // server rows reported, by job number
        QTest::addColumn<bool>("staySelected");
        // N~ and S_ both show as Stat, so selecting the N~ row reports jobs 1 and 2. On this tab
        // the server selection is expected to be empty afterwards.
        QTest::newRow("Status: N~ and S share Stat")
            << SummaryTab::Status << "N~" << QList<int>{1, 2} << false;
        QTest::newRow("Job Type") << SummaryTab::JobType << "type10" << QList<int>{2, 4} << true;
        QTest::newRow("Dictator: two codes, one name")
            << SummaryTab::Dictator << "10021" << QList<int>{1, 3, 4} << true;
        QTest::newRow("Transcriptionist")
            << SummaryTab::Transcriptionist << "00451" << QList<int>{3, 4} << true;
        QTest::newRow("Location: the empty location")
            << SummaryTab::Location << "" << QList<int>{4} << true;
    }

    void detailReportOfAGroup() {
        QFETCH(SummaryTab, tab);
        QFETCH(QString, group);
        QFETCH(QList<int>, jobs);
        QFETCH(bool, staySelected);
        ReportRig rig;
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        // Row 0 is selected first. It ends selected only when job 1 is in the group and the tab
        // keeps selections, so the report replaces any earlier selection.
        server.setSelected(0, true);
        StatusSummary summary;
        RebuildStatusSummary(server, summary);
        SummaryTable& table = summary.table(tab);
        // The empty caption finds the Location row that holds the job without a location.
        table.setSelectedRow(int(column(table, 0).indexOf(group)));

        // Writes report3.txt. Each server row's job text must appear in it exactly when that job
        // belongs to the group.
        WriteGroupDetailReport(table, server, rig.context);
        const QByteArray report = rig.report("report3.txt");
        QVERIFY2(report.contains(QStringLiteral("Jobs:  %1 ").arg(jobs.size()).toUtf8()),
                 report.constData());
        for (int row = 0; row < server.count(); ++row) {
            const bool inGroup = jobs.contains(row + 1);
            QCOMPARE(report.contains(server.text(row, ColJob).toUtf8()), inGroup);
            QCOMPARE(server.isSelected(row), inGroup && staySelected);
        }
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report3.txt")});
    }

    void detailReportNeedsAGroupAndTheButtonAConnection() {
        ReportRig rig;
        JobList server{serverColumnCaptions()};
        server.setRows(sampleJobs());
        StatusSummary summary;
        RebuildStatusSummary(server, summary);

        // Without a connection the check refuses and leaves a warning, while with one it passes.
        QVERIFY(!DetailReportAllowed(false, rig.ui));
        QVERIFY(DetailReportAllowed(true, rig.ui));
        // No row of the Location table was ever selected, so writing only informs and creates no
        // file.
        WriteGroupDetailReport(summary.table(SummaryTab::Location), server, rig.context);
        QCOMPARE(rig.ui.messages.size(), 2);
        QCOMPARE(rig.ui.messages[0].text,
                 QString("You must be connected to the FTP site in order to create the detail "
                         "report."));
        QCOMPARE(rig.ui.messages[0].icon, MessageIcon::Warning);
        QCOMPARE(rig.ui.messages[1].text, QString("No jobs have been selected."));
        QCOMPARE(rig.ui.messages[1].icon, MessageIcon::Information);
        QVERIFY(!QFile::exists(rig.path("report3.txt")));
    }

    void summaryReportCannotBeWritten() {
        ReportRig rig;
        // A folder at the report's path makes opening fail. The result is one Error2 message and
        // nothing opened, even for an empty summary.
        QVERIFY(QDir().mkpath(rig.path("status_summary.txt")));
        StatusSummary summary;
        WriteStatusSummaryReport(summary, SummaryTab::Status, rig.context);
        QCOMPARE(rig.ui.messages.size(), 1);
        QCOMPARE(rig.ui.messages[0].title, QString("Error2"));
        QCOMPARE(rig.ui.messages[0].text, QString("Error opening file"));
        QVERIFY(rig.ui.opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStatusSummary)
#include "test_status_summary.moc"
