// The FTP commands a download and an upload send, counted in the test server's log of what it
// received, per command kind: on a real network every command is a round trip, so none may be
// sent whose answer the client already has (a size from the listing, the transfer type, the
// current folder), and each transfer sets up one data connection.

#include "core/transfer/download_command.h"
#include "core/transfer/upload_command.h"
#include "job_rig.h"
#include "support/command_counts.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::CommandCounts;
using pv::test::ConnectionRig;
using pv::test::describeCounts;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

constexpr int Jobs = 3;
const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");

// The kinds of the commands received since `mark` (a count of log lines).
CommandCounts commandsSince(const FtpServerFixture& server, qsizetype mark) {
    return test::countCommandKinds(server.receivedCommands().mid(mark));
}

// What becomes of a file between its listing and its download.
enum Change { Unchanged, Grown, CutWhileSent };

} // namespace

class TransferRoundTripsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void download_data();
    void download();
    void upload_data();
    void upload();
    void listedSizeProvesTheFile_data();
    void listedSizeProvesTheFile();

private:
    QString onServer(const QString& name) const { return m_server.root() + "/type3/" + name; }

    FtpServerFixture m_server;
};

void TransferRoundTripsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

void TransferRoundTripsTest::init() {
    QDir(m_server.root() + "/type3").removeRecursively();
    QVERIFY(QDir().mkpath(m_server.root() + "/type3"));
}

void TransferRoundTripsTest::download_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<CommandCounts>("expected");
    // Per job: a data connection and a RETR for the header, the document and the voice file,
    // the lock and the Downloaded renames. Once per command: the transfer type.
    const CommandCounts perCommand{{"EPSV", 3 * Jobs},
                                   {"RETR", 3 * Jobs},
                                   {"RNFR", 2 * Jobs},
                                   {"RNTO", 2 * Jobs},
                                   {"TYPE", 1}};
    QTest::newRow("FTPS engine") << false << perCommand;
    CommandCounts plainEngine = perCommand;
    plainEngine["PWD"] = 1; // the command's connection check asks the server
    QTest::newRow("plain-FTP engine") << true << plainEngine;
}

// New jobs, each with a header, a document and a voice file, all downloaded.
void TransferRoundTripsTest::download() {
    QFETCH(bool, winInet);
    QFETCH(CommandCounts, expected);
    for (int number = 1; number <= Jobs; ++number) {
        QVERIFY(writeBytes(onServer(jobName("N ", number, NoOne, ".hdr")), "header fields"));
        QVERIFY(
            writeBytes(onServer(jobName("N ", number, NoOne, ".doc")), test::randomBytes(3000)));
        QVERIFY(writeBytes(onServer(jobName("N ", number, NoOne)), test::randomBytes(6000)));
    }
    auto rig = test::loggedOnJobRig(m_server, Me,
                                    [winInet](ConnectionRig& r) { r.settings.WinInet = winInet; });
    QVERIFY(rig);
    rig->permissions.userRecord = rig->permissions.list.first();
    rig->ui.answers = {Yes};
    const qsizetype mark = m_server.receivedCommands().size();

    mnuDnldNewFilesClick(rig->context);

    QCOMPARE(QDir(rig->dataPath("Type3")).entryList(QDir::Files).size(), Jobs);
    const CommandCounts sent = commandsSince(m_server, mark);
    QVERIFY2(sent == expected,
             qPrintable(QStringLiteral("sent: ") + describeCounts(sent) +
                        QStringLiteral("; expected: ") + describeCounts(expected)));
}

void TransferRoundTripsTest::upload_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<CommandCounts>("expected");
    // Per job: the header and the document each stored under a temporary name and renamed;
    // then the voice file's rename to Uploaded. Once per command: the transfer type.
    const CommandCounts perCommand{{"EPSV", 2 * Jobs},
                                   {"STOR", 2 * Jobs},
                                   {"RNFR", 3 * Jobs},
                                   {"RNTO", 3 * Jobs},
                                   {"TYPE", 1}};
    QTest::newRow("FTPS engine") << false << perCommand;
    CommandCounts plainEngine = perCommand;
    plainEngine["PWD"] = 1; // the command's connection check asks the server
    QTest::newRow("plain-FTP engine") << true << plainEngine;
}

