/*
 * Drives RemoteListing with scripted directory entries from both transfer engines and checks where
 * each name lands: a server-list row, an attachment record, a template, or nowhere. Each test
 * builds a fresh Rig, which wires the listing to its targets, a ScriptedUi and a log list, and
 * pins the clock so that age filters and dates are reproducible. Entries are handed over one at a
 * time, either through ipsFTPS1DirList as parsed LIST lines or DOS date text, or through
 * WinInetFileFound with a UTC date. Each folder is then closed with listingEnded, which returns an
 * empty string on success or an error text, and rows reach the server list only at that point.
 */
#include "core/ftp/ftp_list_entry.h"
#include "core/jobs/remote_listing.h"
#include "core/ui/job_columns.h"
#include "support/scripted_ui.h"

#include <QLocale>
#include <QTest>

using namespace pv;

namespace {

enum class Engine { Ftps, WinInet };
enum class Placed { Row, Attachment, Skipped };

// Pinned clock for every Rig: year-less LIST dates take its year, 2025, and entry ages are counted
// back from it.
const QDateTime Now(QDate(2025, 7, 30), QTime(12, 0));
// The first five characters are the code found after the underscore in the test job names, and the
// rest is the name the rows show, as rowColumns expects "Anna Example" for those names.
const QString Dictator = QStringLiteral("10021Anna Example");

// Counts the server list's notifications: a folder must arrive in one step.
struct InsertCounter : JobListObserver {
    int inserts = 0;
    int rowsInserted = 0;
    void jobListReset() override {}
    // Ranges are inclusive, so one insert of rows 0 to 249 adds 250.
    void jobRowsInserted(int first, int last) override {
        ++inserts;
        rowsInserted += last - first + 1;
    }
    void jobRowsRemoved(int, int) override {}
    void jobRowChanged(int) override {}
    void jobSelectionChanged() override {}
    void jobHeaderChanged() override {}
};

// A listing with its targets, a scripted screen and a recorded log, at a pinned "now".
struct Rig {
    Settings settings;
    QStringList permissions{Dictator.leftJustified(45)};
    JobList serverList{serverColumnCaptions()};
    ServerAttachmentList attachments;
    QStringList templates;
    test::ScriptedUi ui;
    QStringList log;
    int listedEntries = 0;
    // Declared last because members are built in declaration order and the listing is handed every
    // target, the screen and the log above; moving it up would pass it objects not yet built.
    RemoteListing listing{settings,
                          permissions,
                          {serverList, attachments, templates},
                          ui,
                          [this](const QString& line) { log << line; }};

    Rig() {
        // The clock and the listed-job counter are hooks on the listing; setting them here pins
        // "now" for the age filter and lets tests see how often the listing counts a job.
        listing.now = [] { return Now; };
        listing.countListedEntry = [this] { return ++listedEntries; };
    }

    // Captured LIST lines, as the FTPS engine hands them over, up to the first refused entry.
    QString listFtps(const QString& folder, const QList<QByteArray>& lines) {
        // Lines parseListLine cannot read yield no entry and are passed over; a false from the
        // handler stops the loop, so later lines are never seen, yet listingEnded still runs to
        // return the folder's error text.
        for (const QByteArray& line : lines) {
            const auto entry = parseListLine(line);
            if (entry && !listing.ipsFTPS1DirList(folder, *entry))
                break;
        }
        return listing.listingEnded(folder);
    }

    // One entry of either engine, dated `age` before now (the FTPS engine gets a DOS date text).
    QString listOne(Engine engine, const QString& folder, const QString& name, qint64 ageDays) {
        const QDateTime date = Now.addDays(-ageDays);
        if (engine == Engine::Ftps) {
            // The C locale keeps AM/PM in English on any test machine; one day old gives "07-29-25
            // 12:00PM".
            const QString text = QLocale::c().toString(date, QStringLiteral("MM-dd-yy hh:mmAP"));
            listing.ipsFTPS1DirList(folder, FtpListEntry{name, 1024, text, false});
        } else {
            // The plain engine gets a real UTC date rather than text, which is where the two
            // engines' filtering can part.
            listing.WinInetFileFound(
                folder,
                FtpFileEntry{name, 1024, QDateTime(date.date(), date.time(), Qt::UTC), false});
        }
        return listing.listingEnded(folder);
    }

