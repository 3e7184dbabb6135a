/*
 * Runs live logons against a local FTP server fixture holding files under type3, type12 and
 * templates. Each case checks which job rows, attachments and templates a RemoteListing produces.
 * Every case builds a fresh LiveRig, in which FtpFacade callbacks feed the RemoteListing and both
 * write into one shared log. The WinInet setting picks the listing engine, and each filter is run
 * through both engines. initTestCase creates the server files before any case runs, and each case
 * logs on, checks the results, then logs off.
 */
#include "core/ftp/ftp_facade.h"
#include "core/jobs/remote_listing.h"
#include "core/settings/settings.h"
#include "core/ui/job_columns.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;

namespace {

// The backslash in this name makes the listing skip the file and log it, which filters() checks.
const QString UnsafeName = QStringLiteral("N~0724\\evil.wav");
// The dirList handler swaps this file's date for an impossible one to force a date failure.
const QString BadDateName = QStringLiteral("N 07240099_100210045107.wav");

// Yesterday at 10:12:00 UTC: a recent file whose minute-precision LIST date loses nothing.
QDateTime recent() {
    return QDateTime(QDate::currentDate().addDays(-1), QTime(10, 12), Qt::UTC);
}

// Files 200 days old are what separate the two engines' expected results in filters_data.
QDateTime daysAgo(int days) {
    return QDateTime(QDate::currentDate().addDays(-days), QTime(10, 12), Qt::UTC);
}

// The facade wired to a listing, as the main window wires them; logging on lists `folders`.
struct LiveRig {
    test::ScriptedUi ui;
    Settings settings;
    // Padded to 45 characters; "Anna Example" from this record appears in the expected row of
    // rowsMatchAcrossEngines.
    QStringList permissions{QStringLiteral("10021Anna Example").leftJustified(45)};
    JobList serverList{serverColumnCaptions()};
    ServerAttachmentList attachments;
    QStringList templates;
    QStringList log;
    // connectJobFolders lists these folders in order, and listedOk keeps the ones that succeeded.
    QStringList folders{QStringLiteral("type3"), QStringLiteral("type12"),
                        QStringLiteral("templates")};
    QStringList listedOk;
    // listing is declared before facade, so it is already built when handlers() captures it during
    // facade's construction.
    RemoteListing listing{settings,
                          permissions,
                          {serverList, attachments, templates},
                          ui,
                          [this](const QString& line) { log << line; }};
    FtpFacade facade{settings, ui, serverList, handlers()};

    LiveRig(const FtpServerFixture& server, bool winInet) {
        server.applyTo(settings);
        settings.WinInet = winInet;
        settings.ResponseTimeout = 5;
        // The listing's count comes from the facade's running total, which the "Files:" busy panel
        // text checked in filters() reflects.
        listing.countListedEntry = [this] {
            facade.countListedEntry();
            return facade.listedEntryCount();
        };
    }

    FtpFacadeHandlers handlers() {
        FtpFacadeHandlers h;
        h.writeLog = [this](const QString& text) { log << text; };
        // Returns true even when a folder fails, so one bad folder does not stop logon; listedOk
        // shows what actually listed.
        h.connectJobFolders = [this] {
            for (const QString& folder : folders)
                if (facade.FtpListFolder(folder))
                    listedOk << folder;
            return true;
        };
        // Stands in for a server whose LIST line carries a date nobody can read.
        h.dirList = [this](const QString& folder, FtpListEntry entry) {
            // entry is taken by value, so rewriting dateText changes only what the listing sees.
            if (entry.name == BadDateName)
                entry.dateText = QStringLiteral("Feb 30 10:12");
            return listing.ipsFTPS1DirList(folder, entry);
        };
        h.fileFound = [this](const QString& folder, const FtpFileEntry& entry) {
            return listing.WinInetFileFound(folder, entry);
        };
        h.listingEnded = [this](const QString& folder) { return listing.listingEnded(folder); };
        return h;
    }

