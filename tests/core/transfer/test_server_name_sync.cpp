/*
 * Tests SyncServerNames, which pairs each local job with its server copy and renames whichever
 * side must follow. It is reached through FtpLogon, which lists the server folders and then
 * synchronises, and also called directly on lists filled in memory. One fixture FTP server runs
 * for the whole test case, and init empties its type3 and type4 folders before each test. The
 * checks cover file names on both sides, the list rows and connection lines, a single
 * status-summary rebuild, and a one-second bound for 10,000 pairs.
 */
#include "connection_rig.h"
#include "core/transfer/server_name_sync.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::touch;

namespace {

const QString Tom = QStringLiteral("TR001");
const QString Tara = QStringLiteral("TR002");

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Builds list rows for tests that fill the lists directly rather than loading files; the status
// column comes from the name's two-character prefix.
JobRow row(const QString& name, const QString& folder) {
    return JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), folder}};
}

} // namespace

class ServerNameSyncTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pair_data();
    void pair();
    void localOrderThenServerOrder();
    void tenThousandJobs();

private:
    // A rig pointed at the server, with two known transcriptionists.
    std::unique_ptr<ConnectionRig> rig();
    QString serverFolder(const QString& name) const { return m_server.root() + u'/' + name; }

    // Shared by every test and started once in initTestCase, so init must clear its folders
    // between rows.
    FtpServerFixture m_server;
};

void ServerNameSyncTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

// Recreating both folders empty keeps files from an earlier row from being paired in the next one.
void ServerNameSyncTest::init() {
    for (const char* folder : {"type3", "type4"}) {
        QDir(serverFolder(folder)).removeRecursively();
        QVERIFY(QDir().mkpath(serverFolder(folder)));
    }
}

// The permission records give the IDs display names, so a renamed server row can show "Tara Reed".
std::unique_ptr<ConnectionRig> ServerNameSyncTest::rig() {
    auto rig = std::make_unique<ConnectionRig>();
    m_server.applyTo(rig->settings);
    rig->permissions.list = {test::permissionRecord(Tom, "Tom Typist", "00", "00"),
                             test::permissionRecord(Tara, "Tara Reed", "00", "00")};
    return rig;
}

// Each row puts one file on each side. Local C or Q beats server D, and the server takes the local
// transcriptionist. Server U and E win, and the local job keeps its own transcriptionist. Q
// against R, a change of extension alone, and a different job number all leave both names as they
// are.
void ServerNameSyncTest::pair_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("localAfter");
    QTest::addColumn<QString>("serverAfter");
    const QString d1 = jobName("D ", 1, Tom);
    QTest::newRow("C vs D: the server follows with the local transcriptionist")
        << jobName("C ", 1, Tara) << d1 << jobName("C ", 1, Tara) << jobName("C ", 1, Tara);
    QTest::newRow("Q vs D: the server follows")
        << jobName("Q ", 1, Tara) << d1 << jobName("Q ", 1, Tara) << jobName("Q ", 1, Tara);
    QTest::newRow("Q vs U: the local job follows, keeping its transcriptionist")
        << jobName("Q ", 1, Tara) << jobName("U ", 1, Tom) << jobName("U ", 1, Tara)
        << jobName("U ", 1, Tom);
    QTest::newRow("Q vs R: nothing changes") << jobName("Q ", 1, Tara) << jobName("R ", 1, Tom)
                                             << jobName("Q ", 1, Tara) << jobName("R ", 1, Tom);
    QTest::newRow("server E: the local job follows")
        << jobName("C ", 1, Tara) << jobName("E ", 1, Tom) << jobName("E ", 1, Tara)
        << jobName("E ", 1, Tom);
    QTest::newRow("Q vs E: the local job follows")
        << jobName("Q ", 1, Tara) << jobName("E ", 1, Tom) << jobName("E ", 1, Tara)
        << jobName("E ", 1, Tom);
    QTest::newRow(".wa_ vs .wav: only the extension differs")
        << d1 << jobName("D ", 1, Tom, ".wa_") << d1 << jobName("D ", 1, Tom, ".wa_");
    QTest::newRow("STAT marker carried, the server's extension kept")
        << jobName("S~", 1, Tara) << jobName("N ", 1, Tom, ".wa_") << jobName("S~", 1, Tara)
        << jobName("S~", 1, Tara, ".wa_");
    QTest::newRow("another job") << jobName("C ", 2, Tara) << d1 << jobName("C ", 2, Tara) << d1;
}

