#include "support/vsftpd_fixture.h"

#include "support/file_bytes.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

namespace pv::test {

QStringList VsftpdFixture::configure(FtpServerMode mode, int port, const QString& folder,
                                     QString& error) const {
    // Without a passwd entry both user names fall back to "root".
    const passwd* me = ::getpwuid(::getuid());
    // An empty folder for secure_chroot_dir, made inside the test's own folder.
    const QString empty = folder + QStringLiteral("/empty");
    QDir().mkpath(empty);
    QStringList lines{
        QStringLiteral("listen=YES"), QStringLiteral("listen_ipv6=NO"),
        QStringLiteral("listen_address=127.0.0.1"), QStringLiteral("listen_port=%1").arg(port),
        QStringLiteral("background=NO"),
        // As the test's own user: the launching user owns the root folder and its files.
        QStringLiteral("run_as_launching_user=YES"),
        QStringLiteral("ftp_username=") + QString::fromLocal8Bit(me ? me->pw_name : "root"),
        QStringLiteral("nopriv_user=") + QString::fromLocal8Bit(me ? me->pw_name : "root"),
        QStringLiteral("secure_chroot_dir=") + empty, QStringLiteral("seccomp_sandbox=NO"),
        QStringLiteral("anonymous_enable=YES"), QStringLiteral("local_enable=NO"),
        QStringLiteral("anon_root=") + root(), QStringLiteral("write_enable=YES"),
        QStringLiteral("anon_upload_enable=YES"), QStringLiteral("anon_mkdir_write_enable=YES"),
        QStringLiteral("anon_other_write_enable=YES"),
        QStringLiteral("anon_world_readable_only=NO"), QStringLiteral("anon_umask=077"),
        QStringLiteral("pasv_enable=YES"), QStringLiteral("pasv_address=127.0.0.1"),
        QStringLiteral("xferlog_enable=NO"), QStringLiteral("dual_log_enable=YES"),
        QStringLiteral("log_ftp_protocol=YES"),
        QStringLiteral("vsftpd_log_file=") + folder + QStringLiteral("/vsftpd.log")};
    if (mode != FtpServerMode::Plain)
        lines << QStringLiteral("ssl_enable=YES") << QStringLiteral("allow_anon_ssl=YES")
              << QStringLiteral("force_anon_logins_ssl=YES")
              << QStringLiteral("force_anon_data_ssl=YES")
              << QStringLiteral("rsa_cert_file=") + FtpServerFixture::caFile()
              << QStringLiteral("rsa_private_key_file=") + FtpServerFixture::keyFile()
              // vsftpd's own default cipher list names only a cipher OpenSSL 3 has dropped.
              << QStringLiteral("ssl_ciphers=HIGH");
    // Implicit is not Plain, so it already has the TLS lines above and only adds implicit_ssl.
    if (mode == FtpServerMode::Implicit)
        lines << QStringLiteral("implicit_ssl=YES");
    const QString config = folder + QStringLiteral("/vsftpd.conf");
    if (!writeBytes(config, lines.join(u'\n').toUtf8() + '\n')) {
        error = QStringLiteral("cannot write ") + config;
        return {};
    }
    return {config};
}

} // namespace pv::test
