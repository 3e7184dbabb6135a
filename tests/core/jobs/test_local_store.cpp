/*
 * Drives the local job store over a temporary data folder: each test writes voice, header and
 * document files, runs LoadLocalFiles or another store function, and checks the rows in the job
 * list and the texts the scripted UI received. init builds a fresh Fixture before every test
 * function, so files, settings, permissions, list, UI and log lines never carry over between tests
 * or data rows. The store is given the fixture's folder, settings, permission records, list and
 * UI, and logs through a lambda into logLines. Rows are read by column index, so expected lists
 * follow the local column order.
 */
#include "core/jobs/local_store.h"
#include "core/settings/data_folder.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pv;

class TestLocalStore : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so runs leave the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void scanTotals_data();
    void scanTotals();
    void workedExampleRow();
    void headerColumns_data();
    void headerColumns();
    void busyWindowDuringScan();
    void singleFile_data();
    void singleFile();
    void linksOutOfTheDataFolder();
    void findJobFiles();
    void changeLocalStatus_data();
    void changeLocalStatus();
    void failedStatusChangeIsLogged();

private:
    // Everything one test needs; store is declared last, so it is destroyed first, before the
    // members it was built from.
    struct Fixture {
        QTemporaryDir data;
        QTemporaryDir outside;
        Settings settings;
        QStringList permissions;
        // The list starts out with the local column captions.
        JobList list{localColumnCaptions()};
        test::ScriptedUi ui;
        QStringList logLines;
        std::unique_ptr<LocalStore> store;
    };
    // Writes a file under the data folder, creating parent folders; ageDays above zero back-dates
    // the modification time by that many days.
    void write(const QString& relativePath, const QByteArray& content = {}, int ageDays = 0);
    QString path(const QString& relativePath) const { return m_f->data.filePath(relativePath); }
    QStringList captions() const;

    std::unique_ptr<Fixture> m_f;
};

namespace {
// Voice file name used by most tests; ExampleHeader is the header file the store finds for it.
const QString Example = QStringLiteral("D~07240015_100210045107.wav");
const QString ExampleHeader = QStringLiteral("Headers/_ 07240015_100210077707 Report.hdr");
// First line of a header file, the quoted column names ending in CRLF; the values follow on the
// second line.
const QByteArray HeaderNames =
    "\"Account\",\"ReportType\",\"PatientFirstName\",\"PatientLastName\",\"MedRecNo\","
    "\"PatientNo\",\"DictatingPhysician\",\"AttendingPhysician\",\"VisitDate\",\"ReportDate\","
    "\"MiscField1\",\"MiscField2\",\"TransInitials\"\r\n";
// Size the tests give one minute of voice, so 20 minutes is 1,228,800 bytes and totals 1,200KB.
constexpr int BytesPerWavMinute = 60 * 1024;

// A permission record: the code, the name padded to 25, the whole padded to 45 characters.
QString record(const QString& code, const QString& name) {
    return (code + name.leftJustified(25, u' ')).leftJustified(45, u' ');
}
} // namespace

void TestLocalStore::init() {
    m_f = std::make_unique<Fixture>();
    QVERIFY(m_f->data.isValid() && m_f->outside.isValid());
    QVERIFY(createLocalFolders(m_f->data.path()));
    // The codes 10021 and 00451 appear inside the example file names, which is how rows get the
    // two user names shown in workedExampleRow.
    m_f->permissions = {record("10021", "Amber Quill"), record("00451", "Tom Typist")};
    // The 9 bounds the job-type folders: scanTotals shows Type9 is scanned and Type10 is not.
    m_f->store.reset(new LocalStore{m_f->data.path(), m_f->settings, m_f->permissions, m_f->list,
                                    m_f->ui, 9,
                                    [this](const QString& line) { m_f->logLines << line; }});
}

void TestLocalStore::write(const QString& relativePath, const QByteArray& content, int ageDays) {
    const QString target = path(relativePath);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    if (ageDays > 0)
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays),
                                 QFileDevice::FileModificationTime));
}

QStringList TestLocalStore::captions() const {
    QStringList names;
    // File-name column of every row, in list order.
    for (const JobRow& row : m_f->list.rows())
        names << row.texts.value(ColFileName);
    return names;
}

