#pragma once
// Starts a real FTP server program (vsftpd or proftpd, see their fixtures) for one test: on a free
// port of 127.0.0.1, with a configuration the fixture writes into a temporary folder of its own,
// in plain, explicit-TLS or implicit-TLS mode with FtpServerFixture's self-signed certificate,
// serving its own temporary root folder as the user running the test. Never the system's
// service, never port 21. The programs come unpacked by scripts/setup (into .cache/ftp-servers;
// the Debian packages conflict with each other), or installed.

#include "core/settings/settings.h"
#include "support/ftp_server_fixture.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace pv::test {

class FtpDaemonFixture {
public:
    FtpDaemonFixture() = default;
    virtual ~FtpDaemonFixture();
    FtpDaemonFixture(const FtpDaemonFixture&) = delete;
    FtpDaemonFixture& operator=(const FtpDaemonFixture&) = delete;

    // Plain, Explicit or Implicit. False with error() saying why; a missing program is named
    // with what installs it (missingProgram()).
    bool start(FtpServerMode mode);
    // Kills the server and every session process it started at once, as a crash would.
    void stop();

    // Why the server cannot run on this machine, or empty when its program is there.
    QString missingProgram() const;
    virtual QString name() const = 0;
    virtual QString user() const = 0;
    virtual QString password() const = 0;

    QString error() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString root() const { return m_root.path(); }
    // Points the connection settings at this server, as FtpServerFixture::applyTo does.
    void applyTo(pv::Settings& settings) const;

protected:
    // The program's path below the unpacked packages' folder (or /), e.g. "usr/sbin/vsftpd".
    virtual QString programPath() const = 0;
    // What else the program needs, below the same folder, e.g. a TLS module.
    virtual QStringList neededFiles() const { return {}; }
    // Writes the configuration into `folder`; the program's arguments, or none with `error` set.
    virtual QStringList configure(FtpServerMode mode, int port, const QString& folder,
                                  QString& error) const = 0;
    // The folder the unpacked packages or the installed ones are in ("" for /).
    QString packageRoot() const;

private:
    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    int m_port = 0;
    FtpServerMode m_mode = FtpServerMode::Plain;
};

enum class FtpDaemon { Vsftpd, Proftpd };

std::unique_ptr<FtpDaemonFixture> makeFtpDaemon(FtpDaemon daemon);

} // namespace pv::test
