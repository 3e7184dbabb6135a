#pragma once
// proftpd for one test (see FtpDaemonFixture): one virtual user from a password file of its own,
// mapped to the user who runs the test, whose home (and root, when the test runs as root) is the
// root folder. The TLS modes load mod_tls, require TLS for logon and data, and TLS session reuse
// on the data connections, as proftpd does by default.

#include "support/ftp_daemon_fixture.h"

namespace pv::test {

class ProftpdFixture : public FtpDaemonFixture {
public:
    QString name() const override { return QStringLiteral("proftpd"); }
    QString user() const override { return QStringLiteral("tester"); }
    QString password() const override { return FtpServerFixture::Password; }

protected:
    QString programPath() const override { return QStringLiteral("usr/sbin/proftpd"); }
    QStringList neededFiles() const override {
        return {QStringLiteral("usr/lib/proftpd/mod_tls.so")};
    }
    QStringList configure(FtpServerMode mode, int port, const QString& folder,
                          QString& error) const override;
};

} // namespace pv::test