void TestLocalStore::scanTotals_data() {
    QTest::addColumn<QStringList>("files"); // path, then optional "|minutes|ageDays"
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("time");
    // Size totals are in KB with thousands separators, times in whole minutes; an empty folder
    // still gives zero totals.
    QTest::newRow("no voice files") << QStringList{} << QStringList{} << "0 jobs"
                                    << "Total Size:  0KB"
                                    << "Total Time:  0min";
    QTest::newRow("one job") << QStringList{"Type1/D 07240015_100210045107.wav|20|0"}
                             << QStringList{"D 07240015_100210045107.wav"} << "1 job"
                             << "Total Size:  1,200KB"
                             << "Total Time:  20min";
    // D files 200 days old are hidden and only counted in the jobs text, not in size or time; N
    // and S files of the same age stay, as does a D file 119 days old.
    QTest::newRow("old jobs: N and S stay, D is hidden")
        << QStringList{"Type1/D 1_old.wav|1|200", "Type1/N 2_old.wav|1|200",
                       "Type2/S 3_old.wav|1|200", "Type2/D 4_new.wav|1|119"}
        << QStringList{"D 4_new.wav", "N 2_old.wav", "S 3_old.wav"} << "3 jobs (1 hidden)"
        << "Total Size:  180KB"
        << "Total Time:  3min";
    // The age filter comes before the voice-extension test: the old .doc counts as hidden.
    QTest::newRow("only voice files with short extensions")
        << QStringList{"Type3/D 1.doc|1|0",
                       "Type3/D 2.wavx|1|0",
                       "Type3/ab|1|0",
                       "Type3/D 3.dss|1|0",
                       "Type3/D 4.AIF|1|0",
                       "Type3/D 5.doc|1|300",
                       "Type3/D 6 with blanks.mp3|1|0"}
        << QStringList{"D 3.dss", "D 4.AIF", "D 6 with blanks.mp3"} << "3 jobs (1 hidden)"
        << "Total Size:  180KB"
        << "Total Time:  1min";
    // Only Type folders numbered up to the job-type count of 9 are read; Type10, Other and Headers
    // add nothing.
    QTest::newRow("folders above the job-type count are not scanned")
        << QStringList{"Type10/D 1.wav|1|0", "Type9/D 2.wav|1|0", "Other/D 3.wav|1|0",
                       "Headers/D 4.wav|1|0"}
        << QStringList{"D 2.wav"} << "1 job"
        << "Total Size:  60KB"
        << "Total Time:  1min";
}

void TestLocalStore::scanTotals() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, listed);
    for (const QString& file : files) {
        const QStringList parts = file.split(u'|');
        // Each entry is path|minutes|ageDays; the content is minutes times 60 KB of filler.
        write(parts[0], QByteArray(parts[1].toInt() * BytesPerWavMinute, 'x'), parts[2].toInt());
    }
    // Sorting by file name ascending fixes the list order for the comparison.
    m_f->settings.CurSort1 = ColFileName;
    m_f->settings.Ascending1 = 1;
    // Seeded so the last check can show the scan empties the FTP panel.
    m_f->ui.statusPanels[int(StatusPanel::Ftp)] = "User 00451 validated, permissions set";
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(captions(), listed);
    QTEST(m_f->ui.statusPanels.value(int(StatusPanel::Jobs)), "jobs");
    QTEST(m_f->ui.statusPanels.value(int(StatusPanel::Size)), "size");
    QTEST(m_f->ui.statusPanels.value(int(StatusPanel::Length)), "time");
    QCOMPARE(m_f->ui.statusPanels.value(int(StatusPanel::Ftp)), QString());
}

