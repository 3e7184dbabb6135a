// The quick report and the selection report, byte for byte against expected files, and what
// happens without a selection or when the report cannot be written.

#include "core/jobs/display_format.h"
#include "core/reports/file_reports.h"
#include "core/settings/text_editor_setting.h"
#include "report_rows.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

using namespace pv;
using namespace pv::test;

namespace {

// Dates go through the application's own formatDateTime, so the rows show them the way the real
// lists would.
QString at(int year, int month, int day, int hour, int minute, int second) {
    return formatDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

const QString WorkedExample = QStringLiteral("D~07240015_100210045107.wav");

// Selected rows 0, 2, 3 and 4: the worked example, a midnight date and an ".ds2_" name cut to
// 25 characters, a long status and a size cut to 8 characters, and accented characters.
void fillLocalList(JobList& list) {
    // Row 1 is the only unselected row, so none of its values may appear in the quick report. Row
    // 0 puts "General Hospital" in the first header column, and row 3 has no created date.
    std::vector<JobRow> rows;
    rows.push_back(
        localRow({WorkedExample, "Stat Downloaded", "07240015", "Type12", "Dr. Elin Farrow",
                  "Dana Keyworth", "07", "600KB", "10.00min", at(2026, 7, 24, 15, 4, 5)},
                 at(2026, 12, 13, 22, 23, 37), {"General Hospital"}, true));
    rows.push_back(
        localRow({"N_07240016_100220000003.ds2_", "New", "07240016", "Type3", "Dr. Tomas Quill",
                  "00000", "03", "1800KB", "17.65min", at(2026, 12, 13, 0, 0, 0)},
                 at(2026, 1, 2, 0, 0, 1)));
    rows.push_back(
        localRow({"N_07240017_100220000003.ds2_", "New", "07240017", "Type3", "Dr. Tomas Quill",
                  "00000", "03", "1800KB", "17.65min", at(2026, 12, 13, 0, 0, 0)},
                 at(2026, 1, 2, 0, 0, 1), {}, true));
    rows.push_back(localRow({"E~07240018_100210045112.wav", "Stat Signed Electronically",
                             "07240018", "Type1", "Dr. Elin Farrow", "Dana Keyworth", "12",
                             "123456789KB", "9999.99min", at(2026, 10, 31, 23, 59, 59)},
                            QString(), {}, true));
    rows.push_back(localRow({QString::fromUtf8("C_07240019_10021Zoë  07.wav"), "Completed",
                             "07240019", "Type1", "Dr. Elin Farrow", QString::fromUtf8("Zoë Ünal"),
                             "07", "12KB", "0.20min", at(2026, 1, 1, 1, 1, 1)},
                            at(2026, 1, 1, 1, 1, 1), {}, true));
    list.setRows(std::move(rows));
}

// Seventeen prefix-to-status pairs. fillServerList turns each into one selected server row,
// numbered from 07240030 up.
const QList<QPair<QString, QString>> StatusTexts = {
    {"N_", "New"},
    {"N~", "Stat"},
    {"S_", "Stat"},
    {"L_", "Locked"},
    {"D_", "Downloaded"},
    {"D~", "Stat Downloaded"},
    {"T_", "Transferred"},
    {"A_", "Attachment"},
    {"M_", "Marked for QA"},
    {"Q_", "Sent for QA"},
    {"R_", "Being Reviewed"},
    {"R~", "Stat Being Review"},
    {"U_", "Uploaded"},
    {"C_", "Completed"},
    {"e_", "Signature Pending"},
    {"E_", "Signed Electronically"},
    {"x_", "Other"},
};

// Every selected but the third: the worked example, an ".ds2_" name (minutes by VoxSize), a
// short name with empty and odd fields, a size that makes thousands of minutes, a ".dss", and
// one row for every status text.
void fillServerList(JobList& list) {
    std::vector<JobRow> rows;
    rows.push_back(
        serverRow({WorkedExample, "Stat Downloaded", "07240015", "type12", "Dr. Elin Farrow",
                   "Dana Keyworth", "07", "600KB", "10.00min", at(2026, 7, 24, 15, 4, 5)},
                  true));
    rows.push_back(
        serverRow({"N_07240016_100220000003.ds2_", "New", "07240016", "type3", "Dr. Tomas Quill",
                   "00000", "03", "1800KB", "17.65min", at(2026, 12, 13, 0, 0, 0)},
                  true));
    rows.push_back(
        serverRow({"N_07240099_100220000003.wav", "New", "07240099", "type3", "Dr. Tomas Quill",
                   "00000", "03", "999KB", "16.65min", at(2026, 12, 13, 0, 0, 0)}));
    // A name too short for the fixed fields, with "1.wav" as its job column and every later column
    // left empty.
    rows.push_back(serverRow({"N_1.wav", "New", "1.wav", "misc"}, true));
    rows.push_back(
        serverRow({"N_07240020_100210000001.vox", "New", "07240020", "type1", "Dr. Elin Farrow",
                   "00000", "01", "1800000KB", "10000.00min", at(2026, 2, 3, 4, 5, 6)},
                  true));
    rows.push_back(serverRow({"C_07240021_100210045101.dss", "Completed", "07240021", "type1",
                              "Dr. Elin Farrow", "Dana Keyworth", "01", "107KB", "1.05min",
                              at(2026, 2, 3, 4, 5, 6)},
                             true));
    // The numbers run from 7240030 to 7240046. jobFileName pads each to eight digits, so the first
    // name is "N_07240030_100210045101.wav", and mid(2, 8) takes "07240030" back out as the job
    // column.
    int number = 30;
    for (const auto& [firstTwo, text] : StatusTexts) {
        const QString name = jobFileName(firstTwo, 7240000 + number, "10021", "00451", "01");
        rows.push_back(
            serverRow({name, text, name.mid(2, 8), "type2", "Dr. Elin Farrow", "Dana Keyworth",
                       "01", "90KB", "1.50min", at(2026, 7, 24, 9, 0, 0)},
                      true));
        ++number;
    }
    list.setRows(std::move(rows));
}

} // namespace

class TestFileReports : public QObject {
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test-only locations, so these tests never read or write
    // the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void quickReport() {
        ReportRig rig;
        JobList local{localColumnCaptions()};
        fillLocalList(local);
        WriteQuickReport(local, rig.context);
        // Compared byte for byte: separators, padding, line ends and encoding all matter.
        QCOMPARE(rig.report("summary.txt"), expectedReport("summary.txt"));
        QVERIFY(rig.ui.messages.isEmpty());
        // With no text editor chosen, the report is opened once through the UI by its full path.
        QCOMPARE(rig.ui.opened, QStringList{rig.path("summary.txt")});
        // Owner, group and other: read and write for the owner only.
        QCOMPARE(int(QFile::permissions(rig.path("summary.txt")) & 0x7077), 0x6000);
    }

