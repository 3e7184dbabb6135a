/*
 * Tests the TUnlFTP client against one plain-mode FTP test server that is started once for the
 * whole case: uploads and downloads, folder commands, listings, resets after refused requests,
 * replacement of a connection the server closed while idle, and failed connects. Each test builds
 * a RecordingClient, which points the client at a server and turns its callbacks into lists and
 * counters. Tests can then check the client's status and error lines, its connect count and its
 * last progress total beside the files on the server's disk. The server root and the local
 * temporary folder are shared, so what one test writes stays for the next.
 */
#include "core/ftp/unl_ftp.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QFile>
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

// The server's reply for a missing path; the client's error lines quote it after the failing
// operation's label, as in "Error deleting b~.wav: " followed by this text.
const QString NoSuchFile = QStringLiteral("550 No such file or directory.");

// A client wired to record its events.
struct RecordingClient {
    TUnlFTP client;
    // Every status line in the order the client reported it; tests take its size first to find the
    // lines that a later call adds.
    QStringList statuses;
    QStringList errors;
    QList<FtpFileEntry> found;
    // Counts OnConnected calls: a test expects 1 after its own Connect and 2 once the client has
    // reset and logged on again.
    int connects = 0;
    // Keeps only the total from the latest progress call, which the transfer tests compare with
    // the file's size.
    qint64 progressTotal = 0;

    // The callbacks capture this, so the object has to stay where it was built for as long as the
    // client can call them; each test keeps it on its own stack.
    explicit RecordingClient(const FtpServerFixture& server) {
        FtpServer settings;
        settings.host = server.host();
        settings.port = server.port();
        settings.user = FtpServerFixture::User;
        settings.password = FtpServerFixture::Password;
        settings.responseTimeout = 5;
        client.setServer(settings);
        client.OnStatus = [this](const QString& text) { statuses << text; };
        client.OnError = [this](const QString& text) { errors << text; };
        client.OnConnected = [this] { ++connects; };
        client.OnProgress = [this](qint64, qint64 total) { progressTotal = total; };
        // Returning true lets the listing go on; folderOperations swaps in a handler returning
        // false to check that the listing then stops and fails.
        client.OnFileFound = [this](const FtpFileEntry& entry) {
            found << entry;
            return true;
        };
    }
};

} // namespace

// All slots share one server and one local folder, so folders a test creates on the server, such
// as type 7, stay for the later tests.
class UnlFtpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void folderOperations();
    void fileSizeOfMissingFile_data();
    void fileSizeOfMissingFile();
    void emptyFolderNameSendsNothing();
    void refusedUploadReconnects();
    void idleCloseKeepsFolder();
    void connectFailure_data();
    void connectFailure();

private:
    FtpServerFixture m_server;
    QTemporaryDir m_local;
};

void UnlFtpTest::initTestCase() {
    // Test mode keeps QStandardPaths away from the user's real locations while the client runs.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
    // The folder later tests change into and then expect the client to keep through resets and
    // reconnects.
    QVERIFY(QDir(m_server.root()).mkpath(QStringLiteral("sub dir")));
}

void UnlFtpTest::roundTrip_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<qsizetype>("size");
    // The sizes place the end of the data differently against the buffer: 2 MiB, zero bytes, and
    // 204800 bytes for the row named for exactly two buffers.
    QTest::newRow("2 MiB") << "big.bin" << qsizetype(2 * 1024 * 1024);
    QTest::newRow("empty") << "empty.bin" << qsizetype(0);
    QTest::newRow("exactly two buffers") << "two.bin" << qsizetype(2 * 100 * 1024);
    // This path also needs the folder made in initTestCase, and it must reach the server with its
    // spaces and tilde intact.
    QTest::newRow("spaces and tilde in a folder") << "sub dir/N~0001 a b.wav" << qsizetype(1000);
}

