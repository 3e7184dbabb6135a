/*
 * Exercises the job list commands on small in-memory lists: sorting by a column, recording a sort
 * state, tracking whether rows still stand in that order, summarising the selected rows into three
 * status panels, selecting all or new jobs, and listing a job's server attachments. sampleList
 * builds five rows through makeRow, whose texts are formatted the way the list shows them. Each
 * sort therefore has to read sizes, type numbers and dates back out of display text.
 * test::ScriptedUi collects the status panel texts and message boxes the commands produce, and the
 * checks compare against those.
 */
#include "core/jobs/display_format.h"
#include "core/jobs/job_list_commands.h"
#include "core/ui/job_columns.h"
#include "support/scripted_ui.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;

namespace {

// One job as the sample describes it. makeRow turns its size and dates into list text.
struct Job {
    QString name;
    QString type;
    QString size;
    QDateTime modified;
    QDateTime created;
};

JobRow makeRow(const Job& job) {
    JobRow row;
    // Rows start with LocalColumnCount empty texts so that every local column index is valid. The
    // status text is the first letter of the name.
    row.texts = QStringList(LocalColumnCount, QString());
    row.texts[ColFileName] = job.name;
    row.texts[ColStatus] = job.name.left(1);
    row.texts[ColType] = job.type;
    row.texts[ColSize] = job.size;
    // The length text disagrees with size order: the 15KB row has the longest length, yet the
    // length column is expected to sort exactly like the size column.
    row.texts[ColLength] = job.size == "15KB" ? "9.99min" : "0.10min";
    // Dates go through the same formatDateTime the list uses, so date sorting has to parse this
    // text back.
    row.texts[ColDateModified] = formatDateTime(job.modified);
    row.texts[ColDateCreated] = formatDateTime(job.created);
    return row;
}

// Builds a local date and time. Hour, minute and second default to midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Each column orders these rows differently from a plain text comparison of the column.
JobList sampleList() {
    // beta.wav and gamma.wav share their size and both dates, and Zulu.wav and gamma.wav share
    // type2. Those ties can only be settled by name.
    const std::vector<Job> jobs{
        {"beta.wav", "type10", "900KB", at(2024, 3, 1, 10), at(2022, 1, 1, 9)},
        {"Zulu.wav", "type2", "1200KB", at(2023, 12, 31, 23, 59, 59), at(2021, 6, 5, 9)},
        {"alpha.dss", "type3", "15KB", at(2024, 1, 15, 8), at(2022, 11, 2, 9)},
        {"Alpha.mp3", "type1", "100KB", at(2024, 1, 15), at(2020, 2, 2, 9)},
        {"gamma.wav", "type2", "900KB", at(2024, 3, 1, 10), at(2022, 1, 1, 9)},
    };
    JobList list(localColumnCaptions());
    std::vector<JobRow> rows;
    for (const Job& job : jobs)
        rows.push_back(makeRow(job));
    list.setRows(std::move(rows));
    return list;
}

// Returns the file names in the list's current row order, for comparing orders.
QStringList names(const JobList& list) {
    QStringList result;
    for (const JobRow& row : list.rows())
        result << row.texts[ColFileName];
    return result;
}

} // namespace

class TestJobListCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sortsByTheColumnsComparison_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        // In size order the rows run 15, 100, 900, 900 and 1200 KB, with the two 900KB rows placed
        // beta before gamma by name.
        const QStringList bySize{"alpha.dss", "Alpha.mp3", "beta.wav", "gamma.wav", "Zulu.wav"};
        // The locale comparison sets letter case aside, so Zulu.wav comes last, where a plain text
        // comparison would put capitals first.
        QTest::newRow("file name, locale order")
            << int(ColFileName)
            << QStringList{"alpha.dss", "Alpha.mp3", "beta.wav", "gamma.wav", "Zulu.wav"};
        // The number after "type" is compared, so type10 comes after type3. The two type2 rows
        // stand gamma before Zulu by name.
        QTest::newRow("type by number")
            << int(ColType)
            << QStringList{"Alpha.mp3", "gamma.wav", "Zulu.wav", "alpha.dss", "beta.wav"};
        QTest::newRow("size by number") << int(ColSize) << bySize;
        QTest::newRow("length by size") << int(ColLength) << bySize;
        // Zulu's 2023 date is the earliest. Alpha.mp3 at midnight comes before alpha.dss at 08:00
        // on the same day, and beta and gamma tie.
        QTest::newRow("date modified chronological")
            << int(ColDateModified)
            << QStringList{"Zulu.wav", "Alpha.mp3", "alpha.dss", "beta.wav", "gamma.wav"};
        QTest::newRow("date created chronological")
            << int(ColDateCreated)
            << QStringList{"Alpha.mp3", "Zulu.wav", "beta.wav", "gamma.wav", "alpha.dss"};
    }

    void sortsByTheColumnsComparison() {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        JobList list = sampleList();
        // SortList reorders the rows and records the column and direction, which sortColumn and
        // sortAscending then report.
        SortList(list, true, column);
        QCOMPARE(names(list), ascending);
        QCOMPARE(list.sortColumn(), column);
        QVERIFY(list.sortAscending());

        // Descending is the exact reverse, rows that compare equal included.
        SortList(list, false, column);
        std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(names(list), ascending);
        QCOMPARE(list.sortColumn(), column);
        QVERIFY(!list.sortAscending());
    }

    // Equal keys stand in name order whatever order the rows came in (a listing's order).
    void equalKeysStandInNameOrder_data() {
        QTest::addColumn<int>("column");
        QTest::newRow("size") << int(ColSize);
        QTest::newRow("date modified") << int(ColDateModified);
    }
    void equalKeysStandInNameOrder() {
        QFETCH(int, column);
        JobList list = sampleList();
        // Feeding the rows in reverse shows that the beta and gamma tie is settled by name, not by
        // the order in which the rows arrived.
        std::vector<JobRow> reversed(list.rows().rbegin(), list.rows().rend());
        list.setRows(std::move(reversed));
        SortList(list, true, column);
        const QStringList sorted = names(list);
        QVERIFY(sorted.indexOf("beta.wav") + 1 == sorted.indexOf("gamma.wav"));
    }

    // A row whose date cannot be read stands before every dated one, either way round.
    void undatedRowSortsBeforeDatedOnes() {
        JobList list = sampleList();
        std::vector<JobRow> rows = list.rows();
        JobRow undated = rows.front();
        undated.texts[ColFileName] = "undated.wav";
        // This text is not a formatted date, so the row has no date to compare.
        undated.texts[ColDateModified] = "not a date";
        rows.push_back(undated);
        list.setRows(std::move(rows));
        SortList(list, true, ColDateModified);
        QCOMPARE(names(list).front(), QStringLiteral("undated.wav"));
        // Descending is the exact reverse, so the undated row moves to the end.
        SortList(list, false, ColDateModified);
        QCOMPARE(names(list).back(), QStringLiteral("undated.wav"));
    }

    // The arrow (inSortOrder) shows only while the rows stand in the sort state's order.
    void sortOrderIsTrueToTheRows() {
        JobList list = sampleList();
        SortList(list, true, ColSize);
        QVERIFY(list.inSortOrder());

        // A copy of the smallest row is renamed and made the largest, so appending it at the end
        // keeps the order.
        JobRow larger = list.row(0);
        larger.texts[ColFileName] = "omega.wav";
        larger.texts[ColSize] = "5000KB";
        list.appendRow(larger); // still in order
        QVERIFY(list.inSortOrder());
        list.setText(0, ColSize, "7000KB"); // the first row now belongs last
        QVERIFY(!list.inSortOrder());
        SortList(list, true, ColSize);
        QVERIFY(list.inSortOrder());
        // 1KB is smaller than every other row, so appending it at the end breaks the order. The
        // recorded column stays size.
        list.appendRow(makeRow({"tiny.wav", "type1", "1KB", at(2024, 1, 1), at(2024, 1, 1)}));
        QVERIFY(!list.inSortOrder());
        QCOMPARE(list.sortColumn(), int(ColSize)); // the state stays for the next click

        // A new set of rows (a new listing) is judged as a whole.
        list.clear();
        QVERIFY(list.inSortOrder());
        JobList unsorted = sampleList();
        // Replacing all the rows rechecks them against the kept size state. The sample order of
        // 900, 1200, 15, 100 and 900 KB is not ascending.
        list.setRows(unsorted.rows());
        QVERIFY(!list.inSortOrder());
    }

    // A saved state is taken without sorting: the arrow shows only over rows in that order.
    void savedSortStateMovesNoRow() {
        JobList list = sampleList();
        const QStringList before = names(list);
        // Unlike SortList, SetSortState only records the column and direction.
        SetSortState(list, true, ColFileName);
        QCOMPARE(names(list), before);
        QCOMPARE(list.sortColumn(), int(ColFileName));
        QVERIFY(list.sortAscending());
        // The sample rows are not in file name order, so the arrow does not show.
        QVERIFY(!list.inSortOrder());
        JobList empty(localColumnCaptions());
        // An empty list is in every order, so the saved state shows at once.
        SetSortState(empty, false, ColDateModified);
        QVERIFY(empty.inSortOrder());
        QVERIFY(!empty.sortAscending());
    }

    // The three panels hold the selected count with the total, the summed size with thousands
    // separators, and the estimated job time in whole minutes.
    void summaryOfTheSelectedRows_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("panels");
        QTest::newRow("nothing selected")
            << QList<int>{}
            << QStringList{"0 job(s) selected (5 Total)", "File Size:  0KB", "Job Time:  0min"};
        // 900 and 1200 KB of .wav at 60 KB a minute.
        QTest::newRow("two wav files") << QList<int>{0, 1}
                                       << QStringList{"2 job(s) selected (5 Total)",
                                                      "File Size:  2,100KB", "Job Time:  35min"};
        // 15 KB of .dss at 102 and 100 KB of .mp3 at 350 make less than half a minute.
        QTest::newRow("rates by extension")
            << QList<int>{2, 3}
            << QStringList{"2 job(s) selected (5 Total)", "File Size:  115KB", "Job Time:  0min"};
    }

    void summaryOfTheSelectedRows() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, panels);
        JobList list = sampleList();
        // Selection is set row by row. ShowSelectionSummary reads it and writes the three panels.
        for (int row : selected)
            list.setSelected(row, true);
        Settings settings;
        test::ScriptedUi ui;
        ShowSelectionSummary(list, settings, ui);
        QCOMPARE((QStringList{ui.statusPanels[0], ui.statusPanels[1], ui.statusPanels[2]}), panels);
    }

    void rowsWithoutASizeCountNothing() {
        JobList list(localColumnCaptions());
        std::vector<JobRow> rows;
        // These rows carry only enough texts to reach the size column. The empty size and the bare
        // K add nothing, so only 7KB is summed.
        for (const char* size : {"", "K", "7KB"}) {
            JobRow row;
            row.texts = QStringList(ColSize + 1);
            row.texts[ColFileName] = QStringLiteral("a.wav");
            row.texts[ColSize] = size;
            row.selected = true;
            rows.push_back(row);
        }
        list.setRows(std::move(rows));
        Settings settings;
        test::ScriptedUi ui;
        ShowSelectionSummary(list, settings, ui);
        QCOMPARE(ui.statusPanels[1], QString("File Size:  7KB"));
    }

    void selectAllWorksOnTheFocusedListOnly() {
        Settings settings;
        test::ScriptedUi ui;
        // With no focused list, nothing is selected and no panel is written.
        SelectAllJobs(nullptr, settings, ui);
        QVERIFY(ui.statusPanels.isEmpty());

        JobList list = sampleList();
        SelectAllJobs(&list, settings, ui);
        QCOMPARE(list.selectedCount(), 5);
        QCOMPARE(ui.statusPanels[0], QString("5 job(s) selected (5 Total)"));
        // 900 + 1200 + 15 + 100 + 900 KB makes 3,115KB. Selecting all also refreshes the summary.
        QCOMPARE(ui.statusPanels[1], QString("File Size:  3,115KB"));
    }

    void selectsTheNewJobs() {
        // Each name's first letter is its status. D~1 starts out selected, which shows that the
        // command replaces an earlier selection.
        const QStringList letters{"D~1.wav", "N 2.wav", "A 3.wav", "S 4.wav", "M 5.wav", "N~6.wav"};
        auto listOf = [&] {
            JobList list(serverColumnCaptions());
            std::vector<JobRow> rows;
            for (const QString& name : letters) {
                JobRow row;
                // Names starting with N get the status text New and the others get their first
                // letter. Only two columns are filled.
                row.texts = QStringList{name, name.startsWith('N') ? "New" : name.left(1)};
                row.selected = name.startsWith('D');
                rows.push_back(row);
            }
            list.setRows(std::move(rows));
            return list;
        };
        auto selectedNames = [](const JobList& list) {
            QStringList result;
            for (int row : list.selectedRows())
                result << list.caption(row);
            return result;
        };

        JobList server = listOf();
        // On the server list the rows are sorted by status, descending, and the S and New rows are
        // selected. Ascending by name, N 2.wav precedes N~6.wav. Descending is the exact reverse,
        // so the order becomes S 4, N~6, N 2, and the selection is listed in that order.
        SelectNewJobs(server, JobListKind::Server);
        QCOMPARE(server.sortColumn(), int(ColStatus));
        QVERIFY(!server.sortAscending());
        QCOMPARE(selectedNames(server), (QStringList{"S 4.wav", "N~6.wav", "N 2.wav"}));

        JobList local = listOf();
        // The local list keeps its row order and selects the A and M rows instead, dropping the D
        // row.
        SelectNewJobs(local, JobListKind::Local);
        QCOMPARE(names(local), letters);
        QCOMPARE(selectedNames(local), (QStringList{"A 3.wav", "M 5.wav"}));
    }

    void showsTheServerAttachmentsOfTheSelectedRow_data() {
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("nothing selected")
            << -1 << "Parlevox"
            << "No jobs have been selected." << int(MessageIcon::Information);
        QTest::newRow("with attachments")
            << 0 << "Attachment(s) Found"
            << "U 07240015_100210077707 Report.doc\nU 07240015_100210077707 Notes.txt\n"
            << int(MessageIcon::None);
        QTest::newRow("without attachments")
            << 1 << "Parlevox"
            << "No attachment found." << int(MessageIcon::Information);
    }

    void showsTheServerAttachmentsOfTheSelectedRow() {
        QFETCH(int, selectedRow);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        JobList server(serverColumnCaptions());
        for (const char* name : {"D~07240015_100210045107.wav", "N 07240016_100210045107.wav"})
            server.appendRow(JobRow{{name, "Downloaded", "", "Type3"}});
        if (selectedRow >= 0)
            server.setSelected(selectedRow, true);

        ServerAttachmentList attachments;
        // Only entries of the selected job are listed. The header entry, the entry recorded with 4
        // instead of 3, and the one with job number 07240017 are left out. Row 0 therefore gets
        // Report.doc and Notes.txt, each on its own line, and row 1 (job 07240016) gets none.
        attachments.append({"U 07240015_100210077707 Report.doc", 3});
        attachments.append({"_ 07240015_100210077707 .hdr", 3});
        attachments.append({"U 07240015_100210077707 Other.doc", 4});
        attachments.append({"U 07240017_100210077707 Else.doc", 3});
        attachments.append({"U 07240015_100210077707 Notes.txt", 3});

        Settings settings;
        test::ScriptedUi ui;
        ShowServerAttachments(server, attachments, settings, ui);
        // Exactly one message is shown in every case.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].title, title);
        QCOMPARE(ui.messages[0].text, text);
        QCOMPARE(int(ui.messages[0].icon), icon);

        // After clearing, no records remain, whatever had been listed.
        ClearServerAttachments(attachments);
        QVERIFY(attachments.records().empty());
    }
};

QTEST_GUILESS_MAIN(TestJobListCommands)
#include "test_job_list_commands.moc"
