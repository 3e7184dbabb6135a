/*
 * Runs the connect command against one local FTP test server, which is started once for the whole
 * run and emptied before each test. Each test writes job files, and sometimes an encrypted
 * permission file, straight into the server's root. It then builds a rig whose ftpb.ini names that
 * host and calls the connect command with a login step. That step writes the hand-over file with
 * this user's ID, job types, account and attachment phrase. The checks cover the folders the busy
 * window showed as loaded, the status and connection lines, the settings and ftpb.ini, and whether
 * the hand-over file is gone afterwards.
 */
#include "connection_rig.h"
#include "core/jobs/file_cipher.h"
#include "core/transfer/connect_command.h"
#include "core/transfer/hand_over_settings.h"
#include "core/transfer/job_type_list.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::permissionRecord;
using pv::test::readBytes;
using pv::test::touch;
using pv::test::writeBytes;

namespace {

// Used both to encrypt enc.prm in putPermissionFile and as the rig's PermFileKey, so the connect
// can read the permission file back.
const QString PermKey = QStringLiteral("administrator's phrase");
// Handed over as EncryptPassword; permissionPath checks that it reaches the settings but never the
// bytes of ftpb.ini.
const QString AttachKey = QStringLiteral("attachment phrase");
// The user's ImportID in the hand-over file, which becomes the settings' TransID.
const QString Me = QStringLiteral("TR001");

} // namespace

class ConnectCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void permissionPath();
    void jobTypePath_data();
    void jobTypePath();
    void cancelInsideRange();
    void rootFolder_data();
    void rootFolder();
    void unreadablePermissionFile();
    void menuAndRefresh();

private:
    // A rig whose ftpb.ini names the server's host; PermFileKey is the administrator's phrase.
    std::unique_ptr<ConnectionRig> rig();
    // The login: leaves a successful settings.ini with the server's account.
    LoginStep login(ConnectionRig& rig, const QString& jobTypes, bool* shown = nullptr);
    // The server serves files from this folder on the local disk, so tests create and inspect
    // server files directly.
    QString onServer(const QString& relative) const { return m_server.root() + u'/' + relative; }
    void putPermissionFile(const QStringList& records);

    // One server for every test; init clears its root so no test sees another test's files.
    FtpServerFixture m_server;
};

void ConnectCommandTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

void ConnectCommandTest::init() {
    QDir root(m_server.root());
    // Folders are removed recursively and plain files one by one, which leaves the root itself in
    // place for the running server.
    for (const QString& entry : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        QFileInfo(root.filePath(entry)).isDir() ? QDir(root.filePath(entry)).removeRecursively()
                                                : root.remove(entry);
    }
}

std::unique_ptr<ConnectionRig> ConnectCommandTest::rig() {
    auto rig = std::make_unique<ConnectionRig>();
    m_server.applyTo(rig->settings);
    rig->settings.PermFileKey = PermKey;
    // Only Host and UserType=1 are written; permissionPath shows that after the connect UserType
    // holds the login's job types.
    const QByteArray ftpb = "[Startup]\nHost=" + m_server.host().toUtf8() + "\nUserType=1\n";
    writeBytes(mainSettingsFilePath(rig->data.path()), ftpb);
    return rig;
}

// Nothing is written until the connect command runs the returned step; menuAndRefresh uses the
// shown flag to tell whether it ran at all.
LoginStep ConnectCommandTest::login(ConnectionRig& rig, const QString& jobTypes, bool* shown) {
    const QString path = handOverFilePath(rig.data.path());
    return [path, jobTypes, shown] {
        if (shown)
            *shown = true;
        // For example, login(rig, "7") writes JobTypes=7, and the other keys come from the
        // constants above and the fixture's account.
        const QString text =
            QStringLiteral("[Startup]\nSuccess=1\nImportID=%1\nJobTypes=%2\n"
                           "UserName=%3\nPassword=%4\nEncryptPassword=%5\n")
                .arg(Me, jobTypes, FtpServerFixture::User, FtpServerFixture::Password, AttachKey);
        return writeBytes(path, text.toUtf8());
    };
}

// Builds section Startup with keys U0, U1 and so on, one per record. For two records that is
// "U0=<first>" and "U1=<second>". It encrypts the text to enc.prm in the server's root; the plain
// copy lives in a temporary folder removed on return.
void ConnectCommandTest::putPermissionFile(const QStringList& records) {
    QTemporaryDir work;
    QString text = QStringLiteral("[Startup]\n");
    for (int n = 0; n < records.size(); ++n)
        text += QStringLiteral("U%1=%2\n").arg(n).arg(records[n]);
    const QString plain = work.filePath(QStringLiteral("perm.dat"));
    QVERIFY(writeBytes(plain, text.toUtf8()));
    QVERIFY(encryptFileWithPassword(plain, onServer("enc.prm"), PermKey).ok());
}

