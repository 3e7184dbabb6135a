#pragma once
// Starts a real FTP server (tests/fixtures/ftp/ftp_server.py) on a free port of 127.0.0.1 for
// one test: a virtual user, its own temporary root, and a self-signed certificate made with the
// openssl command for the TLS modes. Garbage and Silent are misbehaving peers for failure tests.
// The server honours the owner's mode bits of its files and folders, also when run as root:
// a file without read permission or a folder without write permission refuses the transfer.

#include "core/settings/settings.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pv::test {

enum class FtpServerMode { Plain, Explicit, Implicit, Garbage, Silent };

// What the server does with RNTO: replace an existing file as most servers do, refuse to rename
// onto an existing name, or refuse every rename.
enum class FtpRenameRule { Replace, RefuseOntoExisting, RefuseAll };

struct FtpServerOptions {
    int port = 0; // 0: a free port
    // A cap on each data connection's rate, both directions, every mode (0: none).
    qint64 throttleBytesPerSecond = 0;
    // A simulated round trip: each reply leaves this long after the command it answers arrived,
    // and each data connection takes as long to set up. Each connection is then served on its
    // own thread, so clients in parallel are not queued behind each other's delays (0: none).
    int roundTripMs = 0;
    // Closes a control connection after this many seconds without a transfer or a command
    // other than NOOP, as servers with an idle or no-transfer time-out do (0: never).
    int idleTimeoutSeconds = 0;
    // Answers LIST of a missing folder with an empty listing instead of a refusal.
    bool emptyListingForMissingFolders = false;
    // TLS modes: a data connection's hand-shake waits until a transfer command was accepted,
    // and a refused transfer drops the waiting data connection before it answers.
    bool lateDataHandshake = false;
    // Every listing is one line of this many bytes without a line end (0: real listings).
    qint64 endlessListingLineBytes = 0;
    FtpRenameRule renameRule = FtpRenameRule::Replace;
    // The server ends as soon as it has made this many renames, before it answers the last:
    // a connection that dies between a change on the server and its reply (0: never).
    int stopAfterRenames = 0;
    // An upload ends as on a full disk once this many bytes arrived: the server drops the data
    // connection and then answers 452 (0: never).
    qint64 diskFullAfterBytes = 0;
    // The first transfer to move this many bytes loses its data and control connections at
    // once, without a reply: a connection lost mid-transfer, once per server (0: never).
    qint64 dropAfterBytes = 0;
    // REST and APPE are answered 502, as by a server that cannot resume a transfer.
    bool refuseResume = false;
    // Serves this folder instead of a fresh one: a server started again on the same files.
    QString root{};
};

// Points the connection settings at a test server on 127.0.0.1 (passive mode, the test
// certificate): FTPPort is the port whose TLS mode the server speaks (21 plain, 2500 explicit,
// 990 implicit) and FTPConnectPort the free port it listens on.
void applyTestServer(pv::Settings& settings, FtpServerMode mode, int port, const QString& user,
                     const QString& password);

class FtpServerFixture {
public:
    static inline const QString User = QStringLiteral("tester");
    static inline const QString Password = QStringLiteral("s3cret word");

    FtpServerFixture() = default;
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    // False with error() saying why (a missing program names its Debian package).
    bool start(FtpServerMode mode, FtpServerOptions options = {});
    void stop();
    // Freezes and thaws the server process, to make it stall mid-operation.
    void pause();
    void resume();

    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString root() const { return m_rootPath; }
    // Every command the server received so far, one per line: "<session number> <command>",
    // the password masked. Sessions are numbered from 1 in the order they connected.
    QStringList receivedCommands() const;
    // The server's own certificate: trusting it makes verification pass.
    static QString caFile();
    // The private key of caFile(), for other test servers on 127.0.0.1.
    static QString keyFile();
    // Another self-signed certificate: trusting only it makes verification fail.
    static QString foreignCaFile();

    // Points the connection settings at this server (applyTestServer).
    void applyTo(pv::Settings& settings) const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_rootPath;
    std::unique_ptr<QTemporaryDir> m_logDir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    int m_port = 0;
    FtpServerMode m_mode = FtpServerMode::Plain;
};

} // namespace pv::test
