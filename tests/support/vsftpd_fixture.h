#pragma once
// vsftpd for one test (see FtpDaemonFixture): anonymous logon with the right to upload, make
// folders, rename and delete, running as the user who runs the test (no chroot, no privilege
// separation). The TLS modes require TLS for logon and data, and TLS session reuse on the data
// connections, as vsftpd does by default.

#include "support/ftp_daemon_fixture.h"

namespace pv::test {

class VsftpdFixture : public FtpDaemonFixture {
public:
    QString name() const override { return QStringLiteral("vsftpd"); }
    QString user() const override { return QStringLiteral("anonymous"); }
    QString password() const override { return QStringLiteral("transcriptionist@example.org"); }

protected:
    QString programPath() const override { return QStringLiteral("usr/sbin/vsftpd"); }
    QStringList configure(FtpServerMode mode, int port, const QString& folder,
                          QString& error) const override;
};

} // namespace pv::test
