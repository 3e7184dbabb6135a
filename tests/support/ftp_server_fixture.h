#pragma once
// Starts a real FTP server (tests/fixtures/ftp/ftp_server.py) on 127.0.0.1 for one test: a
// virtual user, its own temporary root, and a self-signed certificate made with the openssl
// command for the TLS modes. Garbage and Silent are misbehaving peers for failure tests.

#include "core/settings/settings.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pv::test {

enum class FtpServerMode { Plain, Explicit, Implicit, Garbage, Silent };

struct FtpServerOptions {
    int port = 0;                      // 0: a free port
    qint64 throttleBytesPerSecond = 0; // plain mode only
};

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
    QString root() const { return m_root ? m_root->path() : QString(); }
    // The server's own certificate: trusting it makes verification pass.
    static QString caFile();
    // The private key of caFile(), for other test servers on 127.0.0.1.
    static QString keyFile();
    // Another self-signed certificate: trusting only it makes verification fail.
    static QString foreignCaFile();

    // Points the connection settings at this server (passive mode, the server's certificate).
    void applyTo(pv::Settings& settings) const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_logDir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    int m_port = 0;
};

} // namespace pv::test