// Finished jobs, each with a header and a document, their voice files on the server.
void TransferRoundTripsTest::upload() {
    QFETCH(bool, winInet);
    QFETCH(CommandCounts, expected);
    for (int number = 1; number <= Jobs; ++number)
        QVERIFY(writeBytes(onServer(jobName("D ", number, Me)), "voice"));
    auto rig = test::loggedOnJobRig(m_server, Me, [winInet](ConnectionRig& r) {
        r.settings.WinInet = winInet;
        for (int number = 1; number <= Jobs; ++number) {
            const QString job = jobName("A ", number, Me);
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
            QVERIFY(writeBytes(r.dataPath("Headers/" + DerivedHeaderName(job, Me, "Header")),
                               "header fields"));
            QVERIFY(writeBytes(
                r.dataPath("Documents/" + DerivedDocumentName(job, Me, false, "Report", ".doc")),
                test::randomBytes(3000)));
        }
    });
    QVERIFY(rig);
    rig->ui.answers = {Yes};
    const qsizetype mark = m_server.receivedCommands().size();

    mnuUploadAllClick(rig->context);

    QCOMPARE(QDir(m_server.root() + "/type3").entryList(QDir::Files).size(), 3 * Jobs);
    const CommandCounts sent = commandsSince(m_server, mark);
    QVERIFY2(sent == expected,
             qPrintable(QStringLiteral("sent: ") + describeCounts(sent) +
                        QStringLiteral("; expected: ") + describeCounts(expected)));
}

void TransferRoundTripsTest::listedSizeProvesTheFile_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<int>("sizeQuestions");
    for (const bool winInet : {false, true}) {
        const QString engine =
            winInet ? QStringLiteral("plain-FTP engine, ") : QStringLiteral("FTPS engine, ");
        QTest::newRow(qPrintable(engine + "as listed")) << winInet << int(Unchanged) << true << 0;
        QTest::newRow(qPrintable(engine + "grown since the listing"))
            << winInet << int(Grown) << true << 1;
        QTest::newRow(qPrintable(engine + "cut short while it was sent"))
            << winInet << int(CutWhileSent) << false << 1;
    }
}

// The size a listing showed stands in for SIZE, and the bytes that arrive are still counted
// against it: a file that changed since is asked about once and taken only when the server's
// size now matches what arrived.
void TransferRoundTripsTest::listedSizeProvesTheFile() {
    QFETCH(bool, winInet);
    QFETCH(int, change);
    QFETCH(bool, downloaded);
    QFETCH(int, sizeQuestions);
    FtpServerFixture slow; // slow enough for the file to be cut while it goes out
    QVERIFY2(
        slow.start(FtpServerMode::Plain, FtpServerOptions{.throttleBytesPerSecond = 256 * 1024}),
        qPrintable(slow.error()));
    const QString voice = jobName("N ", 1, NoOne);
    const QString onSlow = slow.root() + "/type3/" + voice;
    QVERIFY(QDir().mkpath(slow.root() + "/type3"));
    QVERIFY(writeBytes(onSlow, test::randomBytes(512 * 1024)));
    ConnectionRig rig;
    slow.applyTo(rig.settings);
    rig.settings.WinInet = winInet;
    QVERIFY(rig.facade.FtpLogon());
    QVERIFY(rig.facade.FtpListFolder("type3"));
    const QByteArray grown = test::randomBytes(600 * 1024);
    if (change == Grown)
        QVERIFY(writeBytes(onSlow, grown));
    if (change == CutWhileSent) {
        // The server has read past the new end: it ends the transfer at once, with success.
        rig.ui.onProcessEvents = [&rig, &onSlow, done = false]() mutable {
            if (done || rig.ui.progressBytes.size() < 3)
                return;
            done = true;
            QVERIFY(QFile::resize(onSlow, 10));
        };
    }
    const QString local = rig.dataPath("voice.part");
    const qsizetype mark = slow.receivedCommands().size();

    QCOMPARE(rig.facade.FtpGetFile("type3/" + voice, local), downloaded);

    QCOMPARE(commandsSince(slow, mark).value("SIZE"), sizeQuestions);
    if (downloaded) {
        QCOMPARE(readBytes(local), readBytes(onSlow));
        QCOMPARE(rig.facade.transferSize(), QFileInfo(onSlow).size());
    } else {
        QVERIFY(!QFile::exists(local));
        QVERIFY2(rig.log.join(u'\n').contains(" bytes arrived"), qPrintable(rig.log.join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(TransferRoundTripsTest)
#include "test_transfer_round_trips.moc"
