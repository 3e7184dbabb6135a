/*
 * Drives the two download commands against a real FTP server, started once for the whole run, and
 * checks what they leave behind: the server's type3 folder, the local data folders, the list rows,
 * the log and the messages shown. Each test first fills the server folder, which init empties. It
 * then builds a logged-on ConnectionRig with connectedRig, scripts the user's replies in
 * ui.answers and calls mnuDnldNewFilesClick or mnuDnldSelFilesClick. Hooks on ui.onProcessEvents
 * let a test look at files or change flags while the command runs. connectedRig reads the server
 * folder only once, so every server file must be in place before it is called.
 */
#include "core/jobs/extension_rules.h"
#include "core/jobs/file_cipher.h"
#include "core/transfer/download_command.h"
#include "job_rig.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QSet>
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

const QString Me = QStringLiteral("TR001");
const QString Other = QStringLiteral("TR002");
// Five spaces, the same width as Me and Other; the tests use it in new jobs that name no
// transcriptionist yet.
const QString NoOne = QStringLiteral("     ");
// The same phrase serves as the rig's EncryptPassword and as the key putEncrypted uses, so the
// command can decipher what the tests encrypt.
const QString AttachKey = QStringLiteral("attachment phrase");
// Failure log entries are compared as this prefix followed by the job name and, in some cases, a
// reason.
const QString DownloadFailed = QStringLiteral("*** Error:  Download Failed - ");

// Lists only files, not folders, sorted by name, so comparisons against ordered QStringLists are
// stable. A folder standing where a file should be is not listed.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The user's permission record with a limit of Downloaded jobs and the QA and review right.
QString userRecord(int limit, bool qaRight) {
    QString record = test::permissionRecord(Me, "Tom Typist", "03", "00");
    // Writes the limit as two zero-padded digits over the two characters starting at index 32. For
    // example, a limit of 1 writes "01".
    record.replace(32, 2, QStringLiteral("%1").arg(limit, 2, 10, QLatin1Char('0')));
    // Sets the single character at index 44 to Y or N.
    record[44] = qaRight ? u'Y' : u'N';
    return record;
}

// Selects every server row and downloads them, in the listing's (name) order.
void downloadAllInListOrder(ConnectionRig& rig) {
    // connectedRig appends rows in filesIn's name order, so downloading every selected row takes
    // the jobs in that order.
    rig.serverList.setAllSelected(true);
    mnuDnldSelFilesClick(rig.context);
}

} // namespace

// Qt Test calls initTestCase once, init before each test slot and the slots in declaration order.
// All the tests share the one server in m_server.
class DownloadCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void downloadAllNew();
    void downloadReplacesTheLocalSelection();
    void selectedJob_data();
    void selectedJob();
    void nameShorterThanAJobIsRefused_data();
    void nameShorterThanAJobIsRefused();
    void limitCountsJobsJustDownloaded();
    void lockRenameFails();
    void cancelBetweenJobs();
    void storeFails();
    void serverStopsDuringVoiceFile();

private:
    // A rig logged on to `server` whose server list holds what type3 holds now: voice files as
    // rows, everything else in the server attachment list.
    std::unique_ptr<ConnectionRig> connectedRig(FtpServerFixture& server,
                                                const QString& record = userRecord(0, false));
    // The server-side path of a file in the type3 folder; the tests write there directly, not
    // through FTP.
    QString onServer(const QString& name) const { return m_server.root() + "/type3/" + name; }
    void putEncrypted(const QString& path, const QByteArray& plain);

    // Started in initTestCase and never restarted; only its type3 folder is reset between tests.
    FtpServerFixture m_server;
};