// The administrator allows only type3 to a user who works on type 7: type3 alone is listed and
// becomes the session's job type.
void ConnectCommandTest::permissionPath() {
    // Me's record grants type 03 while the login asks for 7, so the granted type, not the
    // requested one, decides what is listed.
    putPermissionFile({permissionRecord("OTHER", "Someone Else", "07", "00"),
                       permissionRecord(Me, "Tom Typist", "03", "00")});
    const QString job = jobName("N ", 1, "     ");
    QVERIFY(touch(onServer("type3/" + job)));
    QVERIFY(touch(onServer("type7/" + jobName("N ", 2, "     "))));
    const auto r = rig();
    r->settings.FTPPort = 11754; // kept from an earlier session: the connect step uses 21
    r->ui.connected = true;
    const QString ftpb = mainSettingsFilePath(r->data.path());

    QCOMPARE(ConnectButtonClick(r->context, true, login(*r, "7")), ConnectOutcome::Connected);

    QVERIFY(r->ui.connected);
    QCOMPARE(r->settings.FTPPort, 21);
    QCOMPARE(r->listedFolders(), QStringList{"type3"});
    QCOMPARE(r->ui.ftpStatusLines.last(), QStringLiteral("Admin granted access to folders:   03"));
    QCOMPARE(r->ui.connectionLines.last(), QStringLiteral("Connected to 127.0.0.1/"));
    QVERIFY(r->log.contains(QStringLiteral("Logged into 127.0.0.1")));
    QCOMPARE(r->ui.statusPanels.value(int(StatusPanel::Ftp)),
             QStringLiteral("User TR001 validated, permissions set"));
    QCOMPARE(r->serverList.count(), 1);
    QCOMPARE(r->serverList.caption(0), job);
    QCOMPARE(r->settings.UserType, QStringLiteral("3"));
    // ftpb.ini records the granted type "3" as JobTypes but keeps the login's "7" as UserType,
    // while the settings hold "3" in memory.
    QCOMPARE(test::startupValue(ftpb, "JobTypes"), QStringLiteral("3"));
    QCOMPARE(test::startupValue(ftpb, "UserType"), QStringLiteral("7"));
    QCOMPARE(r->settings.TransID, Me);
    QCOMPARE(r->settings.EncryptPassword, AttachKey);
    QVERIFY(!QFile::exists(handOverFilePath(r->data.path())));
    // The account password and the attachment phrase must not appear anywhere in ftpb.ini.
    const QByteArray ftpbBytes = readBytes(ftpb);
    QVERIFY(!ftpbBytes.contains(FtpServerFixture::Password.toUtf8()));
    QVERIFY(!ftpbBytes.contains(AttachKey.toUtf8()));

    // A click with false and an empty login step logs off and clears the server list.
    QCOMPARE(ConnectButtonClick(r->context, false, {}), ConnectOutcome::NotConnected);
    QVERIFY(!r->ui.connected);
    QCOMPARE(r->serverList.count(), 0);
    QCOMPARE(r->log.last(), QStringLiteral("Logged out."));
}

void ConnectCommandTest::jobTypePath_data() {
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("numbers and a range")
        << "1,3,5-8" << QStringList{"type1", "type3", "type5", "type6", "type7", "type8"};
    // The 6 already inside 5-8 is listed once.
    QTest::newRow("a number inside an earlier range")
        << "5-8,6" << QStringList{"type5", "type6", "type7", "type8"};
    // A falling range and a range without an end each list nothing.
    QTest::newRow("falling range") << "8-5" << QStringList{};
    QTest::newRow("range without end") << "3-" << QStringList{};
    // The three-digit entry gives type12 alone.
    QTest::newRow("three digits") << "123" << QStringList{"type12"};
}

// No permission file on the server: the folders come from the user's job-type list.
void ConnectCommandTest::jobTypePath() {
    QFETCH(QString, userType);
    QFETCH(QStringList, listed);
    for (const QString& folder : listed)
        QVERIFY(touch(onServer(folder + u'/' + jobName("N ", 1, "     "))));
    const auto r = rig();

    QCOMPARE(ConnectButtonClick(r->context, true, login(*r, userType)), ConnectOutcome::Connected);

    QCOMPARE(r->listedFolders(), listed);
    QCOMPARE(r->serverList.count(), listed.size());
    QCOMPARE(r->ui.ftpStatusLines.last(),
             QStringLiteral("Displaying files in FTP type folders:  ") + userType);
    // With no permission file there is no JobTypes key to write.
    QCOMPARE(test::startupValue(mainSettingsFilePath(r->data.path()), "JobTypes"),
             QStringLiteral("<none>"));
    // Local folders for every job type up to the highest the list names, and the local scan
    // covers them from now on.
    const int highest = MaxJobType(userType, 9);
    QCOMPARE(r->localStore.jobTypeFolderCount, highest);
    for (int jobType = 10; jobType <= highest; ++jobType)
        QVERIFY(QFileInfo(r->dataPath(QStringLiteral("Type%1").arg(jobType))).isDir());
    // A file placed in the highest Type folder is found by the next scan, so the scan covers the
    // new folders.
    QVERIFY(touch(r->dataPath(QStringLiteral("Type%1/").arg(highest) + jobName("D ", 7, Me))));
    LoadLocalFiles(r->localStore, {});
    QCOMPARE(r->localList.count(), 1);
    QVERIFY(!QFile::exists(handOverFilePath(r->data.path())));
}