    // The folder must afterwards hold report3.txt alone, so any temporary file used while writing
    // must be gone.
    void selectionReport() {
        ReportRig rig;
        JobList server{serverColumnCaptions()};
        fillServerList(server);
        WriteSelectionReport(server, rig.context);
        QCOMPARE(rig.report("report3.txt"), expectedReport("report3.txt"));
        QCOMPARE(rig.ui.opened, QStringList{rig.path("report3.txt")});
        QCOMPARE(QDir(rig.data.path()).entryList(QDir::Files), QStringList{"report3.txt"});
    }

    // A chosen text editor opens the report; the default name means the desktop's viewer.
    void reportOpensInTheChosenTextEditor() {
        // saveTextEditor stores the editor path in filebinder.ini in the data folder. The report
        // then launches that program with the report path as its only argument instead of opening
        // the file through the UI.
        ReportRig rig;
        QVERIFY(saveTextEditor(rig.path("filebinder.ini"), "/usr/bin/mousepad"));
        JobList local{localColumnCaptions()};
        fillLocalList(local);
        WriteQuickReport(local, rig.context);
        QCOMPARE(rig.ui.launches.size(), 1);
        QCOMPARE(rig.ui.launches[0].program, QString("/usr/bin/mousepad"));
        QCOMPARE(rig.ui.launches[0].arguments, QStringList{rig.path("summary.txt")});
        QVERIFY(rig.ui.opened.isEmpty());
    }