    QStringList rowNames() const {
        QStringList names;
        for (const JobRow& row : serverList.rows())
            names << row.texts.value(ColFileName);
        return names;
    }
    QStringList attachmentNames() const {
        QStringList names;
        for (const AttachListItem& item : attachments.records())
            names << item.fileName;
        return names;
    }
    // Row is checked first; a name in neither target counts as Skipped.
    Placed placed(const QString& name) const {
        if (rowNames().contains(name))
            return Placed::Row;
        return attachmentNames().contains(name) ? Placed::Attachment : Placed::Skipped;
    }
};

} // namespace

// Lets the enums serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Engine)
Q_DECLARE_METATYPE(Placed)

class TestRemoteListing : public QObject {
    Q_OBJECT

private slots:
    void rowColumns_data();
    void rowColumns();
    void dates_data();
    void dates();
    void filters_data();
    void filters();
    void attachmentRecords();
    void templates_data();
    void templates();
    void unsafeNames_data();
    void unsafeNames();
    void unreadableDateEndsOnlyThatFolder();
    void largeFolderArrivesAtOnce();
};

// Every column of a server row from captured LIST lines of both forms.
void TestRemoteListing::rowColumns_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("smallImage");

    // Expected texts are file name, status, job number, folder, the permission name, two fields
    // cut from the job name, size, minutes and date. Size is whole KB (1232896 / 1024 = 1204), and
    // a .wav's minutes go at 61440 bytes a minute (1232896 → 20.07).
    QTest::newRow("unix with time")
        << QByteArray("-rw-r--r--   1 ftp      ftp       1232896 Jul 24 10:12 "
                      "D~07240015_100210045107.wav")
        << QStringList{"D~07240015_100210045107.wav",
                       "Stat Downloaded",
                       "07240015",
                       "type3",
                       "Anna Example",
                       "00451",
                       "07",
                       "1204KB",
                       "20.07min",
                       "7/24/2025 10:12:00 AM"}
        << 2;
    // A year in place of the time yields noon on that date; the FilterDays of 1000 set below lets
    // this date through, since Jan 2 2024 is 575 days before now.
    QTest::newRow("unix with year")
        << QByteArray("-rw-r--r-- 1 ftp ftp 2048000 Jan  2  2024 N 07240016_100210045107.dss")
        << QStringList{"N 07240016_100210045107.dss",
                       "New",
                       "07240016",
                       "type3",
                       "Anna Example",
                       "00451",
                       "07",
                       "2000KB",
                       "19.61min",
                       "1/2/2024 12:00:00 PM"}
        << 1;
    // DOS form: date first, a 12-hour time with PM, then size and name. The 61440 bytes here give
    // 0.17 minutes for .mp3 but 1.00 for .wav, so the minute rate depends on the extension.
    QTest::newRow("dos")
        << QByteArray("07-24-25  10:12PM                61440 S 07240017_100210045112.mp3")
        << QStringList{"S 07240017_100210045112.mp3",
                       "Stat",
                       "07240017",
                       "type3",
                       "Anna Example",
                       "00451",
                       "12",
                       "60KB",
                       "0.17min",
                       "7/24/2025 10:12:00 PM"}
        << 0;
    // Runs of spaces and a single-digit hour still parse, and 512 bytes round down to 0KB.
    QTest::newRow("odd spacing")
        << QByteArray("-rw-r--r--    1 ftp  ftp    512 Jul  4  9:05 U~07040001_100210045103.vox")
        << QStringList{"U~07040001_100210045103.vox",
                       "Stat Uploaded",
                       "07040001",
                       "type3",
                       "Anna Example",
                       "00451",
                       "03",
                       "0KB",
                       "0.00min",
                       "7/4/2025 9:05:00 AM"}
        << 3;
    // Everything after the date, spaces included, is taken as the name.
    QTest::newRow("name with spaces")
        << QByteArray("-rw-r--r-- 1 ftp ftp 61440 Jul 24 10:12 T 07240018_100210045107 my "
                      "dictation.wav")
        << QStringList{"T 07240018_100210045107 my dictation.wav",
                       "Transferred",
                       "07240018",
                       "type3",
                       "Anna Example",
                       "00451",
                       "07",
                       "60KB",
                       "1.00min",
                       "7/24/2025 10:12:00 AM"}
        << 2;
    // An empty file still gives a row, with zero size and minutes.
    QTest::newRow("0-byte file")
        << QByteArray("-rw-r--r-- 1 ftp ftp 0 Jul 24 10:12 A~07240019_100210045107.wav")
        << QStringList{"A~07240019_100210045107.wav",
                       "Stat Attachment",
                       "07240019",
                       "type3",
                       "Anna Example",
                       "00451",
                       "07",
                       "0KB",
                       "0.00min",
                       "7/24/2025 10:12:00 AM"}
        << 3;
    // 3221225472 is above the 32-bit signed limit of 2147483647, so this row checks that the size
    // is read in full: 3221225472 / 1024 = 3145728KB.
    QTest::newRow("3 GB")
        << QByteArray("-rw-r--r-- 1 ftp ftp 3221225472 Jul 24 10:12 N~07240020_100210045107.ds2")
        << QStringList{"N~07240020_100210045107.ds2",
                       "Stat",
                       "07240020",
                       "type3",
                       "Anna Example",
                       "00451",
                       "07",
                       "3145728KB",
                       "30840.47min",
                       "7/24/2025 10:12:00 AM"}
        << 0;
    // A name too short for the job pattern is still a row, with status Other, the extension in the
    // job-number column, empty name fields and no small image.
    QTest::newRow("short name") << QByteArray("-rw-r--r-- 1 ftp ftp 2048 Jul 24 10:12 xy.wav")
                                << QStringList{"xy.wav",  "Other",
                                               ".wav",    "type3",
                                               "",        "",
                                               "",        "2KB",
                                               "0.03min", "7/24/2025 10:12:00 AM"}
                                << NoImage;
}

