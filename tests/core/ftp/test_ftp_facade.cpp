/*
 * Tests the FTP facade end to end against local FTP server fixtures, through two engines chosen by
 * the WinInet setting (the rows call them the plain-FTP client and the FTPS engine). Each test
 * builds a Rig that joins one facade to a scripted UI, a log list and listing handlers that record
 * every entry. It then drives logon, transfers, renames, listings and logoff, and checks the log
 * lines, the screen state and the files on both sides. Four shared servers start once and are
 * picked by the Server enum. Fault tests start their own fixtures with throttling, pausing,
 * stopping, idle time-outs, disk-full limits or broken listings. They act mid-operation through
 * the UI's onProcessEvents hook.
 */
#include "core/ftp/ftp_facade.h"
#include "core/settings/settings.h"
#include "core/ui/job_list.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::randomBytes;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

// Indexes both m_servers and ServicePorts, so its order must match the modes array in initTestCase
// and the entries of ServicePorts; reordering any one of the three pairs a server with the wrong
// port.
enum Server { PlainServer, ExplicitOn2500, ImplicitOn990, ImplicitOn11754 };

// The port the client is given for each server: its TLS mode follows from that port, while the
// server itself listens on a free port (FTPConnectPort).
constexpr int ServicePorts[] = {21, 2500, 990, 11754};

// Matches a substring in any line, unlike QStringList::contains, which needs a whole line to be
// equal; used where a log line carries variable text after a known prefix.
bool anyContains(const QStringList& lines, const QString& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.contains(text); });
}

// One facade with a scripted screen, a recorded log and recording listing handlers.
struct Rig {
    // Records what the facade shows, such as progressBytes, busyPanels, connected and
    // connectionLines; its onProcessEvents hook is where tests act during a running operation.
    test::ScriptedUi ui;
    Settings settings;
    // One-column list; tests append a blank row before logoff or a failed logon to prove the
    // facade empties it.
    JobList serverList{QStringList{QStringLiteral("Name")}};
    QStringList log;
    QStringList listed; // "folder|name|size"
    // Returned by both listing handlers; setting it false makes the facade end the listing as a
    // failure, as routines checks.
    bool acceptEntries = true;
    // Returned by connectJobFolders; false makes logon fail after the session has begun, which is
    // the one failure that logs "Logged out.".
    bool folderConnection = true;
    // Declared last because members are built in declaration order, so settings, ui, serverList
    // and the fields the handlers read exist before the facade is built; the handlers capture
    // this, so a Rig is only ever used in place.
    FtpFacade facade{settings, ui, serverList, handlers()};

    // servicePort 0 keeps the port the fixture wrote into settings; tests with no TLS choice pass
    // nothing.
    Rig(const FtpServerFixture& server, bool winInet, int servicePort = 0) {
        server.applyTo(settings);
        if (servicePort)
            settings.FTPPort = servicePort;
        // true selects the plain-FTP client and false the FTPS engine, matching the row names used
        // throughout.
        settings.WinInet = winInet;
        // Five seconds for ordinary tests; the fault tests lower it to 1 or 2 so that a dead or
        // stalled server ends the operation quickly.
        settings.ResponseTimeout = 5;
    }

    QStringList logSince(qsizetype lines) const { return log.mid(lines); }

    // Both listing callbacks record the same "folder|name|size" form, so expected lists hold
    // whichever callback an engine uses.
    FtpFacadeHandlers handlers() {
        FtpFacadeHandlers h;
        h.writeLog = [this](const QString& text) { log << text; };
        h.connectJobFolders = [this] { return folderConnection; };
        h.dirList = [this](const QString& folder, const FtpListEntry& entry) {
            listed << folder + u'|' + entry.name + u'|' + QString::number(entry.size);
            return acceptEntries;
        };
        h.fileFound = [this](const QString& folder, const FtpFileEntry& entry) {
            listed << folder + u'|' + entry.name + u'|' + QString::number(entry.size);
            return acceptEntries;
        };
        return h;
    }

    // Calls `step` once, the first time a transfer has reported progress.
    void onFirstProgress(std::function<void()> step) {
        // The mutable lambda owns its done flag, so step runs once per installed hook; a later
        // onFirstProgress or a reset of onProcessEvents replaces it.
        ui.onProcessEvents = [this, step, done = false]() mutable {
            // The first progress line is the "0 of N" line reported before any data moves, as
            // routines checks; a second line means bytes are flowing, so step lands mid-transfer.
            if (!done && ui.progressBytes.size() >= 2) {
                done = true;
                step();
            }
        };
    }
};