void TestLocalStore::workedExampleRow() {
    // 1,232,000 bytes is 1203.125 KB, shown as 1203KB, and at 61,440 bytes a minute gives
    // 20.05min.
    write("Type3/" + Example, QByteArray(1232000, 'x'));
    write(ExampleHeader, HeaderNames +
                             R"("Acme","Discharge Summary","Ann","Lee","M1","P2","Dr A","Dr B",)"
                             R"("7/1/2024","7/2/2024","x","y","XYZ")"
                             "\r\n");
    write("Documents/U 07240015_100210077707 Report.doc");
    write("Documents/~U 07240015_100210077707 Report.doc");
    // Keeps the clock time but moves the date to today, since a D file dated long ago would be
    // hidden by the age filter.
    QDateTime modified(QDate(2024, 7, 24), QTime(15, 4, 5));
    modified = modified.addDays(QDate(2024, 7, 24).daysTo(QDate::currentDate()));
    {
        QFile file(path("Type3/" + Example));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(m_f->list.count(), 1);
    const JobRow& row = m_f->list.row(0);
    // Every row carries exactly the full column count, header values included.
    QCOMPARE(row.texts.size(), int(LocalColumnCount));
    // The tilde after D makes the status read Stat Downloaded; the type folder shows in lower
    // case.
    QCOMPARE(row.texts.mid(0, ColDateModified),
             (QStringList{Example, "Stat Downloaded", "07240015", "type3", "Amber Quill",
                          "Tom Typist", "07", "1203KB", "20.05min"}));
    // The modified date uses the system locale with M/d/yyyy and a 12-hour time.
    QCOMPARE(row.texts[ColDateModified],
             QLocale::system().toString(modified.date(), "M/d/yyyy") + " 3:04:05 PM");
    QVERIFY(!row.texts[ColDateCreated].isEmpty());
    QCOMPARE(row.texts.mid(ColAccount),
             (QStringList{"Acme", "Discharge Summary", "Ann", "Lee", "M1", "P2", "Dr A", "Dr B",
                          "7/1/2024", "7/2/2024", "x", "y", "XYZ"}));
    // Image indexes for a D row; changeLocalStatus shows other letters get small image 3.
    QCOMPARE(row.smallImage, 2);
    QCOMPARE(row.stateImage, 6);
    QVERIFY(!row.selected);
}

void TestLocalStore::headerColumns_data() {
    QTest::addColumn<QByteArray>("header"); // empty: no header; "DIR": a folder in its place
    QTest::addColumn<QString>("account");
    // A header is read only as exactly two lines with a quoted first line; three lines, an
    // unquoted start or a folder in the header's place leave the account empty, and a comma inside
    // quotes stays part of the value.
    QTest::newRow("none") << QByteArray() << "";
    QTest::newRow("three lines") << HeaderNames + "\"Acme\"\r\nx\r\n"
                                 << "";
    QTest::newRow("no leading quote") << QByteArray("Account\r\n\"Acme\"\r\n") << "";
    QTest::newRow("a folder") << QByteArray("DIR") << "";
    QTest::newRow("comma inside quotes") << HeaderNames + "\"Acme, Inc.\"\r\n"
                                         << "Acme, Inc.";
}

void TestLocalStore::headerColumns() {
    QFETCH(QByteArray, header);
    QFETCH(QString, account);
    write("Type1/" + Example);
    if (header == "DIR")
        QVERIFY(QDir().mkpath(path(ExampleHeader)));
    else if (!header.isEmpty())
        write(ExampleHeader, header);
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(m_f->list.count(), 1);
    QCOMPARE(m_f->list.text(0, ColAccount), account);
    // Without a header the row is still padded to the full column count.
    QCOMPARE(m_f->list.row(0).texts.size(), int(LocalColumnCount));

    // A header written later is picked up by reading the row's header again.
    QFile::remove(path(ExampleHeader));
    // rmdir clears the folder of the DIR row and remove clears a header file; each does nothing in
    // the other case.
    QDir().rmdir(path(ExampleHeader));
    write(ExampleHeader, HeaderNames + "\"Later\"\r\n");
    // Reads the header again for row 0 only, updating its header columns in place.
    ReadJobHeader(*m_f->store, 0);
    QCOMPARE(m_f->list.text(0, ColAccount), "Later");
    QCOMPARE(m_f->list.row(0).texts.size(), int(LocalColumnCount));
}

void TestLocalStore::busyWindowDuringScan() {
    // 250 files, so the progress count passes 100 and 200 but not 300.
    for (int i = 0; i < 250; ++i)
        write(QStringLiteral("Type1/N 0724%1_100210045107.wav").arg(i, 4, 10, QChar(u'0')));
    QStringList linesSeen;
    bool enabledDuringScan = true;
    // Runs on each event pump during the scan, recording the newest busy line and whether the main
    // window was still enabled.
    m_f->ui.onProcessEvents = [&] {
        linesSeen << m_f->ui.busyLines.value(m_f->ui.busyLines.size() - 1);
        enabledDuringScan = enabledDuringScan && m_f->ui.mainWindowEnabled;
    };
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(m_f->list.count(), 250);
    // The first pump comes before any count, then one at every 100 files.
    QCOMPARE(linesSeen, (QStringList{"", "Please wait.  Loading local files: 100",
                                     "Please wait.  Loading local files: 200"}));
    // The main window stays disabled throughout the scan and is enabled again after it, the busy
    // window is hidden, and it was shown once for the whole scan.
    QVERIFY(!enabledDuringScan);
    QVERIFY(!m_f->ui.busyVisible);
    QVERIFY(m_f->ui.mainWindowEnabled);
    QCOMPARE(m_f->ui.busyShownCount, 1);
}

void TestLocalStore::singleFile_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("added");
    // A single-file argument is a type folder and a name joined by / or \; a missing file, a
    // parent folder, a nested path or a non-voice file adds no row.
    QTest::newRow("type folder and name") << "Type3/" + Example << true;
    QTest::newRow("backslash separator") << "Type3\\" + Example << true;
    QTest::newRow("missing file") << "Type3/N" + Example.mid(1) << false;
    QTest::newRow("parent folder") << "../Type3/" + Example << false;
    QTest::newRow("nested") << "Type3/x/" + Example << false;
    QTest::newRow("not a voice file") << "Type3/D~07240015_100210045107.doc" << false;
}