void TestRemoteListing::rowColumns() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, texts);
    QFETCH(int, smallImage);
    Rig rig;
    // Widens the age window so that the year-form row dated 2024 is not skipped.
    rig.settings.FilterDays = 1000;
    QCOMPARE(rig.listFtps("type3", {line}), QString());
    QCOMPARE(rig.serverList.count(), 1);
    QCOMPARE(rig.serverList.row(0).texts, texts);
    QCOMPARE(rig.serverList.row(0).smallImage, smallImage);
    // None of these lines is an attachment, and no row carries a state image.
    QCOMPARE(rig.serverList.row(0).stateImage, NoImage);
    QVERIFY(rig.attachments.records().empty());
}

// The listing's date examples, through the FTPS handler and into the "Date Modified" column.
void TestRemoteListing::dates_data() {
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<int>("timeZone");
    QTest::addColumn<QString>("shown");

    QTest::newRow("this year") << "Jul 24 10:12" << 0 << "7/24/2025 10:12:00 AM";
    // TimeZone shifts the shown time by whole hours: 10:12 with -5 shows 5:12.
    QTest::newRow("TimeZone -5") << "Jul 24 10:12" << -5 << "7/24/2025 5:12:00 AM";
    // A DOS 10:12PM on the 24th plus 3 hours passes midnight and shows 1:12 AM on the 25th.
    QTest::newRow("TimeZone +3 crosses midnight")
        << "07-24-25 10:12PM" << 3 << "7/25/2025 1:12:00 AM";
    // A date far outside the default age window is shown as the pinned now, 12:00 PM on 7/30/2025,
    // instead of being skipped.
    QTest::newRow("long ago passes the age filter as now")
        << "Dec 31 2001" << 0 << "7/30/2025 12:00:00 PM";
}

void TestRemoteListing::dates() {
    QFETCH(QString, dateText);
    QFETCH(int, timeZone);
    QFETCH(QString, shown);
    Rig rig;
    rig.settings.TimeZone = timeZone;
    // The handler takes the date as text in either the Unix or the DOS form, so no LIST line has
    // to be parsed.
    rig.listing.ipsFTPS1DirList("type3", FtpListEntry{"N~07240015_100210045107.wav", 10, dateText});
    // Rows appear in the server list only once the folder is ended.
    rig.listing.listingEnded("type3");
    QCOMPARE(rig.serverList.count(), 1);
    QCOMPARE(rig.serverList.text(0, ColDateModified), shown);
}