// Eight rows: the plain-FTP client only against the plain server, the FTPS engine against all
// three modes, and the implicit-TLS ports only in passive mode; the active row on 2500 expects the
// fall-back to passive.
void addEngineRows() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("server");
    QTest::addColumn<bool>("passive");
    QTest::newRow("plain-FTP client") << true << int(PlainServer) << true;
    QTest::newRow("plain-FTP client, active") << true << int(PlainServer) << false;
    QTest::newRow("FTPS engine, plain") << false << int(PlainServer) << true;
    QTest::newRow("FTPS engine, plain, active") << false << int(PlainServer) << false;
    QTest::newRow("FTPS engine, explicit TLS on 2500") << false << int(ExplicitOn2500) << true;
    QTest::newRow("FTPS engine, explicit TLS on 2500, active asked")
        << false << int(ExplicitOn2500) << false;
    QTest::newRow("FTPS engine, implicit TLS on 990") << false << int(ImplicitOn990) << true;
    QTest::newRow("FTPS engine, implicit TLS on 11754") << false << int(ImplicitOn11754) << true;
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the slot of the same name.
class FtpFacadeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tlsModeForPort_data();
    void tlsModeForPort();
    void routines_data() { addEngineRows(); }
    void routines();
    void logonFailure_data();
    void logonFailure();
    void interrupt_data();
    void interrupt();
    void badServer_data();
    void badServer();
    void serverDiskFull_data();
    void serverDiskFull();
    void afterRefusedTransfer_data();
    void afterRefusedTransfer();
    void idleClose_data();
    void idleClose();
    void brokenListing_data();
    void brokenListing();

private:
    // Shared by every test and indexed by Server; files left in their roots carry over between
    // rows, so tests clean up what they reuse.
    FtpServerFixture m_servers[4];
    QTemporaryDir m_local;
};

// Test mode points QStandardPaths at test-only locations, so runs do not touch the user's real
// folders.
void FtpFacadeTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Indexed like Server: both implicit entries start an Implicit fixture and differ only in the
    // service port the client is given.
    const FtpServerMode modes[] = {FtpServerMode::Plain, FtpServerMode::Explicit,
                                   FtpServerMode::Implicit, FtpServerMode::Implicit};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(m_servers[i].start(modes[i]), qPrintable(m_servers[i].error()));
}

// Only 2500 maps to explicit TLS and only 990 and 11754 to implicit; 21 and any other port, such
// as 2121, get no TLS.
void FtpFacadeTest::tlsModeForPort_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("mode");
    QTest::newRow("21") << 21 << int(FtpTls::None);
    QTest::newRow("2500: explicit") << 2500 << int(FtpTls::Explicit);
    QTest::newRow("990: implicit") << 990 << int(FtpTls::Implicit);
    QTest::newRow("11754: implicit") << 11754 << int(FtpTls::Implicit);
    QTest::newRow("another port") << 2121 << int(FtpTls::None);
}

void FtpFacadeTest::tlsModeForPort() {
    QFETCH(int, port);
    // QTEST compares against the "mode" column, which holds ints, so the enum is cast to int on
    // both sides.
    QTEST(int(sslStartModeForPort(port)), "mode");
}