// Every byte arrives both ways, however the file's length falls against the buffer.
void UnlFtpTest::roundTrip() {
    QFETCH(QString, remote);
    QFETCH(qsizetype, size);
    RecordingClient rec(m_server);
    QVERIFY(rec.client.Connect());
    const QByteArray data = randomBytes(size);
    const QString source = m_local.filePath(QStringLiteral("source"));
    const QString target = m_local.filePath(QStringLiteral("target"));
    QVERIFY(writeBytes(source, data));

    // Upload first; the server's copy is read straight from its root folder, not through the
    // client.
    QVERIFY(rec.client.PutFile(remote, source));
    QCOMPARE(readBytes(m_server.root() + u'/' + remote), data);
    QCOMPARE(rec.progressTotal, qint64(size));
    // The size query must agree with the bytes just uploaded, including 0 for the empty row.
    QCOMPARE(rec.client.GetFileSize(remote), qint64(size));
    // Cleared so that the check after GetFile sees the download's own total, not the one left by
    // the upload.
    rec.progressTotal = 0;
    QVERIFY(rec.client.GetFile(remote, target));
    QCOMPARE(readBytes(target), data);
    QCOMPARE(rec.progressTotal, qint64(size));
    QVERIFY(rec.statuses.contains(QStringLiteral("Upload Complete: ") + remote));
    QVERIFY(rec.statuses.contains(QStringLiteral("Download Complete: ") + remote));
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
}

void UnlFtpTest::folderOperations() {
    RecordingClient rec(m_server);
    QVERIFY(rec.client.Connect());
    // Exactly one connect event for one Connect call, and the home folder is the server root.
    QCOMPARE(rec.connects, 1);
    QCOMPARE(rec.client.homeFolder(), QStringLiteral("/"));
    QVERIFY(rec.client.CreateDir(QStringLiteral("type 7")));
    QVERIFY(writeBytes(m_server.root() + QStringLiteral("/type 7/a.wav"), "12345"));
    // A relative name is resolved against the current folder, and GetCurrentDir answers with the
    // absolute path.
    QVERIFY(rec.client.SetCurrentDir(QStringLiteral("type 7")));
    QCOMPARE(rec.client.GetCurrentDir(), QStringLiteral("/type 7"));
    QVERIFY(rec.client.ValidateConnection());

    QVERIFY(rec.client.RenameFile(QStringLiteral("a.wav"), QStringLiteral("b~.wav")));
    QVERIFY(rec.statuses.contains(QStringLiteral("Rename Complete: b~.wav")));
    // A keep-alive afterwards leaves the line on the rename's outcome.
    QVERIFY(rec.client.SendCommand(QStringLiteral("NOOP")));
    QCOMPARE(rec.statuses.last(), QStringLiteral("Rename Complete: b~.wav"));
    // Renaming a name that is no longer there fails; because the whole list is compared, this also
    // shows that no earlier step logged an error.
    QVERIFY(!rec.client.RenameFile(QStringLiteral("a.wav"), QStringLiteral("c.wav")));
    QCOMPARE(rec.errors, QStringList{QStringLiteral("Error renaming a.wav: ") + NoSuchFile});

    // Listing "." lists /type 7, whose only file is the renamed one with the five bytes written
    // straight to the server's disk; its time must be within 120 seconds of now.
    QVERIFY(rec.client.ListDir(QStringLiteral(".")));
    QCOMPARE(rec.found.size(), 1);
    QCOMPARE(rec.found[0].name, QStringLiteral("b~.wav"));
    QCOMPARE(rec.found[0].size, 5);
    QVERIFY(qAbs(rec.found[0].lastWrite.secsTo(QDateTime::currentDateTimeUtc())) < 120);
    QCOMPARE(rec.client.currentFolder(), rec.client.homeFolder()); // as the listing leaves it

    // A handler returning false ends the listing early, and ListDir reports that as a failure with
    // its own error text.
    rec.client.OnFileFound = [](const FtpFileEntry&) { return false; };
    QVERIFY(!rec.client.ListDir(QStringLiteral("/type 7")));
    QCOMPARE(rec.errors.last(), QStringLiteral("Error listing folder /type 7: The listing was "
                                               "stopped by its entry handler"));
    QVERIFY(!rec.client.ListDir(QStringLiteral("/no such folder")));

    QVERIFY(rec.client.DeleteFile(QStringLiteral("b~.wav")));
    QVERIFY(rec.statuses.contains(QStringLiteral("File deleted: b~.wav")));
    QVERIFY(!QFile::exists(m_server.root() + QStringLiteral("/type 7/b~.wav")));
    QVERIFY(!rec.client.DeleteFile(QStringLiteral("b~.wav")));
    QCOMPARE(rec.errors.last(), QStringLiteral("Error deleting b~.wav: ") + NoSuchFile);

    // After Disconnect the last status is Disconnected and ValidateConnection no longer succeeds.
    rec.client.Disconnect();
    QVERIFY(!rec.client.connected());
    QCOMPARE(rec.statuses.last(), QStringLiteral("Disconnected"));
    QVERIFY(!rec.client.ValidateConnection());
}