void DownloadCommandTest::initTestCase() {
    // Makes every QStandardPaths location resolve to Qt's test directories instead of the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

void DownloadCommandTest::init() {
    // Removes files left over from the previous test, which connectedRig would otherwise list as
    // rows or attachments.
    QDir(m_server.root() + "/type3").removeRecursively();
    QVERIFY(QDir().mkpath(m_server.root() + "/type3"));
}

// Returns nullptr when logon fails, which is why every caller checks the result with QVERIFY
// before using it.
std::unique_ptr<ConnectionRig> DownloadCommandTest::connectedRig(FtpServerFixture& server,
                                                                 const QString& record) {
    auto rig = std::make_unique<ConnectionRig>();
    server.applyTo(rig->settings);
    rig->settings.UserType = QStringLiteral("3");
    rig->settings.TransID = Me;
    rig->settings.EncryptPassword = AttachKey;
    if (!rig->facade.FtpLogon())
        return nullptr;
    // Both users are listed so the command can name the transcriptionist of a downloaded row;
    // downloadAllNew expects "Tom Typist" on its D rows.
    rig->permissions.list = {test::permissionRecord(Me, "Tom Typist", "03", "00"),
                             test::permissionRecord(Other, "Tara Reed", "03", "00")};
    // The default record has a limit of 0 and no QA right; downloadAllNew still takes two jobs
    // with it.
    rig->permissions.userRecord = record;
    rig->serverList.clear();
    rig->serverAttachments.clear();
    // Builds the lists from the server folder on disk in name order. Files that isServerVoiceFile
    // accepts become rows of name, status text of the two-character prefix, part of the name and
    // the folder; every other file becomes a type 3 attachment.
    for (const QString& name : filesIn(server.root() + "/type3")) {
        if (isServerVoiceFile(name, rig->settings))
            rig->serverList.appendRow(
                JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), "type3"}});
        else
            rig->serverAttachments.append(AttachListItem{name, 3});
    }
    // Clears the logon's entries, so log.last() and contains() in the tests see only what the
    // command wrote.
    rig->log.clear();
    return rig;
}

void DownloadCommandTest::putEncrypted(const QString& path, const QByteArray& plain) {
    // The plain bytes live in a temporary directory that is deleted when this function returns;
    // only the encrypted file at `path` remains. A failed QVERIFY here returns from this helper
    // only, but the test is still marked failed.
    QTemporaryDir work;
    const QString plainPath = work.filePath("plain");
    QVERIFY(writeBytes(plainPath, plain));
    QVERIFY(encryptFileWithPassword(plainPath, path, AttachKey).ok());
}