// Each filter on its own, for each engine where the engines differ.
void TestRemoteListing::filters_data() {
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<Placed>("expected");

    const QString job = QStringLiteral("D 07240015_100210045107.wav");
    // Each case is added once per engine, with an engine tag in the row name so that QTest row
    // names stay unique.
    for (const Engine engine : {Engine::Ftps, Engine::WinInet}) {
        const char* tag = engine == Engine::Ftps ? "FTPS: " : "plain: ";
        const auto row = [tag](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(tag) + QLatin1String(name)));
        };
        row("no filter") << engine << "" << job << 1 << Placed::Row;
        // With the default FilterDays, 121 days is old enough for downloaded jobs and documents to
        // be skipped on both engines.
        row("old downloaded job") << engine << "" << job << 121 << Placed::Skipped;
        row("old document") << engine << ""
                            << "U 07240015_100210045107 a.doc" << 121 << Placed::Skipped;
        // The user filter keeps names whose code after the underscore is TransID 77777 and drops
        // the job carrying 10021.
        row("user filter, own code") << engine << "user"
                                     << "N 07240015_777770045107.wav" << 1 << Placed::Row;
        row("user filter, other code") << engine << "user" << job << 1 << Placed::Skipped;
        // With an empty TransID the user filter keeps nothing, not everything.
        row("user filter, no code") << engine << "user, no code" << job << 1 << Placed::Skipped;
        // The location filter compares Location 7 with the last two digits of the job code: 07 is
        // kept and 17 is skipped.
        row("location 7, name 07") << engine << "location 7" << job << 1 << Placed::Row;
        row("location 7, name 17") << engine << "location 7"
                                   << "D 07240015_100210045117.wav" << 1 << Placed::Skipped;
        // Hide completed drops U, C and upper-case E jobs but keeps lower-case e and A, and a
        // document still goes to attachments.
        row("hide completed, uploaded job")
            << engine << "hide completed"
            << "U 07240015_100210045107.wav" << 1 << Placed::Skipped;
        row("hide completed, completed job")
            << engine << "hide completed"
            << "C 07240015_100210045107.wav" << 1 << Placed::Skipped;
        row("hide completed, signed job") << engine << "hide completed"
                                          << "E 07240015_100210045107.wav" << 1 << Placed::Skipped;
        row("hide completed, signature pending")
            << engine << "hide completed"
            << "e 07240015_100210045107.wav" << 1 << Placed::Row;
        row("hide completed, attachment stage")
            << engine << "hide completed"
            << "A 07240015_100210045107.wav" << 1 << Placed::Row;
        row("hide completed, document")
            << engine << "hide completed"
            << "U 07240015_100210045107 a.docx" << 1 << Placed::Attachment;
    }
    // Old New and Stat jobs are where the engines part: FTPS skips the 121-day-old New job, while
    // the plain engine keeps both.
    QTest::newRow("FTPS: old new job") << Engine::Ftps << ""
                                       << "N 07240015_100210045107.wav" << 121 << Placed::Skipped;
    QTest::newRow("plain: old new job") << Engine::WinInet << ""
                                        << "N 07240015_100210045107.wav" << 121 << Placed::Row;
    QTest::newRow("plain: old stat job") << Engine::WinInet << ""
                                         << "S 07240015_100210045107.wav" << 121 << Placed::Row;
}

void TestRemoteListing::filters() {
    QFETCH(Engine, engine);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(int, ageDays);
    QFETCH(Placed, expected);
    Rig rig;
    // TransID is set for every row, so DoFilter alone decides whether the user filter acts, except
    // in the no-code row.
    rig.settings.TransID = QStringLiteral("77777");
    rig.settings.DoFilter = filter.startsWith(QLatin1String("user"));
    if (filter == QLatin1String("user, no code"))
        rig.settings.TransID.clear();
    rig.settings.LocFilter = filter == QLatin1String("location 7");
    // Location is always 7; only LocFilter turns the check on.
    rig.settings.Location = 7;
    rig.settings.HideComp = filter == QLatin1String("hide completed");
    // listOne returns listingEnded's text, which is empty when the folder closed without error.
    QCOMPARE(rig.listOne(engine, "type3", name, ageDays), QString());
    QCOMPARE(rig.placed(name), expected);
}