void UnlFtpTest::fileSizeOfMissingFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("afterCancel");
    QTest::addColumn<bool>("reconnects");
    // GetFileSize of a missing file returns 0 in every row. Only names other than enc.prm also
    // make the client reset: it logs on a second time and adds "Resetting connection." to the
    // error lines.
    QTest::newRow("permission file") << "enc.prm" << false << false;
    QTest::newRow("any other file") << "missing.wav" << false << true;
    QTest::newRow("any other file, after a cancelled download") << "missing.wav" << true << true;
}

// The reset keeps the folder the client is in: relative paths still go there.
void UnlFtpTest::fileSizeOfMissingFile() {
    QFETCH(QString, name);
    QFETCH(bool, afterCancel);
    QFETCH(bool, reconnects);
    RecordingClient rec(m_server);
    QVERIFY(rec.client.Connect());
    // The client first moves into sub dir, so the checks after the reset can show that the folder
    // was kept.
    QVERIFY(rec.client.SetCurrentDir(QStringLiteral("sub dir")));
    if (afterCancel) {
        QVERIFY(writeBytes(m_server.root() + QStringLiteral("/sub dir/big.wav"),
                           randomBytes(4 * 1024 * 1024)));
        // Aborting on the first progress call stops GetFile partway into the 4 MiB file, so the
        // size request runs right after a cancelled download.
        rec.client.OnProgress = [&](qint64, qint64) { rec.client.Abort(); };
        QVERIFY(!rec.client.GetFile(QStringLiteral("big.wav"), m_local.filePath("big.wav")));
        // Cleared so that the later upload is not aborted too.
        rec.client.OnProgress = nullptr;
    }
    const auto statusesBefore = rec.statuses.size();

    QCOMPARE(rec.client.GetFileSize(name), 0);
    QCOMPARE(rec.connects, reconnects ? 2 : 1);
    QCOMPARE(rec.errors.contains(QStringLiteral("Resetting connection.")), reconnects);
    // Whether or not it reset, the client ends connected and in /sub dir, and a relative upload
    // lands there.
    QVERIFY(rec.client.connected());
    QCOMPARE(rec.client.GetCurrentDir(), QStringLiteral("/sub dir"));
    const QString source = m_local.filePath(QStringLiteral("small"));
    QVERIFY(writeBytes(source, "abc"));
    QVERIFY(rec.client.PutFile(QStringLiteral("here.doc"), source));
    QVERIFY(QFile::exists(m_server.root() + QStringLiteral("/sub dir/here.doc")));
    // The size request's status lines carry its own label.
    QVERIFY2(rec.statuses.at(statusesBefore).startsWith(QStringLiteral("Getting file size:  ")),
             qPrintable(rec.statuses.at(statusesBefore)));
}

void UnlFtpTest::emptyFolderNameSendsNothing() {
    RecordingClient rec(m_server);
    QVERIFY(rec.client.Connect());
    const auto statusesBefore = rec.statuses.size();
    // An empty folder name fails before anything goes out: no status line and no error line
    // appear.
    QVERIFY(!rec.client.SetCurrentDir(QString()));
    QCOMPARE(rec.statuses.size(), statusesBefore); // no request was sent
    QVERIFY(rec.errors.isEmpty());
}