// Every routine, through each engine against each server mode it speaks.
void FtpFacadeTest::routines() {
    QFETCH(bool, winInet);
    QFETCH(int, server);
    QFETCH(bool, passive);
    const FtpServerFixture& fixture = m_servers[server];
    // The service port, not the fixture's listening port, decides the TLS mode the client asks
    // for.
    Rig rig(fixture, winInet, ServicePorts[server]);
    rig.settings.PassiveMode = passive;
    // Debug on makes successful commands log "* Name: argument" trace lines, which the later
    // checks count on.
    rig.settings.Debug = true;
    // The folder name holds a space, so every command is run with a name that needs correct
    // quoting or escaping.
    const QString box = fixture.root() + QStringLiteral("/in box");
    // 2 MiB is 2097152 bytes, the total shown in the "Bytes Transferred" lines below.
    const QByteArray data = randomBytes(2 * 1024 * 1024);
    const QString source = m_local.filePath(QStringLiteral("up.bin"));
    const QString target = m_local.filePath(QStringLiteral("down.bin"));
    const QString empty = m_local.filePath(QStringLiteral("empty"));
    QVERIFY(writeBytes(source, data));
    QVERIFY(writeBytes(empty, {}));
    // m_local and the fixtures are shared by every row, so the previous row's download target and
    // folder are removed first.
    QFile::remove(target);
    QDir(box).removeRecursively();

    QVERIFY(rig.facade.FtpLogon());
    QVERIFY(rig.ui.connected);
    QVERIFY(!rig.ui.busyVisible);
    QVERIFY(rig.ui.mainWindowEnabled);
    QVERIFY(rig.facade.FtpIsConnected());
    QVERIFY(rig.facade.FtpCheckConnection());
    QVERIFY(rig.facade.FtpMakeDir(QStringLiteral("in box")));
    QVERIFY(QDir(box).exists());
    QVERIFY(rig.facade.FtpSetDir(QStringLiteral("in box")));
    QVERIFY(rig.facade.FtpGetCurrentDir().endsWith(QStringLiteral("in box")));

    // The put must report "0 of 2097152" first and "2097152 of 2097152" last, and leave the bar at
    // 100 percent.
    QVERIFY(rig.facade.FtpPutFile(source, QStringLiteral("N~01 a.wav")));
    QCOMPARE(readBytes(box + QStringLiteral("/N~01 a.wav")), data);
    QCOMPARE(rig.ui.progressBytes.first(), QStringLiteral("Bytes Transferred:  0 of 2097152"));
    QCOMPARE(rig.ui.progressBytes.last(), QStringLiteral("Bytes Transferred:  2097152 of 2097152"));
    QCOMPARE(rig.ui.progressPosition, 100);
    // Cleared so the download's first progress line is checked, not the upload's.
    rig.ui.progressBytes.clear();
    QVERIFY(rig.facade.FtpGetFile(QStringLiteral("N~01 a.wav"), target));
    QCOMPARE(readBytes(target), data);
    QCOMPARE(rig.ui.progressBytes.first(), QStringLiteral("Bytes Transferred:  0 of 2097152"));
    QCOMPARE(rig.facade.transferSize(), 2097152);

    // An empty file moves both ways and leaves the bars alone.
    rig.ui.progressPosition = -1;
    QVERIFY(rig.facade.FtpPutFile(empty, QStringLiteral("empty.doc")));
    QVERIFY(rig.facade.FtpGetFile(QStringLiteral("empty.doc"), target));
    QCOMPARE(readBytes(target), QByteArray());
    QCOMPARE(rig.ui.progressBytes.last(), QStringLiteral("Bytes Transferred:  0 of 0"));
    QCOMPARE(rig.ui.progressPosition, -1);

    // With Debug on, a successful rename still logs its trace line; with Debug off, the next
    // rename must add nothing.
    QVERIFY(rig.facade.FtpRename(QStringLiteral("N~01 a.wav"), QStringLiteral("D~01 a.wav")));
    QVERIFY(QFile::exists(box + QStringLiteral("/D~01 a.wav")));
    QVERIFY(rig.log.contains(QStringLiteral("* FtpRename: N~01 a.wav")));
    rig.settings.Debug = false;
    auto logSize = rig.log.size();
    QVERIFY(rig.facade.FtpRename(QStringLiteral("D~01 a.wav"), QStringLiteral("U~01 a.wav")));
    QCOMPARE(rig.log.size(), logSize); // a quiet success

    // Back to the root so "in box" is listed by its relative name from there.
    QVERIFY(rig.facade.FtpSetDir(QStringLiteral("/")));
    QVERIFY(rig.facade.FtpListFolder(QStringLiteral("in box")));
    rig.listed.sort();
    // Sorted first, since listing order is the server's; sizes are those written: 2097152 bytes
    // for the renamed voice file and 0 for the empty document.
    QCOMPARE(rig.listed, (QStringList{QStringLiteral("in box|U~01 a.wav|2097152"),
                                      QStringLiteral("in box|empty.doc|0")}));
    QCOMPARE(rig.ui.busyPanels.value(int(BusyPanel::Folder)), QStringLiteral("Folder:  in box"));
    QCOMPARE(rig.ui.busyPanels.value(int(BusyPanel::Files)), QStringLiteral("Files:  0"));
    QVERIFY(rig.ui.busyPanels.value(int(BusyPanel::Seconds)).startsWith("Seconds:  "));
    // The names alone, with no listing handler and no server row involved.
    const QStringList listedBefore = rig.listed;
    QStringList names;
    QVERIFY(rig.facade.FtpListNames(QStringLiteral("in box"), names));
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("U~01 a.wav"), QStringLiteral("empty.doc")}));
    QCOMPARE(rig.listed, listedBefore);
    // A missing folder fails and empties names, although it held two entries from the call before.
    QVERIFY(!rig.facade.FtpListNames(QStringLiteral("no such"), names));
    QVERIFY(names.isEmpty());
    rig.acceptEntries = false; // a handler that gives up ends the listing as a failure
    QVERIFY(!rig.facade.FtpListFolder(QStringLiteral("in box")));
    // The two engines word this failure differently; the FTPS engine names the handler as the
    // cause.
    QCOMPARE(rig.log.last(), winInet ? QStringLiteral("Dir listing failed: in box")
                                     : QStringLiteral("Dir list failed: The listing was "
                                                      "stopped by its entry handler"));

    // Debug back on so the delete logs its trace line, checked next.
    rig.settings.Debug = true;
    QVERIFY(rig.facade.FtpDelete(QStringLiteral("in box/U~01 a.wav")));
    QVERIFY(!QFile::exists(box + QStringLiteral("/U~01 a.wav")));
    QVERIFY(rig.log.contains(QStringLiteral("* FtpDelete: in box/U~01 a.wav")));
    QVERIFY(rig.facade.FtpNoop());

    // Each failure is logged once, with the server's reason; FtpMakeDir fails silently.
    logSize = rig.log.size();
    QVERIFY(!rig.facade.FtpRename(QStringLiteral("gone.wav"), QStringLiteral("x.wav")));
    QVERIFY(!rig.facade.FtpSetDir(QStringLiteral("no such")));
    QVERIFY(!rig.facade.FtpMakeDir(QStringLiteral("in box")));
    const QString missing = QStringLiteral("550 No such file or directory.");
    // Exactly four lines: the rename's trace and error, the set-directory error, and only the
    // trace for FtpMakeDir of a folder that already exists.
    QCOMPARE(rig.logSince(logSize),
             (QStringList{QStringLiteral("* FtpRename: gone.wav"),
                          (winInet ? QStringLiteral("Error renaming gone.wav: ")
                                   : QStringLiteral("Rename failed: ")) +
                              missing,
                          (winInet ? QStringLiteral("Error changing to directory no such: ")
                                   : QStringLiteral("Set directory failed: ")) +
                              missing,
                          QStringLiteral("* FtpMakeDir: in box")}));

    // A blank row that logoff must clear.
    rig.serverList.appendRow({});
    QVERIFY(rig.facade.FtpLogoff());
    QVERIFY(!rig.ui.connected);
    QVERIFY(!rig.facade.FtpIsConnected());
    QCOMPARE(rig.serverList.count(), 0);
    QCOMPARE(rig.ui.connectionLines.last(), QStringLiteral("Not connected"));
    QVERIFY(rig.log.contains(QStringLiteral("Logged out.")));
    // These traces come from the stretches with Debug on.
    for (const char* trace : {"* FtpLogon", "* FtpMakeDir: in box", "* FtpLogoff"})
        QVERIFY2(rig.log.contains(QString::fromLatin1(trace)), trace);

    // What the screen shows of the conversation: never the password, never a keep-alive,
    // and TLS set up the way the port asks.
    const QStringList shown = rig.ui.busyLines + rig.ui.ftpStatusLines;
    // Checks both the busy lines and the FTP status lines; the fixture's password must not appear
    // on screen or in the log.
    QVERIFY(!anyContains(shown, QStringLiteral("PASS")));
    QVERIFY(!anyContains(shown, QStringLiteral("NOOP")));
    QVERIFY(!anyContains(shown + rig.log, FtpServerFixture::Password));
    // Active mode runs over plain FTP; over TLS the engine falls back to passive and says so.
    const bool activeOverTls = !passive && server != PlainServer;
    QCOMPARE(rig.log.contains(
                 QStringLiteral("Active mode is not available over TLS; using passive mode.")),
             activeOverTls);
    // Only the FTPS engine's command lines are checked: PORT or EPRT only in real active mode,
    // AUTH TLS only on the explicit port, PROT P on both TLS modes.
    if (!winInet) {
        QCOMPARE(anyContains(shown, QStringLiteral("EPRT ")) ||
                     anyContains(shown, QStringLiteral("PORT ")),
                 !passive && !activeOverTls);
        QVERIFY(anyContains(shown, QStringLiteral("USER ") + FtpServerFixture::User));
        QCOMPARE(anyContains(shown, QStringLiteral("AUTH TLS")), server == ExplicitOn2500);
        QCOMPARE(anyContains(shown, QStringLiteral("PROT P")), server != PlainServer);
    }
}

