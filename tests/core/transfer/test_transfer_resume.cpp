// Transfers cut by a lost connection, against a real FTP server that drops both of its
// connections once a transfer has moved half of a file: the download goes on from the bytes in
// its partial file (REST), the upload from the bytes the server holds (APPE), each byte-identical
// to its source; a server that cannot resume gets the file once more from the start; a server
// that stays away ends the transfer cleanly after three attempts, with nothing under the job's
// name on either side.

#include "core/transfer/complete_put.h"
#include "core/transfer/download_command.h"
#include "core/transfer/upload_command.h"
#include "job_rig.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

constexpr qint64 FileBytes = 8 * 1024 * 1024;
constexpr qint64 HalfBytes = FileBytes / 2;
const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The byte a download was resumed at, from the server's log (REST n); -1 when none was.
qint64 restartedAt(const FtpServerFixture& server) {
    for (const QString& line : server.receivedCommands())
        if (line.section(u' ', 1, 1) == u"REST")
            return line.section(u' ', 2, 2).toLongLong();
    return -1;
}

int countOf(const FtpServerFixture& server, const QString& kind) {
    const QStringList lines = server.receivedCommands();
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
        return line.section(u' ', 1, 1) == kind;
    }));
}

// Where the client's log says the transfer was resumed, and the bytes the resumed attempt
// moved; {-1, -1} when it was not.
std::pair<qint64, qint64> resumedAttempt(const QStringList& log) {
    static const QRegularExpression resumed(
        QStringLiteral(R"(^Resumed .* at byte (\d+): (\d+) bytes in this attempt$)"));
    for (const QString& line : log)
        if (const auto match = resumed.match(line); match.hasMatch())
            return {match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    return {-1, -1};
}

// The first attempt moved about half of the file, the resumed one the rest.
bool resumedAtAboutHalf(const std::pair<qint64, qint64>& attempt) {
    const auto [at, bytes] = attempt;
    return at > HalfBytes / 2 && at <= HalfBytes + 512 * 1024 && bytes == FileBytes - at;
}

bool anyLineWith(const QStringList& log, const QString& text) {
    return std::any_of(log.begin(), log.end(),
                       [&](const QString& line) { return line.contains(text); });
}

void addEngineRows() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::newRow("plain-FTP engine") << true << int(FtpServerMode::Plain);
    QTest::newRow("FTPS engine, plain") << false << int(FtpServerMode::Plain);
    QTest::newRow("FTPS engine, explicit TLS") << false << int(FtpServerMode::Explicit);
}

} // namespace

class TransferResumeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void downloadResumes_data();
    void downloadResumes();
    void uploadResumes_data() { addEngineRows(); }
    void uploadResumes();
    void refusedResumeStartsOver_data();
    void refusedResumeStartsOver();
    void voiceDownloadOfAJob();
    void cancelWhileWaitingToResume();
    void serverStaysAway_data();
    void serverStaysAway();

private:
    // A server that loses its connections once, half-way through the first large transfer.
    bool startDropping(FtpServerFixture& server, FtpServerMode mode, bool refuseResume = false);
    QTemporaryDir m_local;
};

void TransferResumeTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

bool TransferResumeTest::startDropping(FtpServerFixture& server, FtpServerMode mode,
                                       bool refuseResume) {
    FtpServerOptions options;
    options.dropAfterBytes = HalfBytes;
    options.refuseResume = refuseResume;
    return server.start(mode, options) && QDir().mkpath(server.root() + "/type3");
}

void TransferResumeTest::downloadResumes_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("listed"); // the listing's size stands in for SIZE
    QTest::newRow("plain-FTP engine") << true << int(FtpServerMode::Plain) << true;
    QTest::newRow("FTPS engine, plain") << false << int(FtpServerMode::Plain) << true;
    QTest::newRow("FTPS engine, explicit TLS") << false << int(FtpServerMode::Explicit) << true;
    QTest::newRow("FTPS engine, not listed") << false << int(FtpServerMode::Plain) << false;
}

// The file arrives whole, the second attempt fetching about the half the first did not, and the
// progress counts the whole file.
void TransferResumeTest::downloadResumes() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    QFETCH(bool, listed);
    FtpServerFixture server;
    QVERIFY2(startDropping(server, FtpServerMode(mode)), qPrintable(server.error()));
    const QByteArray voice = test::randomBytes(FileBytes);
    QVERIFY(writeBytes(server.root() + "/type3/big.wav", voice));
    ConnectionRig rig;
    server.applyTo(rig.settings);
    rig.settings.WinInet = winInet;
    QVERIFY(rig.facade.FtpLogon());
    QVERIFY(!listed || rig.facade.FtpListFolder("type3"));
    const QString local = m_local.filePath("big.wav");

    QVERIFY2(rig.facade.FtpGetFile("type3/big.wav", local), qPrintable(rig.log.join(u'\n')));

    QCOMPARE(sha256(readBytes(local)), sha256(voice));
    const auto attempt = resumedAttempt(rig.log);
    QVERIFY2(resumedAtAboutHalf(attempt), qPrintable(rig.log.join(u'\n')));
    QCOMPARE(restartedAt(server), attempt.first);
    QCOMPARE(rig.facade.transferSize(), FileBytes);
    QVERIFY(anyLineWith(rig.log, "Connection lost during big.wav after "));
    QVERIFY(rig.facade.FtpIsConnected());
    QCOMPARE(QDir(m_local.path()).entryList(QDir::Files), QStringList{"big.wav"});
    QVERIFY(QFile::remove(local));
}