// A refused upload ends disconnected-and-reconnected in the same folder.
void UnlFtpTest::refusedUploadReconnects() {
    RecordingClient rec(m_server);
    QVERIFY(rec.client.Connect());
    QVERIFY(rec.client.SetCurrentDir(QStringLiteral("sub dir")));
    const QString source = m_local.filePath(QStringLiteral("small"));
    QVERIFY(writeBytes(source, "abc"));

    // An upload into a folder that does not exist fails, and the error list then holds exactly the
    // refusal and the reset notice, in that order.
    QVERIFY(!rec.client.PutFile(QStringLiteral("no folder/x.doc"), source));
    QCOMPARE(rec.errors,
             (QStringList{QStringLiteral("Error uploading no folder/x.doc: ") + NoSuchFile,
                          QStringLiteral("Resetting connection...")}));
    // The reset logged on again, and the next relative upload still goes to sub dir.
    QCOMPARE(rec.connects, 2);
    QVERIFY(rec.client.PutFile(QStringLiteral("x.doc"), source));
    QCOMPARE(readBytes(m_server.root() + QStringLiteral("/sub dir/x.doc")), QByteArray("abc"));
}

// The connection that replaces one the server closed while idle is back in the session's folder
// before its first command: already the first question for the folder gets it.
void UnlFtpTest::idleCloseKeepsFolder() {
    FtpServerFixture idle;
    // A separate server that closes idle connections after one second, so the shared server is not
    // touched.
    QVERIFY2(idle.start(FtpServerMode::Plain, FtpServerOptions{.idleTimeoutSeconds = 1}),
             qPrintable(idle.error()));
    QVERIFY(QDir(idle.root()).mkpath(QStringLiteral("sub dir")));
    RecordingClient rec(idle);
    QVERIFY(rec.client.Connect());
    QVERIFY(rec.client.SetCurrentDir(QStringLiteral("sub dir")));

    // Waiting 1.5 s, longer than the one-second idle limit, lets the server close the connection
    // before the next question.
    QTest::qWait(1500);
    QCOMPARE(rec.client.GetCurrentDir(), QStringLiteral("/sub dir"));
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
    QCOMPARE(rec.connects, 1); // replaced without a new logon of the client's own
}

void UnlFtpTest::connectFailure_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("freePort");
    QTest::addColumn<QString>("firstError");
    // The first row takes its port from a fixture that is gone again before the connect. In the
    // second row the empty host name makes the URL malformed, so no connection is tried.
    QTest::newRow("nothing listens")
        << "127.0.0.1" << true << "Error Number: 7: CURLE_COULDNT_CONNECT";
    QTest::newRow("no host") << "" << false << "Error number: 3: CURLE_URL_MALFORMAT";
}

void UnlFtpTest::connectFailure() {
    QFETCH(QString, host);
    QFETCH(bool, freePort);
    // Built against the shared server and then pointed elsewhere: setServer replaces the settings
    // with the row's host and port.
    RecordingClient rec(m_server);
    FtpServer settings;
    settings.host = host;
    settings.port = m_server.port();
    if (freePort) {
        // The Silent-mode fixture only lends a port; it goes out of scope at the end of this
        // block, before Connect, and the row relies on that to leave nothing listening there.
        FtpServerFixture stopped;
        QVERIFY2(stopped.start(FtpServerMode::Silent), qPrintable(stopped.error()));
        settings.port = stopped.port();
    }
    rec.client.setServer(settings);
    QVERIFY(!rec.client.Connect());
    QVERIFY(!rec.client.connected());
    QVERIFY(rec.errors.size() >= 2); // the code and libcurl's reason
    // The first error line carries libcurl's error code and name, in the text the row gives.
    QTEST(rec.errors.first(), "firstError");
    // A failed Connect never fires OnConnected.
    QCOMPARE(rec.connects, 0);
}

QTEST_GUILESS_MAIN(UnlFtpTest)
#include "test_unl_ftp.moc"