// The change column picks one setting to break; "nothing" keeps the settings as they are, for the
// plain-FTP client against a server that requires TLS.
void FtpFacadeTest::logonFailure_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("logLine");
    const QString unknownCertificate =
        QStringLiteral("Logon failed: SSL certificate problem: self-signed certificate");
    QTest::newRow("unknown certificate, explicit")
        << false << int(ExplicitOn2500) << "foreign CA" << unknownCertificate;
    QTest::newRow("unknown certificate, implicit")
        << false << int(ImplicitOn990) << "foreign CA" << unknownCertificate;
    QTest::newRow("wrong password, FTPS engine") << false << int(PlainServer) << "password"
                                                 << "Logon failed: 530 Authentication failed.";
    QTest::newRow("wrong password, plain-FTP client") << true << int(PlainServer) << "password"
                                                      << "Error Number: 67: CURLE_LOGIN_DENIED";
    QTest::newRow("folder connection fails") << false << int(PlainServer) << "folders"
                                             << "Logged out.";
    // The server's own reason, not what reads like a wrong password.
    QTest::newRow("plain-FTP client, TLS-only server")
        << true << int(ExplicitOn2500) << "nothing"
        << "550 SSL/TLS required on the control channel.";
}

// A failed logon leaves the screen disconnected and says why in the log.
void FtpFacadeTest::logonFailure() {
    QFETCH(bool, winInet);
    QFETCH(int, server);
    QFETCH(QString, change);
    QFETCH(QString, logLine);
    Rig rig(m_servers[server], winInet, ServicePorts[server]);
    // Unknown change values, such as "nothing", alter no setting.
    if (change == QStringLiteral("foreign CA"))
        rig.settings.CAFile = FtpServerFixture::foreignCaFile();
    else if (change == QStringLiteral("password"))
        rig.settings.Password = QStringLiteral("wrong");
    else if (change == QStringLiteral("folders"))
        rig.folderConnection = false;
    // A blank row that the failed logon must clear.
    rig.serverList.appendRow({});

    QVERIFY(!rig.facade.FtpLogon());
    QVERIFY2(anyContains(rig.log, logLine), qPrintable(rig.log.join(u'\n')));
    // Only a session that began is logged out.
    QCOMPARE(rig.log.contains(QStringLiteral("Logged out.")), change == QStringLiteral("folders"));
    QVERIFY(!rig.ui.connected);
    QCOMPARE(rig.ui.connectionLines.last(), QStringLiteral("Not connected"));
    QCOMPARE(rig.serverList.count(), 0);
    QVERIFY(!rig.ui.busyVisible);
    QVERIFY(rig.ui.mainWindowEnabled);
}