// Cancel while type6 is listed: the rest of the range is skipped, the next entry still listed,
// and the connection ends.
void ConnectCommandTest::cancelInsideRange() {
    const auto r = rig();
    ConnectionRig& rr = *r;
    // Sets the busy cancel flag while the busy panel shows type6.
    rr.ui.onProcessEvents = [&rr] {
        if (rr.ui.busyPanels.value(int(BusyPanel::Folder)) == QStringLiteral("Folder:  type6"))
            rr.cancelFlags.busyCancel = true;
    };

    QCOMPARE(ConnectButtonClick(rr.context, true, login(rr, "5-8,10")),
             ConnectOutcome::NotConnected);

    // Cancelling drops type7 and type8 but still lists type10; the connect then reports
    // NotConnected and closes the session.
    QCOMPARE(rr.listedFolders(), (QStringList{"type5", "type6", "type10"}));
    QVERIFY(!rr.ui.connected);
    QVERIFY(!rr.facade.FtpIsConnected());
    QCOMPARE(rr.ui.connectionLines.last(), QStringLiteral("Not connected"));
}

void ConnectCommandTest::rootFolder_data() {
    QTest::addColumn<QString>("initDir");
    QTest::addColumn<bool>("connected");
    QTest::newRow("entered") << "jobs" << true;
    // "missing" is never created on the server, while "jobs" is created by the touch below.
    QTest::newRow("refused") << "missing" << false;
}

void ConnectCommandTest::rootFolder() {
    QFETCH(QString, initDir);
    QFETCH(bool, connected);
    QVERIFY(touch(onServer("jobs/type1/" + jobName("N ", 1, "     "))));
    const auto r = rig();
    r->settings.InitDir = initDir;

    const ConnectOutcome outcome = ConnectButtonClick(r->context, true, login(*r, "1"));

    QCOMPARE(outcome, connected ? ConnectOutcome::Connected : ConnectOutcome::NotConnected);
    QCOMPARE(r->ui.connected, connected);
    QCOMPARE(r->facade.FtpIsConnected(), connected);
    // The hand-over file is deleted whether or not the folder could be entered.
    QVERIFY(!QFile::exists(handOverFilePath(r->data.path())));
    if (connected) {
        QCOMPARE(r->listedFolders(), QStringList{"type1"});
        QCOMPARE(r->ui.connectionLines.last(), QStringLiteral("Connected to 127.0.0.1/jobs"));
    } else {
        QVERIFY(r->listedFolders().isEmpty());
        QVERIFY(r->log.contains(QStringLiteral("Unable to connect to folder missing")));
    }
}

void ConnectCommandTest::unreadablePermissionFile() {
    // These bytes are not cipher text, so the permission file cannot be decrypted and the connect
    // ends the program after exactly one message.
    QVERIFY(writeBytes(onServer("enc.prm"), "not a cipher text"));
    QVERIFY(touch(onServer("type1/" + jobName("N ", 1, "     "))));
    const auto r = rig();

    QCOMPARE(ConnectButtonClick(r->context, true, login(*r, "1")), ConnectOutcome::EndProgram);

    QVERIFY(r->listedFolders().isEmpty());
    QVERIFY(!r->ui.connected);
    QVERIFY(!r->facade.FtpIsConnected());
    QCOMPARE(r->ui.messages.size(), 1);
    QCOMPARE(r->ui.messages[0].title, QStringLiteral("Parlevox Error"));
}

// The menu item flips the button; it and Refresh wait while a transfer runs.
void ConnectCommandTest::menuAndRefresh() {
    QVERIFY(touch(onServer("type1/" + jobName("N ", 1, "     "))));
    const auto r = rig();
    bool loginShown = false;

    // The first call, with false, shows the login and connects.
    QCOMPARE(mnuConnectToFTPClick(r->context, false, login(*r, "1", &loginShown)),
             ConnectOutcome::Connected);
    QVERIFY(loginShown && r->ui.connected);
    QCOMPARE(r->serverList.count(), 1);

    QVERIFY(touch(onServer("type1/" + jobName("N ", 2, "     "))));
    // A visible progress window stands for a running transfer; while it is up, Refresh leaves the
    // list alone and the menu item neither logs in again nor disconnects.
    r->ui.progressVisible = true;
    RefreshConnection(r->context);
    loginShown = false;
    QCOMPARE(mnuConnectToFTPClick(r->context, true, login(*r, "1", &loginShown)),
             ConnectOutcome::Connected);
    QVERIFY(!loginShown);
    QCOMPARE(r->serverList.count(), 1);

    r->ui.progressVisible = false;
    // Once the progress window is gone, Refresh lists the second job file as well.
    RefreshConnection(r->context);
    QVERIFY(r->ui.connected);
    QCOMPARE(r->serverList.count(), 2);

    // With no transfer running, the menu call with true disconnects.
    QCOMPARE(mnuConnectToFTPClick(r->context, true, {}), ConnectOutcome::NotConnected);
    QVERIFY(!r->ui.connected);
}

QTEST_GUILESS_MAIN(ConnectCommandTest)
#include "test_connect_command.moc"