// Folder type12 gives every attachment record job type 12. Names with an underscore-ended
// extension still become rows when they follow the job pattern, while the header, the document and
// README go to attachments in listing order.
void TestRemoteListing::attachmentRecords() {
    Rig rig;
    rig.settings.FilterDays = 1000;
    const QString stopped = rig.listFtps(
        "type12", {"-rw-r--r-- 1 ftp ftp 300 Jul 24 10:12 _ 07240015_100210077707 hdr.hdr_",
                   "-rw-r--r-- 1 ftp ftp 300 Jul 24 10:12 U 07240015_100210077707 Report.doc_",
                   "-rw-r--r-- 1 ftp ftp 300 Jul 24 10:12 README",
                   "-rw-r--r-- 1 ftp ftp 300 Jul 24 10:12 N~07240015_100210045107.wa_",
                   "-rw-r--r-- 1 ftp ftp 300 Jul 24 10:12 N~07240016_100210045107.ai_"});
    QCOMPARE(stopped, QString());
    QCOMPARE(rig.rowNames(),
             QStringList({"N~07240015_100210045107.wa_", "N~07240016_100210045107.ai_"}));
    QCOMPARE(rig.attachmentNames(), QStringList({"_ 07240015_100210077707 hdr.hdr_",
                                                 "U 07240015_100210077707 Report.doc_", "README"}));
    for (const AttachListItem& item : rig.attachments.records())
        QCOMPARE(item.jobType, 12);
}

void TestRemoteListing::templates_data() {
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("FTPS") << Engine::Ftps << "templates"
                          << QStringList{"Discharge.docx", "Letter.wpd_", "Old.doc"};
    // On FTPS only the exact lower-case name is the template folder; "Templates" lists as a type
    // folder and offers nothing.
    QTest::newRow("FTPS, folder name in capitals is a type folder")
        << Engine::Ftps << "Templates" << QStringList{};
    // The plain engine takes "Templates" as the template folder, but it leaves out the 400-day-old
    // template that FTPS offers.
    QTest::newRow("plain: old template left out")
        << Engine::WinInet << "Templates" << QStringList{"Discharge.docx", "Letter.wpd_"};
}

void TestRemoteListing::templates() {
    QFETCH(Engine, engine);
    QFETCH(QString, folder);
    QFETCH(QStringList, offered);
    Rig rig;
    rig.listOne(engine, folder, "Discharge.docx", 1);
    // DocList.txt is listed in every case yet is never offered.
    rig.listOne(engine, folder, "DocList.txt", 1);
    rig.listOne(engine, folder, "Letter.wpd_", 1);
    rig.listOne(engine, folder, "Old.doc", 400);
    QCOMPARE(rig.templates, offered);
    QCOMPARE(rig.serverList.count(), 0);
    // Only the lower-case template folder is required to leave attachments empty.
    if (folder == QLatin1String("templates"))
        QVERIFY(rig.attachments.records().empty());
}

// Names that would not stay one plain file name once stored locally are never taken, and each
// leaves a log line; "." and ".." are passed over quietly.
void TestRemoteListing::unsafeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("logged");
    QTest::newRow("slash") << "../../etc/N~07240015_100210045107.wav"
                           << "Skipped server file with an unsafe name: "
                              "\"../../etc/N~07240015_100210045107.wav\"";
    QTest::newRow("backslash") << "..\\N~07240015_100210045107.wav"
                               << "Skipped server file with an unsafe name: "
                                  "\"..\\N~07240015_100210045107.wav\"";
    // The literal is split so that the digits after the NUL are not read into its octal escape.
    // The explicit length 15 (6 + 1 + 8) keeps the embedded NUL, where a plain C string would end.
    QTest::newRow("NUL") << QString::fromLatin1("N~0724\0"
                                                "0015.wav",
                                                15)
                         << "Skipped server file with an unsafe name: \"N~0724\\x000015.wav\"";
    QTest::newRow("control character") << "N~0724\x1b[2J.doc"
                                       << "Skipped server file with an unsafe name: "
                                          "\"N~0724\\x1b[2J.doc\"";
    // An empty expected text means that no log line at all is written.
    QTest::newRow("dot-dot alone") << ".."
                                   << "";
    QTest::newRow("dot alone") << "."
                               << "";
}