// Nine rows: three sessions, each cancelled during a download, during the size request that starts
// a download, and during an upload.
void FtpFacadeTest::interrupt_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("cancelled");
    const std::tuple<const char*, bool, FtpServerMode> sessions[] = {
        {"plain-FTP client", true, FtpServerMode::Plain},
        {"FTPS engine", false, FtpServerMode::Plain},
        {"FTPS engine, explicit TLS", false, FtpServerMode::Explicit}};
    for (const auto& [name, winInet, mode] : sessions) {
        QTest::addRow("%s, download", name) << winInet << int(mode) << "download";
        QTest::addRow("%s, size request of a download", name) << winInet << int(mode) << "size";
        QTest::addRow("%s, upload", name) << winInet << int(mode) << "upload";
    }
}

// Cancel mid-transfer leaves no partial file on either side, and the session stays usable: no
// reset, the window still shows it connected, and the next commands work.
void FtpFacadeTest::interrupt() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    QFETCH(QString, cancelled);
    // Plain transfers are throttled to 512 KiB/s, so the 2 MiB file takes about 4 s and Cancel
    // lands mid-transfer.
    const bool plain = FtpServerMode(mode) == FtpServerMode::Plain;
    FtpServerFixture slow; // TLS transfers cannot be throttled: a larger file stands in
    QVERIFY2(slow.start(FtpServerMode(mode),
                        FtpServerOptions{.throttleBytesPerSecond = plain ? 512 * 1024 : 0}),
             qPrintable(slow.error()));
    QTemporaryDir local;
    const QByteArray data = randomBytes(plain ? 2 * 1024 * 1024 : 64 * 1024 * 1024);
    QVERIFY(writeBytes(slow.root() + QStringLiteral("/big.wav"), data));
    QVERIFY(writeBytes(local.filePath(QStringLiteral("big.wav")), data));
    QVERIFY(writeBytes(slow.root() + QStringLiteral("/small.hdr"), "header"));
    Rig rig(slow, winInet);
    QVERIFY(rig.facade.FtpLogon());
    if (cancelled == QStringLiteral("size")) {
        // The hook runs on the first processEvents call, while the request is waiting; it cancels,
        // then resumes the server so its answer can arrive.
        slow.pause(); // the size request waits for an answer when Cancel is clicked
        rig.ui.onProcessEvents = [&, done = false]() mutable {
            // std::exchange returns the old flag and sets it true, so the body runs once.
            if (!std::exchange(done, true)) {
                rig.facade.FtpInterrupt();
                slow.resume();
            }
        };
    } else {
        rig.onFirstProgress([&] { rig.facade.FtpInterrupt(); });
    }

    QElapsedTimer clock;
    clock.start();
    if (cancelled == QStringLiteral("upload")) {
        QVERIFY(!rig.facade.FtpPutFile(local.filePath(QStringLiteral("big.wav")),
                                       QStringLiteral("up.wav")));
        QVERIFY(!QFile::exists(slow.root() + QStringLiteral("/up.wav")));
    } else {
        QVERIFY(!rig.facade.FtpGetFile(QStringLiteral("big.wav"),
                                       local.filePath(QStringLiteral("copy.wav"))));
        // Only the pre-existing big.wav is there: no partial copy.wav is left.
        QCOMPARE(QDir(local.path()).entryList(QDir::Files), QStringList{"big.wav"});
    }
    // Under the roughly 4 s the throttled 2 MiB transfer would take and under the 5 s response
    // time-out, so the cancel itself ended the call.
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!rig.log.contains(QStringLiteral("Resetting connection.")));

    // Cleared so the commands below are not interrupted again.
    rig.ui.onProcessEvents = nullptr;
    QVERIFY(rig.facade.FtpIsConnected());
    QVERIFY(rig.ui.connected);
    // Runs the keep-alive timer handler at once, without waiting for the timer.
    rig.facade.Timer1Timer();
    QVERIFY(rig.facade.FtpCheckConnection());
    QVERIFY(rig.facade.FtpRename(QStringLiteral("small.hdr"), QStringLiteral("moved.hdr")));
    QVERIFY(rig.facade.FtpListFolder(QStringLiteral("/")));
    // 6 is the byte count of "header", the file's contents.
    QVERIFY(rig.listed.contains(QStringLiteral("/|moved.hdr|6")));
    QVERIFY(rig.facade.FtpGetFile(QStringLiteral("moved.hdr"),
                                  local.filePath(QStringLiteral("small.hdr"))));
    QCOMPARE(readBytes(local.filePath(QStringLiteral("small.hdr"))), QByteArray("header"));
    QVERIFY(rig.ui.connected);
}

