#include "support/proftpd_fixture.h"

#include "support/file_bytes.h"

#include <QFile>
#include <QProcess>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace pv::test {
namespace {

// A crypt(3) hash of the password, as the password file holds it.
QString passwordHash(const QString& password, QString& error) {
    // Feeds the password on standard input to "openssl passwd -6", which prints a SHA-512 crypt
    // hash; the newline ends the line openssl reads and closing the write channel ends its input.
    // An empty result with error set marks failure, a timeout after 15 seconds included.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")});
    openssl.write(password.toUtf8() + '\n');
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(15000) || openssl.exitCode() != 0) {
        error = QStringLiteral("cannot hash a password with the openssl command: ") +
                QString::fromLocal8Bit(openssl.readAllStandardError());
        return {};
    }
    return QString::fromLatin1(openssl.readAllStandardOutput().trimmed());
}

// Both the write and the owner-only permissions (0600) must succeed.
bool writePrivate(const QString& path, const QString& text) {
    return writeBytes(path, text.toUtf8()) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QStringList ProftpdFixture::configure(FtpServerMode mode, int port, const QString& folder,
                                      QString& error) const {
    const QString hash = passwordHash(password(), error);
    // An empty hash means passwordHash failed and has already filled error.
    if (hash.isEmpty())
        return {};
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // When the uid or gid has no entry, the user and group names fall back to "root".
    const passwd* me = ::getpwuid(uid);
    const group* myGroup = ::getgrgid(gid);
    const QString userName = QString::fromLocal8Bit(me ? me->pw_name : "root");
    const QString groupName = QString::fromLocal8Bit(myGroup ? myGroup->gr_name : "root");
    const QString users = folder + QStringLiteral("/passwd");
    const QString groups = folder + QStringLiteral("/group");
    // A passwd-format line name:hash:uid:gid::home:shell with an empty comment field; for uid 1000
    // and gid 1000 it reads tester:$6$...:1000:1000::<root()>:/bin/sh, so the virtual user acts as
    // the running user with root() as home.
    if (!writePrivate(users, QStringLiteral("%1:%2:%3:%4::%5:/bin/sh\n")
                                 .arg(user(), hash)
                                 .arg(uid)
                                 .arg(gid)
                                 .arg(root())) ||
        !writePrivate(groups, QStringLiteral("%1:x:%2:\n").arg(groupName).arg(gid))) {
        error = QStringLiteral("cannot write the password files into ") + folder;
        return {};
    }
    // DefaultAddress with SocketBindTight binds only the loopback address; the transfer log, wtmp
    // entries, login delays and the controls socket are turned off; AuthOrder limits logon to the
    // AuthUserFile; Umask 077 leaves uploads readable by the owner only.
    QStringList lines{QStringLiteral("ServerName \"test server\""),
                      QStringLiteral("ServerType standalone"),
                      QStringLiteral("Port %1").arg(port),
                      QStringLiteral("DefaultAddress 127.0.0.1"),
                      QStringLiteral("SocketBindTight on"),
                      QStringLiteral("UseIPv6 off"),
                      QStringLiteral("User ") + userName,
                      QStringLiteral("Group ") + groupName,
                      QStringLiteral("PidFile ") + folder + QStringLiteral("/proftpd.pid"),
                      QStringLiteral("ScoreboardFile ") + folder +
                          QStringLiteral("/proftpd.scoreboard"),
                      QStringLiteral("DelayTable ") + folder + QStringLiteral("/proftpd.delay"),
                      QStringLiteral("SystemLog ") + folder + QStringLiteral("/proftpd.log"),
                      QStringLiteral("TransferLog none"),
                      QStringLiteral("WtmpLog off"),
                      QStringLiteral("DelayEngine off"),
                      QStringLiteral("ControlsEngine off"),
                      QStringLiteral("UseReverseDNS off"),
                      QStringLiteral("AuthOrder mod_auth_file.c"),
                      QStringLiteral("AuthUserFile ") + users,
                      QStringLiteral("AuthGroupFile ") + groups,
                      QStringLiteral("RequireValidShell off"),
                      QStringLiteral("AllowOverwrite on"),
                      QStringLiteral("Umask 077")};
    if (uid == 0) // the user is mapped to root: only root can change root
        lines << QStringLiteral("RootLogin on") << QStringLiteral("DefaultRoot ~");
    if (mode != FtpServerMode::Plain) {
        // The module path lies under packageRoot(), where neededFiles() expects mod_tls.so.
        // TLSRequired makes logon and data use TLS with the same certificate and key as the FTP
        // test server, and no client certificate is asked for.
        lines << QStringLiteral("ModulePath ") + packageRoot() + QStringLiteral("/usr/lib/proftpd")
              << QStringLiteral("LoadModule mod_tls.c") << QStringLiteral("TLSEngine on")
              << QStringLiteral("TLSRequired on")
              << QStringLiteral("TLSLog ") + folder + QStringLiteral("/tls.log")
              << QStringLiteral("TLSECCertificateFile ") + FtpServerFixture::caFile()
              << QStringLiteral("TLSECCertificateKeyFile ") + FtpServerFixture::keyFile()
              << QStringLiteral("TLSVerifyClient off");
        if (mode == FtpServerMode::Implicit)
            lines << QStringLiteral("TLSOptions UseImplicitSSL");
    }
    const QString config = folder + QStringLiteral("/proftpd.conf");
    if (!writeBytes(config, lines.join(u'\n').toUtf8() + '\n')) {
        error = QStringLiteral("cannot write ") + config;
        return {};
    }
    // --nodaemon keeps proftpd in the foreground as a child of the test.
    return {QStringLiteral("--nodaemon"), QStringLiteral("--config"), config};
}

} // namespace pv::test