    // Sorted so comparisons do not depend on the server's listing order.
    QStringList rowNames() const {
        QStringList names;
        for (const JobRow& row : serverList.rows())
            names << row.texts.value(ColFileName);
        names.sort();
        return names;
    }
    // Each item becomes name@jobType, e.g. "U 07240018_100210077707 Report.doc@3" for a type3
    // file.
    QStringList attachmentNames() const {
        QStringList names;
        for (const AttachListItem& item : attachments.records())
            names << item.fileName + u'@' + QString::number(item.jobType);
        names.sort();
        return names;
    }
};

} // namespace

class LiveListingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filters_data();
    void filters();
    void rowsMatchAcrossEngines();
    void unreadableDateEndsOnlyThatFolder();

private:
    void put(const QString& path, const QDateTime& modified);
    FtpServerFixture m_server;
};

// Writes 61440 bytes, which shows as "60KB" in the expected row, then sets the modification time
// the server will report. The file is reopened read-write so setFileTime can apply.
void LiveListingTest::put(const QString& path, const QDateTime& modified) {
    const QString file = m_server.root() + u'/' + path;
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    pv::test::writeBytes(file, QByteArray(61440, 'x'));
    QFile handle(file);
    QVERIFY(handle.open(QIODevice::ReadWrite));
    QVERIFY(handle.setFileTime(modified, QFileDevice::FileModificationTime));
}

void LiveListingTest::initTestCase() {
    // Test mode keeps QStandardPaths away from the real user locations.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
    put("type3/N~07240015_100210045107.wav", recent());
    put("type3/N 07240016_100210045107.wav", daysAgo(200));
    put("type3/D 07240017_100210045117.wav", recent());
    put("type3/U 07240018_100210045107.wav", recent());
    put("type3/U 07240018_100210077707 Report.doc", recent());
    // The .doc and .hdr_ files are expected as type-3 attachments rather than rows.
    put("type3/_ 07240015_100210077707 hdr.hdr_", recent());
    put("type3/N 07240019_777770045107.wav", recent());
    put("type3/" + UnsafeName, recent());
    put("type12/S 07240020_100210045107.dss", recent());
    put("templates/Discharge.docx", recent());
    put("templates/DocList.txt", recent());
    put("templates/Old.doc", daysAgo(200));
}

// Each filter on its own against a real server, through both engines.
void LiveListingTest::filters_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("attachments");
    QTest::addColumn<QStringList>("offered");

    const QStringList allRows{"D 07240017_100210045117.wav", "N 07240019_777770045107.wav",
                              "N~07240015_100210045107.wav", "S 07240020_100210045107.dss",
                              "U 07240018_100210045107.wav"};
    const QStringList allAttachments{"U 07240018_100210077707 Report.doc@3",
                                     "_ 07240015_100210077707 hdr.hdr_@3"};
    const QString oldNewJob = QStringLiteral("N 07240016_100210045107.wav");
    const auto with = [](QStringList list, const QString& name) {
        list << name;
        list.sort();
        return list;
    };
    const auto without = [](QStringList list, const QString& name) {
        list.removeAll(name);
        return list;
    };

    // With no filter, the two engines differ only on 200-day-old files, for both the old new job
    // and the old template.
    QTest::newRow("FTPS, no filter: old new job hidden, every template offered")
        << false << "" << allRows << allAttachments << QStringList{"Discharge.docx", "Old.doc"};
    QTest::newRow("plain, no filter: old new job shown, old template left out")
        << true << "" << with(allRows, oldNewJob) << allAttachments
        << QStringList{"Discharge.docx"};
    // Each filter row starts from its engine's no-filter baseline and removes what that filter
    // hides.
    for (const bool winInet : {false, true}) {
        const QStringList base = winInet ? with(allRows, oldNewJob) : allRows;
        const QStringList offered =
            winInet ? QStringList{"Discharge.docx"} : QStringList{"Discharge.docx", "Old.doc"};
        const QString engine = winInet ? QStringLiteral("plain, ") : QStringLiteral("FTPS, ");
        // Location 7 drops only the D file, whose name ends in 45117 where the rest end in 07.
        QTest::newRow(qPrintable(engine + "location 7"))
            << winInet << "location" << without(base, "D 07240017_100210045117.wav")
            << allAttachments << offered;
        QTest::newRow(qPrintable(engine + "hide completed"))
            << winInet << "hide completed" << without(base, "U 07240018_100210045107.wav")
            << allAttachments << offered;
        // TransID 77777 matches only the name containing 777770045107, and neither attachment name
        // matches, so no attachments remain.
        QTest::newRow(qPrintable(engine + "user filter"))
            << winInet << "user" << QStringList{"N 07240019_777770045107.wav"} << QStringList{}
            << offered;
    }
}