// Eleven rows: garbage, silent and stalls only against plain servers, since Garbage and Silent are
// server modes of their own; death mid-download for every session; death mid-upload only for the
// FTPS engine.
void FtpFacadeTest::badServer_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("logLine");
    const std::tuple<const char*, bool, FtpServerMode> sessions[] = {
        {"plain-FTP client", true, FtpServerMode::Plain},
        {"FTPS engine", false, FtpServerMode::Plain},
        {"FTPS engine, explicit TLS", false, FtpServerMode::Explicit}};
    for (const auto& [name, winInet, mode] : sessions) {
        // The expected log prefix depends on the engine and on whether logon or the download
        // fails.
        const QString logon =
            winInet ? QStringLiteral("Error Number: ") : QStringLiteral("Logon failed: ");
        const QString download = winInet ? QStringLiteral("Error downloading big.wav")
                                         : QStringLiteral("Download failed: ");
        if (mode == FtpServerMode::Plain) {
            QTest::addRow("%s, garbage replies", name)
                << winInet << int(FtpServerMode::Garbage) << "garbage" << logon;
            QTest::addRow("%s, silent server", name)
                << winInet << int(FtpServerMode::Silent) << "silent" << logon;
            QTest::addRow("%s, server stalls mid-download", name)
                << winInet << int(mode) << "stalls" << download;
        }
        QTest::addRow("%s, server gone mid-download", name)
            << winInet << int(mode) << "dies" << download;
        if (!winInet) // the plain-FTP client's removal of the partial file finds it gone
            QTest::addRow("%s, server gone mid-upload", name)
                << winInet << int(mode) << "dies uploading"
                << "Upload failed: ";
    }
}

// A misbehaving server ends the operation with a log line and false, within the time-out. A
// server that died mid-transfer shows the session gone at once, not at the next command.
void FtpFacadeTest::badServer() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    QFETCH(QString, fault);
    QFETCH(QString, logLine);
    // True for both "dies" and "dies uploading".
    const bool dies = fault.startsWith(QStringLiteral("dies"));
    const bool duringTransfer = dies || fault == QStringLiteral("stalls");
    const bool plain = FtpServerMode(mode) == FtpServerMode::Plain;
    // Only transfer faults on plain servers are throttled, to 256 KiB/s: the 2 MiB file then takes
    // about 8 s, so the stop or pause at first progress lands mid-transfer.
    FtpServerFixture bad; // TLS transfers cannot be throttled: a larger file stands in
    QVERIFY2(bad.start(FtpServerMode(mode),
                       FtpServerOptions{0, duringTransfer && plain ? 256 * 1024 : 0}),
             qPrintable(bad.error()));
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("up.wav"));
    const QByteArray data = randomBytes(plain ? 2 * 1024 * 1024 : 64 * 1024 * 1024);
    QVERIFY(writeBytes(bad.root() + QStringLiteral("/big.wav"), data));
    Rig rig(bad, winInet);
    // One-second time-outs keep silent and stalled servers within the 6000 ms bound checked below.
    rig.settings.ResponseTimeout = 1;
    rig.settings.ConnectTimeout = 1;

    QElapsedTimer clock;
    clock.start();
    if (fault == QStringLiteral("dies uploading")) {
        QVERIFY(writeBytes(source, data));
        QVERIFY(rig.facade.FtpLogon());
        rig.onFirstProgress([&] { bad.stop(); });
        QVERIFY(!rig.facade.FtpPutFile(source, QStringLiteral("up.wav")));
    } else if (duringTransfer) {
        QVERIFY(rig.facade.FtpLogon());
        // dies stops the server; stalls only pauses it, so the transfer must end by time-out.
        rig.onFirstProgress([&] { dies ? bad.stop() : bad.pause(); });
        const QString target = local.filePath(QStringLiteral("big.wav"));
        QVERIFY(!rig.facade.FtpGetFile(QStringLiteral("big.wav"), target));
        // No partial download is left behind.
        QVERIFY(QDir(local.path()).isEmpty());
    } else {
        // Garbage and silent servers fail at logon itself.
        QVERIFY(!rig.facade.FtpLogon());
    }
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(anyContains(rig.log, logLine), qPrintable(rig.log.join(u'\n')));
    // A server that died must show the session lost at once, without another command being tried.
    if (dies) {
        QVERIFY2(rig.log.contains(QStringLiteral("Connection to 127.0.0.1 lost: the server does "
                                                 "not answer.")),
                 qPrintable(rig.log.join(u'\n')));
        QVERIFY(!rig.facade.FtpIsConnected());
        QVERIFY(!rig.ui.connected);
    }
}

void FtpFacadeTest::serverDiskFull_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<QString>("logLine");
    // The same 452 reason is expected from both engines, after their own prefixes.
    const QString reason = QStringLiteral("452 Insufficient storage space; transfer aborted.");
    QTest::newRow("plain-FTP client")
        << true << QStringLiteral("Error uploading up.wav: ") + reason;
    QTest::newRow("FTPS engine, plain") << false << QStringLiteral("Upload failed: ") + reason;
}