// The temporary name takes the rest of the file by APPE; the server's copy ends up whole.
void TransferResumeTest::uploadResumes() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    FtpServerFixture server;
    QVERIFY2(startDropping(server, FtpServerMode(mode)), qPrintable(server.error()));
    const QByteArray document = test::randomBytes(FileBytes);
    const QString local = m_local.filePath("up.doc");
    QVERIFY(writeBytes(local, document));
    ConnectionRig rig;
    server.applyTo(rig.settings);
    rig.settings.WinInet = winInet;
    QVERIFY(rig.facade.FtpLogon());

    QVERIFY2(PutComplete(rig.facade, rig.data.path(), local, "type3/up.doc"),
             qPrintable(rig.log.join(u'\n')));

    QCOMPARE(test::filesWithHidden(server.root() + "/type3"), QStringList{"up.doc"});
    QCOMPARE(sha256(readBytes(server.root() + "/type3/up.doc")), sha256(document));
    QCOMPARE(countOf(server, "APPE"), 1);
    QVERIFY2(resumedAtAboutHalf(resumedAttempt(rig.log)), qPrintable(rig.log.join(u'\n')));
    QVERIFY(rig.facade.FtpIsConnected());
    QVERIFY(QFile::remove(local));
}

void TransferResumeTest::refusedResumeStartsOver_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<bool>("upload");
    QTest::newRow("download, plain-FTP engine") << true << false;
    QTest::newRow("download, FTPS engine") << false << false;
    QTest::newRow("upload, plain-FTP engine") << true << true;
    QTest::newRow("upload, FTPS engine") << false << true;
}

// A server without REST and APPE: the file is sent once more from its start, and the log says
// why.
void TransferResumeTest::refusedResumeStartsOver() {
    QFETCH(bool, winInet);
    QFETCH(bool, upload);
    FtpServerFixture server;
    QVERIFY2(startDropping(server, FtpServerMode::Plain, true), qPrintable(server.error()));
    const QByteArray data = test::randomBytes(FileBytes);
    const QString local = m_local.filePath("file.doc");
    const QString onServer = server.root() + "/type3/file.doc";
    QVERIFY(writeBytes(upload ? local : onServer, data));
    ConnectionRig rig;
    server.applyTo(rig.settings);
    rig.settings.WinInet = winInet;
    QVERIFY(rig.facade.FtpLogon());

    const bool done = upload ? PutComplete(rig.facade, rig.data.path(), local, "type3/file.doc")
                             : rig.facade.FtpGetFile("type3/file.doc", local);

    QVERIFY2(done, qPrintable(rig.log.join(u'\n')));
    QCOMPARE(sha256(readBytes(upload ? onServer : local)), sha256(data));
    QVERIFY2(anyLineWith(rig.log, "cannot resume "), qPrintable(rig.log.join(u'\n')));
    QCOMPARE(countOf(server, upload ? "STOR" : "RETR"), 2);
    QCOMPARE(test::filesWithHidden(server.root() + "/type3"), QStringList{"file.doc"});
    QVERIFY(QFile::remove(local));
}

// A job's voice file cut half-way: the download command goes on from what arrived and stores
// the job whole, Downloaded on both sides.
void TransferResumeTest::voiceDownloadOfAJob() {
    FtpServerFixture server;
    QVERIFY2(startDropping(server, FtpServerMode::Plain), qPrintable(server.error()));
    const QString job = jobName("N ", 1, NoOne);
    const QByteArray voice = test::randomBytes(FileBytes);
    QVERIFY(writeBytes(server.root() + "/type3/" + job, voice));
    auto rig = test::loggedOnJobRig(server, Me);
    QVERIFY(rig);
    rig->permissions.userRecord = rig->permissions.list.first();
    rig->ui.answers = {Yes};

    mnuDnldNewFilesClick(rig->context);

    const QString downloaded = jobName("D ", 1, Me);
    QCOMPARE(QDir(rig->dataPath("Type3")).entryList(QDir::Files), QStringList{downloaded});
    QCOMPARE(sha256(readBytes(rig->dataPath("Type3/" + downloaded))), sha256(voice));
    QCOMPARE(test::filesWithHidden(server.root() + "/type3"), QStringList{downloaded});
    QVERIFY(restartedAt(server) > 0);
    QVERIFY(rig->log.contains("Downloaded: type3\\" + downloaded));
}