// Through the logon, which lists type3 and then synchronises.
void ServerNameSyncTest::pair() {
    QFETCH(QString, local);
    QFETCH(QString, server);
    QFETCH(QString, localAfter);
    QFETCH(QString, serverAfter);
    const auto r = rig();
    r->settings.UserType = QStringLiteral("3");
    // The local file goes onto disk and LoadLocalFiles fills the local list, while the server file
    // is placed straight into the fixture's root.
    QVERIFY(touch(r->dataPath("Type3/" + local)));
    QVERIFY(touch(serverFolder("type3") + u'/' + server));
    LoadLocalFiles(r->localStore, QString());

    QVERIFY(r->facade.FtpLogon());

    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{localAfter});
    QCOMPARE(filesIn(serverFolder("type3")), QStringList{serverAfter});
    QCOMPARE(r->localList.caption(0), localAfter);
    QCOMPARE(r->serverList.count(), 1);
    const JobRow& serverRow = r->serverList.row(0);
    QCOMPARE(serverRow.texts.value(ColFileName), serverAfter);
    QCOMPARE(serverRow.texts.value(ColStatus), StatusText(serverAfter.left(2)));
    // Only when the server file was renamed does its row take the local row's transcriptionist
    // name and both images, with a "Renaming" line and a final "Status:  Renamed" line.
    if (serverAfter != server) {
        const JobRow& localRow = r->localList.row(0);
        QCOMPARE(serverRow.texts.value(ColTranscriptionist), QStringLiteral("Tara Reed"));
        QCOMPARE(serverRow.smallImage, localRow.smallImage);
        QCOMPARE(serverRow.stateImage, localRow.stateImage);
        QVERIFY(r->ui.connectionLines.contains(QStringLiteral("Renaming ") + server));
        QCOMPARE(r->ui.connectionLines.last(), QStringLiteral("Status:  Renamed ") + serverAfter);
    }
}

// Local job 2 is listed before job 1, and job 2 also has a copy in type4. The renames follow local
// order first, and within one job every server copy is handled, across folders, before the next
// job.
void ServerNameSyncTest::localOrderThenServerOrder() {
    const auto r = rig();
    r->settings.UserType = QStringLiteral("3,4");
    const QString first = jobName("C ", 2, Tara);
    const QString second = jobName("C ", 1, Tara);
    r->localList.setRows({row(first, "type3"), row(second, "type3")});
    QVERIFY(touch(serverFolder("type3") + u'/' + jobName("D ", 1, Tom)));
    QVERIFY(touch(serverFolder("type3") + u'/' + jobName("D ", 2, Tom)));
    QVERIFY(touch(serverFolder("type4") + u'/' + jobName("D ", 2, Tom)));
    // The status summary is rebuilt once, from the server list as the renames left it.
    QList<QStringList> summarised;
    r->context.RebuildStatusSummary = [&] {
        QStringList names;
        for (int row = 0; row < r->serverList.count(); ++row)
            names << r->serverList.caption(row);
        summarised << names;
    };

    QVERIFY(r->facade.FtpLogon());

    QStringList renamed;
    for (const QString& line : r->ui.connectionLines) {
        if (line.startsWith(QStringLiteral("Renaming ")))
            renamed << jobIdentity(line.mid(9));
    }
    const QString firstJob = jobIdentity(first);
    const QString secondJob = jobIdentity(second);
    QCOMPARE(renamed, (QStringList{firstJob, firstJob, secondJob}));
    // entryList sorts by name, so C job 1 comes before C job 2.
    QCOMPARE(filesIn(serverFolder("type3")), (QStringList{second, first}));
    QCOMPARE(filesIn(serverFolder("type4")), QStringList{first});
    QCOMPARE(summarised.size(), 1);
    // Two copies of the renamed job in a single summary show that it was built once, after all
    // renames.
    QCOMPARE(summarised.first().count(first), 2);
}

// Every local job has its server copy, none needs a rename: comparing all pairs would take
// 10^8 job comparisons.
void ServerNameSyncTest::tenThousandJobs() {
    constexpr int jobs = 10000;
    const auto r = rig();
    std::vector<JobRow> local;
    std::vector<JobRow> server;
    // Odd jobs are in review (local Q, server R), even ones differ only in the extension; the
    // server list runs in the opposite order.
    const auto name = [&](int n, bool server) {
        if (n % 2)
            return jobName(server ? "R " : "Q ", n, Tara);
        return jobName("D ", n, Tara, server ? ".wa_" : ".wav");
    };
    for (int n = 0; n < jobs; ++n) {
        local.push_back(row(name(n, false), "type3"));
        // Local job n pairs with server entry jobs-1-n, so walking both lists in step finds no
        // pairs.
        server.push_back(row(name(jobs - 1 - n, true), "type3"));
    }
    r->localList.setRows(std::move(local));
    r->serverList.setRows(std::move(server));

    QElapsedTimer timer;
    timer.start();
    SyncServerNames(r->context);
    const qint64 elapsed = timer.elapsed();

    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed) + " ms"));
    QVERIFY(r->ui.connectionLines.isEmpty());
    // Job 1's local name is still Q, so the R copy was not followed.
    QCOMPARE(r->localList.caption(1), jobName("Q ", 1, Tara));
}

QTEST_GUILESS_MAIN(ServerNameSyncTest)
#include "test_server_name_sync.moc"