void TestLocalStore::singleFile() {
    QFETCH(QString, argument);
    QFETCH(bool, added);
    // The .doc is never listed, so the first full scan gives two rows.
    write("Type3/" + Example);
    write("Type3/D~07240015_100210045107.doc");
    write("Type1/N 1.wav");
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(m_f->list.count(), 2);
    m_f->list.setAllSelected(false);
    // The example is renamed away for a second full scan, leaving one row, then renamed back so it
    // exists on disk but not in the list.
    QFile::rename(path("Type3/" + Example), path("Type3/x.tmp"));
    LoadLocalFiles(*m_f->store, {});
    QFile::rename(path("Type3/x.tmp"), path("Type3/" + Example));
    // A single-file load must leave the jobs panel as the full scan set it.
    const QString statusBefore = m_f->ui.statusPanels.value(int(StatusPanel::Jobs));

    LoadLocalFiles(*m_f->store, argument);
    QCOMPARE(m_f->list.count(), added ? 2 : 1);
    // All rows were deselected before, so only an added file can be selected.
    QCOMPARE(m_f->list.selectedCount(), added ? 1 : 0);
    if (added)
        QCOMPARE(m_f->list.caption(m_f->list.selectedRows().front()), Example);
    QCOMPARE(m_f->ui.statusPanels.value(int(StatusPanel::Jobs)), statusBefore);
    // Three loads in this test leave the busy window shown twice.
    QCOMPARE(m_f->ui.busyShownCount, 2);
}

// Files and type folders reached through a symbolic link that leads outside the data folder are
// skipped, and so is a plain file in a type folder's place, while a link to a file inside is
// listed.
void TestLocalStore::linksOutOfTheDataFolder() {
    QFile outsideVoice(m_f->outside.filePath("D 9_outside.wav"));
    QVERIFY(outsideVoice.open(QIODevice::WriteOnly));
    outsideVoice.close();
    write("Type1/D 1_inside.wav");
    QVERIFY(QFile::link(outsideVoice.fileName(), path("Type1/D 2_link_out.wav")));
    QVERIFY(QFile::link(path("Type1/D 1_inside.wav"), path("Type2/D 3_link_in.wav")));
    // createLocalFolders already made Type3 and Type4, so they are removed before a link or file
    // takes their name.
    QVERIFY(QDir(path("Type3")).removeRecursively());
    QVERIFY(QFile::link(m_f->outside.path(), path("Type3")));
    QVERIFY(QDir(path("Type4")).removeRecursively());
    write("Type4"); // a file where a folder should be
    m_f->settings.CurSort1 = ColFileName;
    m_f->settings.Ascending1 = 1;
    LoadLocalFiles(*m_f->store, {});
    QCOMPARE(captions(), (QStringList{"D 1_inside.wav", "D 3_link_in.wav"}));
    // Single-file loads through the outside links add nothing either.
    LoadLocalFiles(*m_f->store, "Type3/D 9_outside.wav");
    LoadLocalFiles(*m_f->store, "Type1/D 2_link_out.wav");
    QCOMPARE(m_f->list.count(), 2);
}