    // With nothing selected, each report shows its own information message and writes no file. Two
    // calls therefore give two messages and an empty folder.
    void noSelection() {
        ReportRig rig;
        JobList local{localColumnCaptions()};
        fillLocalList(local);
        local.setAllSelected(false);
        WriteQuickReport(local, rig.context);
        WriteSelectionReport(local, rig.context);
        QCOMPARE(rig.ui.messages.size(), 2);
        for (const RecordedMessage& message : rig.ui.messages) {
            QCOMPARE(message.title, QString("Parlevox"));
            QCOMPARE(message.text, QString("No jobs have been selected."));
            QCOMPARE(message.icon, MessageIcon::Information);
        }
        QVERIFY(QDir(rig.data.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(rig.ui.opened.isEmpty());
    }

    // Three ways the write can fail: a folder already holds the report's name, an existing report
    // is read-only, or the data folder does not exist.
    void reportCannotBeWritten_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a folder under the report's name") << "folder";
        QTest::newRow("a read-only report") << "read-only";
        QTest::newRow("no data folder") << "missing";
    }

    // "Error opening file" titled Parlevox for summary.txt, Error2 for report3.txt; the earlier
    // report stays, no temporary file is left and nothing is opened.
    void reportCannotBeWritten() {
        QFETCH(QString, obstacle);
        // Permission bits do not stop a process running as root, so the read-only row would write
        // the file and the test would fail for the wrong reason.
        if (obstacle == "read-only" && geteuid() == 0)
            QSKIP("the super-user may write any file");
        ReportRig rig;
        // "missing" points the reports at a subfolder named gone that is never created.
        const QString data = obstacle == "missing" ? rig.path("gone") : rig.data.path();
        ReportContext context{data, rig.settings, rig.ui};
        // The obstacle is set up for both report names, so each report meets it on its own.
        for (const QString name : {"summary.txt", "report3.txt"}) {
            const QString path = QDir(data).filePath(name);
            if (obstacle == "folder")
                QVERIFY(QDir().mkpath(path));
            if (obstacle == "read-only") {
                // Each report gets earlier content and then owner read-only permission, so a later
                // check can tell whether the report replaced it.
                QVERIFY(writeBytes(path, "earlier\r\n"));
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            }
        }
        JobList local{localColumnCaptions()};
        fillLocalList(local);
        WriteQuickReport(local, context);
        WriteSelectionReport(local, context);

        QCOMPARE(rig.ui.messages.size(), 2);
        QCOMPARE(rig.ui.messages[0].title, QString("Parlevox"));
        QCOMPARE(rig.ui.messages[1].title, QString("Error2"));
        for (const RecordedMessage& message : rig.ui.messages)
            QCOMPARE(message.text, QString("Error opening file"));
        QVERIFY(rig.ui.opened.isEmpty());
        // In the read-only case, the earlier summary.txt must be unchanged, and exactly two files
        // (the two read-only reports) must remain. A third file would be a leftover temporary.
        if (obstacle == "read-only") {
            QCOMPARE(readBytes(QDir(data).filePath("summary.txt")), QByteArray("earlier\r\n"));
            QCOMPARE(QDir(data).entryList(QDir::Files).size(), 2);
        }
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestFileReports)
#include "test_file_reports.moc"