void LiveListingTest::filters() {
    QFETCH(bool, winInet);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, attachments);
    QFETCH(QStringList, offered);
    LiveRig rig(m_server, winInet);
    // At most one filter flag is set per row, and an empty filter string leaves all three off.
    rig.settings.LocFilter = filter == QLatin1String("location");
    rig.settings.Location = 7;
    rig.settings.HideComp = filter == QLatin1String("hide completed");
    rig.settings.DoFilter = filter == QLatin1String("user");
    rig.settings.TransID = QStringLiteral("77777");

    QVERIFY(rig.facade.FtpLogon());
    QCOMPARE(rig.listedOk, rig.folders);
    QCOMPARE(rig.rowNames(), rows);
    QCOMPARE(rig.attachmentNames(), attachments);
    QCOMPARE(rig.templates, offered);
    QVERIFY2(rig.log.contains(QStringLiteral("Skipped server file with an unsafe name: \"") +
                              UnsafeName + u'"'),
             qPrintable(rig.log.join(u'\n')));
    // The Files panel shows the number of rows kept, e.g. "Files:  5" for the FTPS no-filter case.
    QCOMPARE(rig.ui.busyPanels.value(int(BusyPanel::Files)),
             QStringLiteral("Files:  ") + QString::number(rows.size()));
    QVERIFY(rig.facade.FtpLogoff());
}

// The same server file gives the same row through either engine.
void LiveListingTest::rowsMatchAcrossEngines() {
    const QString name = QStringLiteral("N~07240015_100210045107.wav");
    // Columns in order: name, status, job number, folder, user, then parts cut from the name,
    // size, length and the local-format time. The date part follows the system locale, with the
    // time fixed at 10:12:00 AM by recent().
    const QStringList expected{
        name,           "Stat",
        "07240015",     "type3",
        "Anna Example", "00451",
        "07",           "60KB",
        "1.00min",      QLocale::system().toString(recent().date(), "M/d/yyyy") + " 10:12:00 AM"};
    for (const bool winInet : {false, true}) {
        LiveRig rig(m_server, winInet);
        rig.folders = {QStringLiteral("type3")};
        QVERIFY(rig.facade.FtpLogon());
        const auto row = std::find_if(rig.serverList.rows().begin(), rig.serverList.rows().end(),
                                      [&](const JobRow& r) { return r.texts.value(0) == name; });
        QVERIFY(row != rig.serverList.rows().end());
        QCOMPARE(row->texts, expected);
        QCOMPARE(row->smallImage, 0);
        QVERIFY(rig.facade.FtpLogoff());
    }
}

// A date that cannot be read ends that folder's listing with the reason; the next folder lists.
void LiveListingTest::unreadableDateEndsOnlyThatFolder() {
    // These folders exist only for this case and are deleted at its end, leaving the server as
    // initTestCase set it up.
    put("type4/" + BadDateName, recent());
    put("type5/N 07240098_100210045107.wav", recent());
    LiveRig rig(m_server, false);
    rig.folders = {QStringLiteral("type4"), QStringLiteral("type5")};
    QVERIFY(rig.facade.FtpLogon());
    // type4 fails on the bad date and so is missing from listedOk, yet type5 still lists after it.
    QCOMPARE(rig.listedOk, QStringList{"type5"});
    QVERIFY2(rig.log.contains(
                 QStringLiteral("Dir list failed: 'Feb 30 10:12' is not a valid date and time")),
             qPrintable(rig.log.join(u'\n')));
    QCOMPARE(rig.rowNames(), QStringList{"N 07240098_100210045107.wav"});
    QVERIFY(rig.facade.FtpLogoff());
    QVERIFY(QDir(m_server.root() + "/type4").removeRecursively());
    QVERIFY(QDir(m_server.root() + "/type5").removeRecursively());
}

QTEST_GUILESS_MAIN(LiveListingTest)
#include "test_live_listing.moc"