// A disk that fills up mid-upload is named as the server names it and not tried again; the
// session stays, the partial file goes, and a file that fits still uploads.
void FtpFacadeTest::serverDiskFull() {
    QFETCH(bool, winInet);
    QFETCH(QString, logLine);
    FtpServerFixture full;
    // The server reports a full disk after 256 KiB, so the 16 MiB upload fails partway and the
    // 6-byte header fits.
    QVERIFY2(full.start(FtpServerMode::Plain, FtpServerOptions{.diskFullAfterBytes = 256 * 1024}),
             qPrintable(full.error()));
    QTemporaryDir local;
    const QString big = local.filePath(QStringLiteral("big.wav"));
    const QString small = local.filePath(QStringLiteral("small.hdr"));
    QVERIFY(writeBytes(big, randomBytes(16 * 1024 * 1024)));
    QVERIFY(writeBytes(small, "header"));
    Rig rig(full, winInet);
    QVERIFY(rig.facade.FtpLogon());
    const auto logSize = rig.log.size();

    QVERIFY(!rig.facade.FtpPutFile(big, QStringLiteral("up.wav")));
    QVERIFY2(rig.logSince(logSize).contains(logLine), qPrintable(rig.log.join(u'\n')));
    // A "resuming" line would mean the upload was tried again.
    QVERIFY2(!anyContains(rig.log, QStringLiteral("resuming")), qPrintable(rig.log.join(u'\n')));
    // The partial file is removed from the server.
    QVERIFY(!QFile::exists(full.root() + QStringLiteral("/up.wav")));
    QVERIFY(rig.facade.FtpIsConnected());
    QVERIFY(rig.ui.connected);
    QVERIFY(rig.facade.FtpPutFile(small, QStringLiteral("small.hdr")));
    QCOMPARE(readBytes(full.root() + QStringLiteral("/small.hdr")), QByteArray("header"));
}

// Six rows: three sessions, each refused a download of an unreadable file and an upload into a
// folder without write permission.
void FtpFacadeTest::afterRefusedTransfer_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("download");
    const std::tuple<const char*, bool, FtpServerMode> sessions[] = {
        {"FTPS engine, explicit TLS", false, FtpServerMode::Explicit},
        {"FTPS engine, implicit TLS", false, FtpServerMode::Implicit},
        {"plain-FTP client", true, FtpServerMode::Plain}};
    for (const auto& [name, winInet, mode] : sessions) {
        QTest::addRow("%s, unreadable file", name) << winInet << int(mode) << true;
        QTest::addRow("%s, folder without write permission", name) << winInet << int(mode) << false;
    }
}

// After the server refused a transfer, the next commands get their own answers: a delete or
// rename of a missing file fails, a real rename and a download succeed.
void FtpFacadeTest::afterRefusedTransfer() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    QFETCH(bool, download);
    FtpServerFixture server;
    QVERIFY2(server.start(FtpServerMode(mode), FtpServerOptions{.lateDataHandshake = true}),
             qPrintable(server.error()));
    const QString locked = server.root() + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(locked) && QDir().mkpath(server.root() + QStringLiteral("/open")));
    const QByteArray data = randomBytes(4096);
    QVERIFY(writeBytes(locked + QStringLiteral("/secret.wav"), "voice"));
    QVERIFY(writeBytes(server.root() + QStringLiteral("/open/a.wav"), data));
    // The file gets no permissions and the folder keeps only read and execute for the owner, so
    // the server can neither read secret.wav nor create up.wav.
    QVERIFY(QFile::setPermissions(locked + QStringLiteral("/secret.wav"), {}));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the owner write permission on the folder back when the test ends, including an early
    // return from a failed check.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QTemporaryDir local;
    const QString source = local.filePath(QStringLiteral("up.wav"));
    QVERIFY(writeBytes(source, data));
    Rig rig(server, winInet);
    QVERIFY(rig.facade.FtpLogon());

    if (download)
        QVERIFY(!rig.facade.FtpGetFile(QStringLiteral("locked/secret.wav"),
                                       local.filePath(QStringLiteral("secret.wav"))));
    else
        QVERIFY(!rig.facade.FtpPutFile(source, QStringLiteral("locked/up.wav")));

    // Neighbouring commands expect opposite results, so an answer read one command late would flip
    // at least one check.
    QVERIFY(!rig.facade.FtpDelete(QStringLiteral("open/gone.wav")));
    QVERIFY(!rig.facade.FtpRename(QStringLiteral("open/gone.wav"), QStringLiteral("open/x.wav")));
    QVERIFY(rig.facade.FtpRename(QStringLiteral("open/a.wav"), QStringLiteral("open/b.wav")));
    QVERIFY(QFile::exists(server.root() + QStringLiteral("/open/b.wav")));
    QVERIFY(rig.facade.FtpGetFile(QStringLiteral("open/b.wav"),
                                  local.filePath(QStringLiteral("b.wav"))));
    QCOMPARE(readBytes(local.filePath(QStringLiteral("b.wav"))), data);
    QVERIFY(rig.facade.FtpIsConnected());
}

