// The two job lists in the real main window: a sample local store scanned at start-up, sorting by
// header clicks, the selection summary, and a screenshot for review.

#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "support/gui/screenshot.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace pv;

namespace {

// Job-name prefixes, used in turn as i % 13; one-letter entries later get "_" appended, so every
// prefix is two characters long, such as "N_" or "D~".
const QStringList Letters = {"N", "S", "D", "D~", "A", "M", "Q", "U", "C", "e", "E", "T", "L"};

// A failed open is recorded as a test failure; QVERIFY then returns only from this helper, not
// from the calling test.
void writeFile(const QString& path, qint64 bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Thirty jobs in mixed states over three job types, some with headers and documents.
void makeSampleStore(const QString& data) {
    // Example for i = 14: the letter is Letters[1], giving "S_"; the number is "07240014"; i % 3 +
    // 1 = 3 gives the base "S_07240014_100210045103" in folder "Type3", and the wav is 15 * 61440
    // = 921600 bytes.
    for (int i = 0; i < 30; ++i) {
        QString letter = Letters[i % Letters.size()];
        if (letter.size() == 1)
            letter += '_';
        const QString number = QStringLiteral("0724%1").arg(i, 4, 10, QChar('0'));
        const QString base = letter + number + "_10021004510" + QString::number(i % 3 + 1);
        const QString type = QStringLiteral("Type%1").arg(i % 3 + 1);
        QVERIFY(QDir(data).mkpath(type));
        writeFile(QDir(data).filePath(type + "/" + base + ".wav"), (i + 1) * 61440);
        // Only even i get a header file, 15 of the 30 jobs, named by the same number with a
        // different suffix.
        if (i % 2 == 0) {
            QVERIFY(QDir(data).mkpath("Headers"));
            QFile header(QDir(data).filePath("Headers/_ " + number + "_10021007770" +
                                             QString::number(i % 3 + 1) + " Report.hdr"));
            QVERIFY(header.open(QIODevice::WriteOnly));
            // A quoted CSV line of field names, then one record, each ending in CRLF.
            header.write("\"Account\",\"Report Type\",\"First\",\"Last\",\"MRN\",\"PatNo\","
                         "\"Dictating\",\"Attending\",\"Visit\",\"Report\",\"Misc1\",\"Misc2\","
                         "\"Initials\"\r\n\"General Hospital\",\"Discharge Summary\",\"Ann\","
                         "\"Lee\",\"M123\",\"P9\",\"Dr Roe\",\"Dr Poe\",\"07/01/2026\","
                         "\"07/02/2026\",\"\",\"\",\"ABC\"\r\n");
        }
    }
}

// Returns the status bar's label texts. The tests read them by position: 0 is the job count or
// selection summary, 1 the file size and 2 the job time.
QStringList statusTexts(TfrmMainForm& form) {
    QStringList texts;
    for (QLabel* panel : form.statusBar()->findChildren<QLabel*>())
        texts << panel->text();
    return texts;
}

} // namespace

class TestMainWindowLists : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    // The registry and ftpb.ini are written before any form reads them. Ascending2=1 is the saved
    // direction that serverListFirstClickReversesTheSavedDirection expects its first header click
    // to reverse.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings reg(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                      "Parlevox Transcriptionist");
        reg.setValue("Settings/AppDataDir", m_data.path());
        reg.setValue("Settings/UseInstallDir", "0");
        reg.sync();
        QFile ini(m_data.filePath("ftpb.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Startup]\r\nFilterDays=3650\r\nCurSort2=9\r\nAscending2=1\r\n");
        ini.close();
        makeSampleStore(m_data.path());
    }