// Two new jobs, a plain one with an encrypted header and one stored encrypted with a header
// written in capitals; a job that is not new stays on the server; the older local copy of the
// first job gives way to the downloaded one. Every file comes through a private transfer file of
// its own: the files another client (or transfer) uses in the data folder are left alone.
void DownloadCommandTest::downloadAllNew() {
    const QString plainJob = jobName("N ", 1, NoOne);
    // The trailing underscore marks a voice file stored encrypted. The test expects it to arrive
    // locally as .ds2 with its plain bytes, while the server keeps the underscore name under its D
    // status.
    const QString encryptedJob = jobName("N ", 2, NoOne, ".ds2_");
    const QString finished = jobName("C ", 3, Me);
    QVERIFY(writeBytes(onServer(plainJob), "plain voice"));
    putEncrypted(onServer(encryptedJob), "secret voice");
    QVERIFY(writeBytes(onServer(finished), "finished"));
    // An encrypted header: the test expects it deciphered into Headers under the .hdr name without
    // the underscore.
    putEncrypted(onServer(jobName("N ", 1, NoOne, ".hdr_")), "header one");
    // The upper-case .HDR header is expected in Documents beside the .doc, not in Headers.
    QVERIFY(writeBytes(onServer(jobName("N ", 2, NoOne, ".HDR")), "header two"));
    QVERIFY(writeBytes(onServer(jobName("U ", 1, Me, ".doc")), "document one"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    // An older local copy of job 1 under another status and user; the expected Type3 listing shows
    // it replaced by the D file.
    const QString olderCopy = r->dataPath("Type3/" + jobName("C ", 1, Other));
    QVERIFY(writeBytes(olderCopy, "older"));
    // Files of the same pattern that the command must not touch; they are later checked byte for
    // byte.
    for (const char* other : {"x.tmp", "x_.tmp"})
        QVERIFY(writeBytes(r->dataPath(other), "another client's transfer"));
    // Loads the local list so the command knows about the older copy before it starts.
    LoadLocalFiles(r->localStore, QString());
    QSet<int> transferFileModes;
    ConnectionRig& rig = *r;
    // Runs whenever the command yields to the UI. It records the mode of every transfer-*.tmp file
    // present at that moment, so the set shows how each private transfer file was created.
    r->ui.onProcessEvents = [&rig, &transferFileModes] {
        for (const QString& name :
             QDir(rig.dataPath(".")).entryList({"transfer-*.tmp"}, QDir::Files))
            transferFileModes << fileMode(rig.dataPath(name));
    };
    // One Yes, for the "download all new jobs" question.
    r->ui.answers = {Yes};

    mnuDnldNewFilesClick(r->context);

    const QString plainLocal = jobName("D ", 1, Me);
    const QString encryptedLocal = jobName("D ", 2, Me, ".ds2");
    QCOMPARE(r->ui.messageTexts(), QStringList{"Do you wish to download all new jobs?"});
    // Exactly two files: the older copy of job 1 is gone.
    QCOMPARE(filesIn(r->dataPath("Type3")), (QStringList{plainLocal, encryptedLocal}));
    QCOMPARE(readBytes(r->dataPath("Type3/" + plainLocal)), QByteArray("plain voice"));
    QCOMPARE(readBytes(r->dataPath("Type3/" + encryptedLocal)), QByteArray("secret voice"));
    QCOMPARE(readBytes(r->dataPath("Headers/" + jobName("N ", 1, NoOne, ".hdr"))),
             QByteArray("header one"));
    QCOMPARE(filesIn(r->dataPath("Headers")), QStringList{jobName("N ", 1, NoOne, ".hdr")});
    QCOMPARE(filesIn(r->dataPath("Documents")),
             (QStringList{jobName("N ", 2, NoOne, ".HDR"), jobName("U ", 1, Me, ".doc")}));
    // Only the other clients' files remain at the data root, so every transfer file the command
    // made was removed.
    QCOMPARE(filesIn(r->dataPath(".")), (QStringList{"x.tmp", "x_.tmp"}));
    for (const char* other : {"x.tmp", "x_.tmp"})
        QCOMPARE(readBytes(r->dataPath(other)), QByteArray("another client's transfer"));
    // Every sampled transfer file was owner read/write only; a single other mode would make the
    // set larger.
    QCOMPARE(transferFileModes, QSet<int>{0600});
    // Patients' data, however it arrived (renamed, deciphered): the owner's alone.
    for (const QString& folder : {"Type3", "Headers", "Documents"})
        for (const QString& name : filesIn(r->dataPath(folder)))
            QCOMPARE(fileMode(r->dataPath(folder + u'/' + name)), 0600);

    // Downloaded jobs are renamed to D and the finished job stays; neither new name is left.
    const QStringList server = filesIn(m_server.root() + "/type3");
    QVERIFY(server.contains(plainLocal));
    QVERIFY(server.contains(jobName("D ", 2, Me, ".ds2_")));
    QVERIFY(server.contains(finished));
    QVERIFY(!server.contains(plainJob));
    QVERIFY(!server.contains(encryptedJob));

    QStringList localRows;
    for (const JobRow& row : r->localList.rows())
        localRows << row.texts.value(ColFileName);
    // Sorted, because the order of the local list rows is not part of what is checked.
    localRows.sort();
    QCOMPARE(localRows, (QStringList{plainLocal, encryptedLocal}));
    QStringList serverRows;
    for (const JobRow& row : r->serverList.rows()) {
        serverRows << row.texts.value(ColFileName);
        // D rows must show the Downloaded status text and the user's full name from the permission
        // list.
        if (row.texts.value(ColFileName).startsWith(u'D')) {
            QCOMPARE(row.texts.value(ColStatus), StatusText("D "));
            QCOMPARE(row.texts.value(ColTranscriptionist), QStringLiteral("Tom Typist"));
        }
    }
    QVERIFY(serverRows.contains(jobName("D ", 2, Me, ".ds2_")));
    QVERIFY(r->log.contains("Downloaded: type3\\" + plainLocal));
    QVERIFY(r->log.contains("Downloaded: type3\\" + encryptedLocal));
    // The texts are compared exactly, spacing included; one progress line is expected per file
    // type.
    QVERIFY(r->ui.progressFileNumbers.contains("Transferring File:  1 of 2   (Attachment)"));
    QVERIFY(r->ui.progressFileNumbers.contains("Transferring File:  2 of 2  (Voice)"));
    // After the command the progress is hidden and the server list and connect button are usable
    // again.
    QVERIFY(!r->ui.progressVisible);
    QVERIFY(r->ui.serverListEnabled);
    QVERIFY(r->ui.connectButtonEnabled);
}

// The local list then shows what the download brought, not what was selected before it.
void DownloadCommandTest::downloadReplacesTheLocalSelection() {
    QVERIFY(writeBytes(onServer(jobName("N ", 5, NoOne)), "new voice"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    const QString earlier = jobName("D ", 4, Me);
    QVERIFY(writeBytes(r->dataPath("Type3/" + earlier), "earlier download"));
    // Passing a path makes LoadLocalFiles select that file, as the next check confirms.
    LoadLocalFiles(r->localStore, "Type3/" + earlier);
    QCOMPARE(r->localList.selectedCount(), 1);
    r->ui.answers = {Yes};

    mnuDnldNewFilesClick(r->context);

    QStringList selected;
    for (const int row : r->localList.selectedRows())
        selected << r->localList.caption(row);
    // Only the new download is selected afterwards, while the list holds both the earlier and the
    // new file.
    QCOMPARE(selected, QStringList{jobName("D ", 5, Me)});
    QCOMPARE(r->localList.count(), 2);
}

// Each row puts one job alone on the server, selects it and answers Yes once. It gives the local
// file expected (or none), the server name afterwards and the last message shown.
void DownloadCommandTest::selectedJob_data() {
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<bool>("qaRight");
    QTest::addColumn<QString>("expectedLocal"); // empty: nothing downloaded
    QTest::addColumn<QString>("expectedServer");
    QTest::addColumn<QString>("lastMessage");

    const QString asked = QStringLiteral("Do you wish to download the selected jobs?");
    // A STAT job is expected to come down with the D~ prefix, both locally and on the server.
    QTest::newRow("STAT job becomes D~") << jobName("S ", 1, NoOne) << false << jobName("D~", 1, Me)
                                         << jobName("D~", 1, Me) << asked;
    // With the QA right, another user's Q job becomes R and keeps that user's ID rather than
    // taking Me.
    QTest::newRow("another user's QA job with the right keeps its transcriptionist")
        << jobName("Q ", 1, Other) << true << jobName("R ", 1, Other) << jobName("R ", 1, Other)
        << asked;
    QTest::newRow("another user's QA job without the right")
        << jobName("Q ", 1, Other) << false << QString() << jobName("Q ", 1, Other)
        << "You are not authorized to download files marked for QA or Review.  Check with "
           "system administrator for permissions.";
    // Another user's job in progress produces no message of its own; the last message is still the
    // confirmation.
    QTest::newRow("another user's job in progress is left out silently")
        << jobName("A ", 1, Other) << false << QString() << jobName("A ", 1, Other) << asked;
    QTest::newRow("signed job")
        << jobName("E ", 1, Me) << false << QString() << jobName("E ", 1, Me)
        << "The selected files include jobs that are digitally signed.  These files cannot be "
           "downloaded.";
    // ui.answers holds a single Yes, used by the first question, so this second question gets its
    // default of No and nothing moves.
    QTest::newRow("a Downloaded job again only when the user agrees (default No)")
        << jobName("D ", 1, Other) << false << QString() << jobName("D ", 1, Other)
        << "The selected files include jobs that are marked Completed or Downloaded.  Do you "
           "wish to download and change the status of these jobs?";
}

void DownloadCommandTest::selectedJob() {
    QFETCH(QString, serverName);
    QFETCH(bool, qaRight);
    QFETCH(QString, expectedLocal);
    QFETCH(QString, expectedServer);
    QFETCH(QString, lastMessage);
    QVERIFY(writeBytes(onServer(serverName), "voice"));
    const auto r = connectedRig(m_server, userRecord(0, qaRight));
    QVERIFY(r);
    // The only row, since init left just the one server file.
    r->serverList.setSelected(0, true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    QCOMPARE(r->ui.messageTexts().last(), lastMessage);
    QCOMPARE(filesIn(r->dataPath("Type3")),
             expectedLocal.isEmpty() ? QStringList{} : QStringList{expectedLocal});
    QCOMPARE(filesIn(m_server.root() + "/type3"), QStringList{expectedServer});
    QCOMPARE(r->serverList.caption(0), expectedServer);
}

void DownloadCommandTest::nameShorterThanAJobIsRefused_data() {
    QTest::addColumn<QString>("serverName");
    // Each name is shorter than a full job name.
    QTest::newRow("a few characters") << "N~0001.wav";
    QTest::newRow("one character") << "N.wav";
    QTest::newRow("up to the dictator") << "N 07240015_1DOC01.wav";
    QTest::newRow("one short of the transcriptionist") << "N 07240015_1DOC01TR0.wav";
}

// Nothing is renamed on the server or stored locally; the log says why.
void DownloadCommandTest::nameShorterThanAJobIsRefused() {
    QFETCH(QString, serverName);
    QVERIFY(writeBytes(m_server.root() + "/type3/" + serverName, "voice"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    // Even these short names are listed as voice rows, so the command, not the listing, must
    // refuse them.
    QCOMPARE(r->serverList.count(), 1);
    r->serverList.setSelected(0, true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    QCOMPARE(filesIn(m_server.root() + "/type3"), QStringList{serverName});
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{});
    QCOMPARE(r->serverList.caption(0), serverName);
    // The failure entry ends with the reason in parentheses after two spaces.
    QCOMPARE(r->log.last(), DownloadFailed + serverName + "  (not a job name)");
}

// With a limit of one, the job just downloaded fills it and the next is refused.
void DownloadCommandTest::limitCountsJobsJustDownloaded() {
    QVERIFY(writeBytes(onServer(jobName("N ", 1, NoOne)), "one"));
    QVERIFY(writeBytes(onServer(jobName("N ", 2, NoOne)), "two"));
    // A limit of 1 and no jobs downloaded locally yet.
    const auto r = connectedRig(m_server, userRecord(1, false));
    QVERIFY(r);
    r->ui.answers = {Yes};

    downloadAllInListOrder(*r);

    QCOMPARE(r->ui.messageTexts().last(),
             QStringLiteral("Permissions set by the Administrator limit the number of "
                            "'Downloaded' files on your local computer to 1.  No more files can "
                            "be downloaded until some of these files are completed."));
    // The limit message carries its own title, checked apart from the text.
    QCOMPARE(r->ui.messages.last().title, QStringLiteral("Maximum Limit Reached"));
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
    // Job 2 is not touched on the server: it is still N.
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             (QStringList{jobName("D ", 1, Me), jobName("N ", 2, NoOne)}));
}

// The first job is renamed away on the server after the listing: the command ends there.
void DownloadCommandTest::lockRenameFails() {
    const QString gone = jobName("N ", 1, NoOne);
    QVERIFY(writeBytes(onServer(gone), "one"));
    QVERIFY(writeBytes(onServer(jobName("N ", 2, NoOne)), "two"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    // The rename happens after connectedRig built the list, so the row still names the old file
    // while the server holds another user's L name instead.
    QVERIFY(QFile::rename(onServer(gone), onServer(jobName("L ", 1, Other))));
    r->ui.answers = {Yes};

    downloadAllInListOrder(*r);

    // The command stops at the first job, so job 2 stays N on the server and nothing is stored
    // locally.
    QCOMPARE(r->ui.messageTexts().last(),
             "Could not lock " + gone + ".  Please check connection and permissions.");
    QCOMPARE(r->log.last(), DownloadFailed + gone);
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{});
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             (QStringList{jobName("L ", 1, Other), jobName("N ", 2, NoOne)}));
    QVERIFY(!r->ui.progressVisible);
}

void DownloadCommandTest::cancelBetweenJobs() {
    QVERIFY(writeBytes(onServer(jobName("N ", 1, NoOne)), "one"));
    QVERIFY(writeBytes(onServer(jobName("N ", 2, NoOne)), "two"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    ConnectionRig& rr = *r;
    // A stale true flag: the test expects it cleared when the command starts, since job 1 is still
    // downloaded.
    rr.cancelFlags.transferCancel = true; // left over from an earlier command
    // Raises the cancel flag as soon as the first "Downloaded: " entry is logged, so the command
    // stops before job 2.
    rr.ui.onProcessEvents = [&rr] {
        if (!rr.log.isEmpty() && rr.log.last().startsWith("Downloaded: "))
            rr.cancelFlags.transferCancel = true;
    };
    rr.ui.answers = {Yes};

    downloadAllInListOrder(rr);

    QCOMPARE(filesIn(rr.dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             (QStringList{jobName("D ", 1, Me), jobName("N ", 2, NoOne)}));
    // The command leaves the flag false when it ends after a cancel.
    QVERIFY(!rr.cancelFlags.transferCancel);
}

// The local name is taken by a folder, so the voice file cannot be stored: the user is told,
// the job is New again on the server and in the list, and the command ends.
void DownloadCommandTest::storeFails() {
    QVERIFY(writeBytes(onServer(jobName("N ", 1, NoOne)), "one"));
    QVERIFY(writeBytes(onServer(jobName("N ", 2, NoOne)), "two"));
    const auto r = connectedRig(m_server);
    QVERIFY(r);
    const QString blocked = r->dataPath("Type3/" + jobName("D ", 1, Me));
    // A folder with a file inside takes the job's local file name, so the voice file cannot be
    // stored there.
    QVERIFY(QDir().mkpath(blocked + "/inside"));

    downloadAllInListOrder(*r);

    // Only the start is checked: the message continues after the native path.
    QVERIFY(r->ui.messageTexts().last().startsWith("Could not store " +
                                                   QDir::toNativeSeparators(blocked)));
    QCOMPARE(r->log.last(), DownloadFailed + jobName("N ", 1, NoOne));
    QVERIFY(QFileInfo(blocked).isDir());
    // Job 1 is back under its N name on the server, and its row shows New again.
    QCOMPARE(filesIn(m_server.root() + "/type3"),
             (QStringList{jobName("N ", 1, NoOne), jobName("N ", 2, NoOne)}));
    QCOMPARE(r->serverList.caption(0), jobName("N ", 1, NoOne));
    QCOMPARE(r->serverList.text(0, ColStatus), QStringLiteral("New"));
    // No transfer or lock file is left in the data folder.
    QCOMPARE(filesIn(r->dataPath(".")), QStringList{});
}

// The server goes away while the voice file arrives: no file under the job's name, the older
// local copy kept, the job left Locked on the server and noted here; the next logon, to the
// server started again on the same files, makes it New again.
void DownloadCommandTest::serverStopsDuringVoiceFile() {
    FtpServerFixture slow;
    // A second server of its own, so stopping it does not affect m_server.
    QVERIFY2(slow.start(FtpServerMode::Plain, FtpServerOptions{0, 64 * 1024}),
             qPrintable(slow.error()));
    QVERIFY(QDir().mkpath(slow.root() + "/type3"));
    const QString job = jobName("N ", 1, NoOne);
    // A 1 MiB random body, so the stop lands while the voice file is still arriving.
    QVERIFY(writeBytes(slow.root() + "/type3/" + job, test::randomBytes(1024 * 1024)));
    const auto r = connectedRig(slow);
    QVERIFY(r);
    // Lowered after logon so the command gives up soon once the server has stopped.
    r->settings.ResponseTimeout = 2;
    const QString olderCopy = r->dataPath("Type3/" + jobName("C ", 1, Other));
    QVERIFY(writeBytes(olderCopy, "older"));
    LoadLocalFiles(r->localStore, QString());
    ConnectionRig& rr = *r;
    // The callback stops the server while the voice file is being received.
    test::duringVoiceFile(rr, [&slow] { slow.stop(); });
    rr.ui.answers = {Yes};

    mnuDnldNewFilesClick(rr.context);

    const QString locked = jobName("L ", 1, Me);
    QCOMPARE(filesIn(rr.dataPath("Type3")), QStringList{jobName("C ", 1, Other)});
    QCOMPARE(readBytes(olderCopy), QByteArray("older"));
    // The only file at the data root lists the job left locked, for the next logon to handle.
    QCOMPARE(filesIn(rr.dataPath(".")), QStringList{"leftover_locks.txt"});
    // The last two log entries: the failure, then the note naming the job's locked server name.
    QCOMPARE(rr.log.mid(rr.log.size() - 2),
             (QStringList{DownloadFailed + job,
                          "Locked on the server until the next logon: type3\\" + locked}));
    QCOMPARE(filesIn(slow.root() + "/type3"), QStringList{locked});
    QCOMPARE(rr.serverList.caption(0), locked);
    QVERIFY(!rr.ui.progressVisible);
    QVERIFY(rr.ui.serverListEnabled);

    // The program goes on working: the same session logs on again once a server answers. (The
    // older copy is gone by then, or the status synchronisation would give the job its status.)
    QVERIFY(QFile::remove(olderCopy));
    LoadLocalFiles(rr.localStore, QString());
    FtpServerOptions sameFiles;
    // The new server serves the same root, so it sees the L file left behind.
    sameFiles.root = slow.root();
    FtpServerFixture again;
    QVERIFY2(again.start(FtpServerMode::Plain, sameFiles), qPrintable(again.error()));
    again.applyTo(rr.settings);
    // Logging off and on again on the same rig is what makes the job New on the server and clears
    // the leftover-lock file.
    rr.facade.FtpLogoff();
    QVERIFY(rr.facade.FtpLogon());
    QVERIFY(rr.facade.FtpIsConnected());
    QCOMPARE(filesIn(slow.root() + "/type3"), QStringList{job});
    QCOMPARE(filesIn(rr.dataPath(".")), QStringList{});
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(DownloadCommandTest)
#include "test_download_command.moc"