// Cancel during the pause before a new attempt ends the download there, as a Cancel during the
// transfer does: the job is New again and nothing was stored.
void TransferResumeTest::cancelWhileWaitingToResume() {
    FtpServerFixture server;
    QVERIFY2(startDropping(server, FtpServerMode::Plain), qPrintable(server.error()));
    const QString job = jobName("N ", 1, NoOne);
    QVERIFY(writeBytes(server.root() + "/type3/" + job, test::randomBytes(FileBytes)));
    auto rig = test::loggedOnJobRig(server, Me);
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    r.permissions.userRecord = r.permissions.list.first();
    r.ui.onProcessEvents = [&r] {
        if (!r.cancelFlags.transferCancel && anyLineWith(r.log, "resuming in ")) {
            r.cancelFlags.transferCancel = true;
            r.facade.FtpInterrupt();
        }
    };
    r.ui.answers = {Yes};

    mnuDnldNewFilesClick(r.context);

    QVERIFY2(r.log.contains("Download cancelled: " + job), qPrintable(r.log.join(u'\n')));
    QVERIFY(!anyLineWith(r.log, "(attempt 2 of 3)"));
    QVERIFY(!anyLineWith(r.log, "Resumed "));
    QCOMPARE(QDir(r.dataPath("Type3")).entryList(QDir::Files), QStringList{});
    QCOMPARE(test::filesWithHidden(server.root() + "/type3"), QStringList{job});
}

void TransferResumeTest::serverStaysAway_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<bool>("upload");
    QTest::newRow("voice download, plain-FTP engine") << true << false;
    QTest::newRow("voice download, FTPS engine") << false << false;
    QTest::newRow("document upload, plain-FTP engine") << true << true;
    QTest::newRow("document upload, FTPS engine") << false << true;
}

// The server goes away mid-transfer and does not come back: three attempts after growing
// pauses, then the transfer fails as it always did, and nothing stands under the job's name.
void TransferResumeTest::serverStaysAway() {
    QFETCH(bool, winInet);
    QFETCH(bool, upload);
    FtpServerFixture server;
    QVERIFY2(
        server.start(FtpServerMode::Plain, FtpServerOptions{.throttleBytesPerSecond = 256 * 1024}),
        qPrintable(server.error()));
    QVERIFY(QDir().mkpath(server.root() + "/type3"));
    const QString root = server.root();
    const QString job = jobName(upload ? "D " : "N ", 1, upload ? Me : NoOne);
    const QString report = DerivedDocumentName(jobName("A ", 1, Me), Me, false, "Report", ".doc");
    QVERIFY(writeBytes(root + "/type3/" + job, test::randomBytes(upload ? 10 : 1024 * 1024)));
    auto rig = test::loggedOnJobRig(server, Me, [&](ConnectionRig& r) {
        r.settings.WinInet = winInet;
        r.settings.ResponseTimeout = 2;
        r.settings.ConnectTimeout = 2;
        if (upload) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + jobName("A ", 1, Me)), "voice"));
            QVERIFY(writeBytes(r.dataPath("Documents/" + report), test::randomBytes(1024 * 1024)));
        }
    });
    QVERIFY(rig);
    rig->permissions.userRecord = rig->permissions.list.first();
    if (upload)
        test::stopServerMidUpload(*rig, server, report);
    else
        test::duringVoiceFile(*rig, [&server] { server.stop(); });
    rig->ui.answers = {Yes};

    if (upload)
        mnuUploadAllClick(rig->context);
    else
        mnuDnldNewFilesClick(rig->context);

    for (int attempt = 1; attempt <= 3; ++attempt)
        QVERIFY2(anyLineWith(rig->log, QStringLiteral("(attempt %1 of 3)").arg(attempt)),
                 qPrintable(rig->log.join(u'\n')));
    QVERIFY(!anyLineWith(rig->log, "(attempt 4 of 3)"));
    QVERIFY(!anyLineWith(rig->log, "Resumed "));
    if (upload) {
        QVERIFY(rig->log.contains("*** Error:  Upload Failed - " + jobName("A ", 1, Me)));
        // The server holds the job's files as before, and at most the temporary name.
        QStringList left = test::filesWithHidden(root + "/type3");
        left.removeIf([](const QString& name) { return isTemporaryPutName(name); });
        QCOMPARE(left, QStringList{job});
        QCOMPARE(QDir(rig->dataPath("Type3")).entryList(QDir::Files),
                 QStringList{jobName("A ", 1, Me)});
    } else {
        QVERIFY(rig->log.contains("*** Error:  Download Failed - " + job));
        QCOMPARE(QDir(rig->dataPath("Type3")).entryList(QDir::Files), QStringList{});
        QCOMPARE(QDir(rig->dataPath(".")).entryList({"transfer-*"}, QDir::Files), QStringList{});
        QCOMPARE(test::filesWithHidden(root + "/type3"), QStringList{jobName("L ", 1, Me)});
    }
}

QTEST_GUILESS_MAIN(TransferResumeTest)
#include "test_transfer_resume.moc"