void TestRemoteListing::unsafeNames() {
    QFETCH(QString, name);
    QFETCH(QString, logged);
    for (const Engine engine : {Engine::Ftps, Engine::WinInet}) {
        // Each pair of engine and folder gets a fresh Rig, so a log line from one run cannot
        // satisfy the next.
        for (const QString& folder : {QStringLiteral("type3"), QStringLiteral("templates")}) {
            Rig rig;
            rig.listOne(engine, folder, name, 1);
            QCOMPARE(rig.serverList.count(), 0);
            QVERIFY(rig.attachments.records().empty());
            QVERIFY(rig.templates.isEmpty());
            QCOMPARE(rig.log, logged.isEmpty() ? QStringList() : QStringList{logged});
        }
    }
}

void TestRemoteListing::unreadableDateEndsOnlyThatFolder() {
    Rig rig;
    // Feb 30 makes the handler refuse the second line, so the third line is never handed over.
    const QString stopped =
        rig.listFtps("type3", {"-rw-r--r-- 1 ftp ftp 10 Jul 24 10:12 N~07240015_100210045107.wav",
                               "-rw-r--r-- 1 ftp ftp 10 Feb 30 10:12 N~07240016_100210045107.wav",
                               "-rw-r--r-- 1 ftp ftp 10 Jul 24 10:12 N~07240017_100210045107.wav"});
    QCOMPARE(stopped, QStringLiteral("'Feb 30 10:12' is not a valid date and time"));
    // The row gathered before the failure is still delivered when the folder ends.
    QCOMPARE(rig.rowNames(), QStringList{"N~07240015_100210045107.wav"});

    // A new folder on the same listing starts cleanly and adds to the rows already there.
    QCOMPARE(
        rig.listFtps("type4", {"-rw-r--r-- 1 ftp ftp 10 Jul 24 10:12 N~07240018_100210045107.wav"}),
        QString());
    QCOMPARE(rig.rowNames(),
             QStringList({"N~07240015_100210045107.wav", "N~07240018_100210045107.wav"}));

    // An empty QDateTime from the plain engine fails the folder with a "no date" text rather than
    // a parse message.
    rig.listing.WinInetFileFound("type5", FtpFileEntry{"N~07240019_100210045107.wav", 10, {}});
    QCOMPARE(rig.listing.listingEnded("type5"),
             QStringLiteral("no date for N~07240019_100210045107.wav"));
}

// A folder's rows reach the server list in one notification; the plain engine's busy line
// counts jobs (not attachments) and changes every hundredth job.
void TestRemoteListing::largeFolderArrivesAtOnce() {
    Rig rig;
    InsertCounter counter;
    rig.serverList.addObserver(&counter);
    // A busy screen with one line is up, and the check below expects the progress text to replace
    // that line rather than add another.
    rig.ui.showBusy();
    rig.ui.addBusyLine("Loading folder type3");
    const QDateTime lastWrite(QDate(2025, 7, 29), QTime(8, 0), Qt::UTC);
    // Each pass adds one job and one attachment, with an eight-digit number keeping names unique;
    // nothing reaches the list while the folder is open.
    for (int i = 0; i < 250; ++i) {
        const QString number = QString::number(i).rightJustified(8, u'0');
        QVERIFY(rig.listing.WinInetFileFound(
            "type3", {"N~" + number + "_100210045107.wav", 1024, lastWrite}));
        QVERIFY(rig.listing.WinInetFileFound(
            "type3", {"_ " + number + "_100210045107 a.hdr", 10, lastWrite}));
        QCOMPARE(rig.serverList.count(), 0);
    }
    // After 250 jobs the last hundredth is 200; counting all 500 entries would have ended at 500.
    QCOMPARE(rig.ui.busyLines.last(),
             QStringLiteral("Please wait.  Loading folder type3, file 200"));
    QCOMPARE(rig.ui.busyLines.size(), 1);
    QCOMPARE(rig.listing.listingEnded("type3"), QString());
    // One insert of 250 rows, with the attachments kept out of the server list.
    QCOMPARE(counter.inserts, 1);
    QCOMPARE(counter.rowsInserted, 250);
    QCOMPARE(rig.serverList.count(), 250);
    QCOMPARE(int(rig.attachments.records().size()), 250);
    // countListedEntry was called once per job, not once per attachment.
    QCOMPARE(rig.listedEntries, 250);
    // The counter is declared after rig and so is destroyed first; detaching it here keeps the
    // list from pointing at it past its life.
    rig.serverList.removeObserver(&counter);
}

QTEST_GUILESS_MAIN(TestRemoteListing)
#include "test_remote_listing.moc"