void TestLocalStore::findJobFiles() {
    const Settings& s = m_f->settings;
    const QString root = m_f->data.path();
    // With no job files yet, both lookups give empty strings.
    QCOMPARE(FindJobFile(root, s, Example, ".hdr"), QString());
    QCOMPARE(FirstJobAttachment(root, s, Example), QString());
    write(ExampleHeader);
    write("Headers/_ 07240015_100210077708 Other.hdr");
    write("Documents/~U 07240015_100210077707 Temp.doc");
    write("Documents/U 07240015_100210077707 Voice.wav");
    write("Documents/U 07240015_100210077707 Notes.txt");
    // FindJobFile returns the path relative to the data folder, FirstJobAttachment only the file
    // name; the header with the other number is not returned.
    QCOMPARE(FindJobFile(root, s, Example, ".hdr"), ExampleHeader);
    // .* finds nothing while Documents holds only the ~U, .wav and .txt files; once the P .docx
    // exists, .* returns it.
    QCOMPARE(FindJobFile(root, s, Example, ".*"), QString());
    QCOMPARE(FindJobFile(root, s, Example, ".txt"), "Documents/U 07240015_100210077707 Notes.txt");
    QCOMPARE(FirstJobAttachment(root, s, Example), "U 07240015_100210077707 Notes.txt");
    write("Documents/P 07240015_100210077707 Report.docx");
    QCOMPARE(FindJobFile(root, s, Example, ".*"), "Documents/P 07240015_100210077707 Report.docx");
}

void TestLocalStore::changeLocalStatus_data() {
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("transcriptionist");
    // The letter replaces the first character of the name; with convert, an S name becomes a tilde
    // name, which the status shows as Stat; for other letters convert does nothing.
    QTest::newRow("S converted") << "S 07240015_100210045107.wav"
                                 << "A" << true << ""
                                 << "A~07240015_100210045107.wav"
                                 << "Stat Attachment"
                                 << "Tom Typist";
    QTest::newRow("S kept") << "S 07240015_100210045107.wav"
                            << "A" << false << ""
                            << "A 07240015_100210045107.wav"
                            << "Attachment"
                            << "Tom Typist";
    QTest::newRow("conversion only for S") << "D 07240015_100210045107.wav"
                                           << "C" << true << ""
                                           << "C 07240015_100210045107.wav"
                                           << "Completed"
                                           << "Tom Typist";
    // The code replaces 00451 inside the digit group, so 100210045107 becomes 100211002107 and the
    // transcriptionist column shows the user of 10021.
    QTest::newRow("new transcriptionist") << "N~07240015_100210045107.wav"
                                          << "D" << false << "10021"
                                          << "D~07240015_100211002107.wav"
                                          << "Stat Downloaded"
                                          << "Amber Quill";
}

void TestLocalStore::changeLocalStatus() {
    QFETCH(QString, oldName);
    QFETCH(QString, letter);
    QFETCH(bool, convert);
    QFETCH(QString, code);
    QFETCH(QString, newName);
    write("Type3/" + oldName);
    write("Documents/U 07240015_100210077707 Report.doc");
    LoadLocalFiles(*m_f->store, {});
    // Row 0 is the only row in the list.
    QVERIFY(ChangeLocalStatus(*m_f->store, letter.at(0), 0, convert, code));
    QVERIFY(QFileInfo::exists(path("Type3/" + newName)));
    QVERIFY(!QFileInfo::exists(path("Type3/" + oldName)));
    const JobRow& row = m_f->list.row(0);
    QCOMPARE(row.texts[ColFileName], newName);
    QTEST(row.texts[ColStatus], "status");
    QTEST(row.texts[ColTranscriptionist], "transcriptionist");
    // D rows take small image 2, the other letters 3.
    QCOMPARE(row.smallImage, newName.startsWith(u'D') ? 2 : 3);
    QCOMPARE(row.stateImage, 6);
    // A successful change writes no log line.
    QVERIFY(m_f->logLines.isEmpty());
}

void TestLocalStore::failedStatusChangeIsLogged() {
    // The A~ name is already taken, so the first change fails and that file stays; after the
    // example is removed, the second change fails for lack of a source file.
    write("Type3/" + Example);
    write("Type3/A~07240015_100210045107.wav");
    // A single-file load into the empty list gives one row, the example.
    LoadLocalFiles(*m_f->store, "Type3/" + Example);
    const JobRow before = m_f->list.row(0);
    QVERIFY(!ChangeLocalStatus(*m_f->store, u'A', 0, false, {}));
    QVERIFY(QFile::remove(path("Type3/" + Example)));
    QVERIFY(!ChangeLocalStatus(*m_f->store, u'C', 0, false, {}));
    // Both failures log the same line with the type folder in lower case, and the row keeps its
    // texts.
    QCOMPARE(m_f->logLines, QStringList(2, "Error changeing status: type3/" + Example));
    QCOMPARE(m_f->list.row(0).texts, before.texts);
    QVERIFY(QFileInfo::exists(path("Type3/A~07240015_100210045107.wav")));
}

QTEST_GUILESS_MAIN(TestLocalStore)
#include "test_local_store.moc"