    // The 30 sample wav files give 30 rows, and the summary reads "30 jobs" before anything is
    // selected.
    void startUpScansTheLocalStore() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QCOMPARE(form.localList().count(), 30);
        QCOMPARE(statusTexts(form).value(0), QString("30 jobs"));
    }

    void headerClicksSortAscendingThenDescending() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QHeaderView* header = form.localView()->header();
        // Clicks 5 pixels into the column's header section, so the click lands on that column even
        // after the columns move.
        const auto clickHeader = [&](int column) {
            const int x = header->sectionViewportPosition(column) + 5;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        clickHeader(ColFileName);
        // The direction of the first click is not assumed; the second click must flip it, and the
        // rows must then read in exactly the reverse order.
        const bool first = form.localList().sortAscending();
        QCOMPARE(form.localList().sortColumn(), int(ColFileName));
        QStringList names;
        for (int row = 0; row < form.localList().count(); ++row)
            names << form.localList().caption(row);
        clickHeader(ColFileName);
        QCOMPARE(form.localList().sortAscending(), !first);
        QStringList reversed;
        for (int row = form.localList().count() - 1; row >= 0; --row)
            reversed << form.localList().caption(row);
        QCOMPARE(reversed, names);
        // Only the sorted column shows a sort picture in its header.
        QVERIFY(
            !header->model()->headerData(ColFileName, Qt::Horizontal, Qt::DecorationRole).isNull());
        QVERIFY(
            header->model()->headerData(ColStatus, Qt::Horizontal, Qt::DecorationRole).isNull());
    }

    void clickShowsTheSelectionSummary() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QTreeView* view = form.localView();
        // The plain click and clearSelection leave nothing selected, so the two Ctrl-clicks select
        // exactly rows 0 and 1.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->height() - 5));
        view->clearSelection();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(statusTexts(form).value(0), QString("2 job(s) selected (30 Total)"));
        QVERIFY(statusTexts(form).value(1).startsWith("File Size:  "));
        QVERIFY(statusTexts(form).value(2).startsWith("Job Time:  "));
    }

    // The view takes Ctrl+A itself; the summary follows the selection it makes.
    void ctrlAInTheListShowsTheSummary() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QTreeView* view = form.localView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form.localList().selectedCount(), 30);
        QCOMPARE(statusTexts(form).value(0), QString("30 job(s) selected (30 Total)"));
    }

    // A routine that selects rows (a download, Find) or adds a selected row: the summary
    // follows without a click.
    void routineSelectionShowsInTheSummary() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        JobList& list = form.localList();
        // Rows are selected in code, with no click. QTRY waits because the summary may update only
        // after events are processed.
        list.setSelected(0, true);
        list.setSelected(1, true);
        QTRY_COMPARE(statusTexts(form).value(0), QString("2 job(s) selected (30 Total)"));
        JobRow added = list.row(2);
        added.selected = true;
        // A copy of row 2, marked selected, adds one row: 3 of 31 selected. Clearing all then
        // gives 0 of 31.
        list.appendRow(added);
        QTRY_COMPARE(statusTexts(form).value(0), QString("3 job(s) selected (31 Total)"));
        list.setAllSelected(false);
        QTRY_COMPARE(statusTexts(form).value(0), QString("0 job(s) selected (31 Total)"));
    }

    // A click where there is no row still shows the summary: nothing selected.
    void clickOnAnEmptyListShowsNothingSelected() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QTreeView* view = form.serverView();
        // The server list is empty without a connection, so the click hits no row and the summary
        // reports 0 of 0 with a size of 0KB.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(statusTexts(form).value(0), QString("0 job(s) selected (0 Total)"));
        QCOMPARE(statusTexts(form).value(1), QString("File Size:  0KB"));
    }

    // Ascending2=1 was saved: the first click on the server list sorts descending.
    void serverListFirstClickReversesTheSavedDirection() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QHeaderView* header = form.serverView()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(ColStatus) + 5, 5));
        QCOMPARE(form.serverList().sortColumn(), int(ColStatus));
        QVERIFY(!form.serverList().sortAscending());
    }

    void screenshot() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        // The window must be exposed at the new size before it is grabbed, or the picture may be
        // blank or at the old size.
        form.resize(1000, 640);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(test::saveScreenshot(form, "main_window_local_jobs.png"));
    }
};

QTEST_MAIN(TestMainWindowLists)
#include "test_main_window_lists.moc"