// Three rows: the plain-FTP client against a plain server, and the FTPS engine against plain and
// explicit-TLS servers.
void FtpFacadeTest::idleClose_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<int>("mode");
    QTest::newRow("plain-FTP client") << true << int(FtpServerMode::Plain);
    QTest::newRow("FTPS engine, plain") << false << int(FtpServerMode::Plain);
    QTest::newRow("FTPS engine, explicit TLS") << false << int(FtpServerMode::Explicit);
}

// A connection the server closed while idle is replaced without a word, by the next command
// and by the keep-alive; a server that is gone is reported once and shown as disconnected.
void FtpFacadeTest::idleClose() {
    QFETCH(bool, winInet);
    QFETCH(int, mode);
    FtpServerFixture server;
    // The server closes connections idle for 1 s, so each 1500 ms wait below leaves the client
    // with a closed connection.
    QVERIFY2(server.start(FtpServerMode(mode), FtpServerOptions{.idleTimeoutSeconds = 1}),
             qPrintable(server.error()));
    QVERIFY(writeBytes(server.root() + QStringLiteral("/a.wav"), "voice"));
    QTemporaryDir local;
    Rig rig(server, winInet);
    QVERIFY(rig.facade.FtpLogon());
    const auto logSize = rig.log.size();

    QTest::qWait(1500);
    QVERIFY(rig.facade.FtpRename(QStringLiteral("a.wav"), QStringLiteral("b.wav")));
    QTest::qWait(1500);
    rig.facade.Timer1Timer();
    QVERIFY(rig.facade.FtpIsConnected());
    QVERIFY(rig.facade.FtpGetFile(QStringLiteral("b.wav"), local.filePath(QStringLiteral("b"))));
    // Nothing logged since logon: both replacements were silent.
    QCOMPARE(rig.logSince(logSize), QStringList());
    QVERIFY(rig.ui.connected);

    // With the server stopped, two keep-alive ticks must still give exactly one "lost" line.
    server.stop();
    rig.facade.Timer1Timer();
    rig.facade.Timer1Timer();
    QCOMPARE(rig.logSince(logSize),
             QStringList{QStringLiteral("Connection to 127.0.0.1 lost: the server does not "
                                        "answer.")});
    QVERIFY(!rig.facade.FtpIsConnected());
    QVERIFY(!rig.ui.connected);
    QCOMPARE(rig.ui.connectionLines.last(), QStringLiteral("Not connected"));
}

// The plain-FTP client logs the reason and then a "Dir listing failed" line; the FTPS engine logs
// one line holding the reason.
void FtpFacadeTest::brokenListing_data() {
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("logLines");
    const QString missing = QStringLiteral("550 No such file or directory.");
    const QString endless =
        QStringLiteral("A listing line is longer than 65536 bytes: the listing was ended");
    QTest::newRow("missing folder listed empty, plain-FTP client")
        << true << "missing folder"
        << QStringList{QStringLiteral("Error listing folder type12: ") + missing,
                       QStringLiteral("Dir listing failed: type12")};
    QTest::newRow("missing folder listed empty, FTPS engine")
        << false << "missing folder" << QStringList{QStringLiteral("Dir list failed: ") + missing};
    QTest::newRow("endless line, plain-FTP client")
        << true << "endless line"
        << QStringList{QStringLiteral("Error listing folder type12: ") + endless,
                       QStringLiteral("Dir listing failed: type12")};
    QTest::newRow("endless line, FTPS engine")
        << false << "endless line" << QStringList{QStringLiteral("Dir list failed: ") + endless};
}

// A server that answers LIST of a missing folder with an empty listing, and one whose listing
// line never ends (held only up to a limit): the folder fails with the reason, once.
void FtpFacadeTest::brokenListing() {
    QFETCH(bool, winInet);
    QFETCH(QString, fault);
    const bool endless = fault == QStringLiteral("endless line");
    FtpServerOptions options;
    // In one row a missing folder answers with an empty listing; in the other, 4 MiB of one line
    // runs far past the 65536-byte limit named in the expected message.
    options.emptyListingForMissingFolders = !endless;
    options.endlessListingLineBytes = endless ? 4 * 1024 * 1024 : 0;
    FtpServerFixture server;
    QVERIFY2(server.start(FtpServerMode::Plain, options), qPrintable(server.error()));
    // type12 exists only in the endless-line row, where its listing holds the long line; in the
    // other row it is missing, and type11 exists as an empty folder.
    QVERIFY(QDir(server.root()).mkpath(QString::fromLatin1(endless ? "type12" : "type11")));
    Rig rig(server, winInet);
    QVERIFY(rig.facade.FtpLogon());
    const auto logSize = rig.log.size();

    // type12 in both rows: missing in one, endless in the other.
    QVERIFY(!rig.facade.FtpListFolder(QStringLiteral("type12")));
    QTEST(rig.logSince(logSize), "logLines");
    // No entry reached the handlers before the failure.
    QVERIFY(rig.listed.isEmpty());
    if (!endless) // an empty folder that exists still lists
        QVERIFY(rig.facade.FtpListFolder(QStringLiteral("type11")));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(FtpFacadeTest)
#include "test_ftp_facade.moc"
