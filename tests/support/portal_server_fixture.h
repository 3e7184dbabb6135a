#pragma once
// Starts the test web portal (tests/fixtures/portal/portal_server.py) on 127.0.0.1 for one
// test, on the same self-signed certificate as the FTP test server. One demo account answers
// with the FTP account and working settings; Garbage, Html, Huge and Silent are misbehaving
// portals for failure tests.

#include "core/settings/settings.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pv::test {

enum class PortalMode { Normal, Garbage, Html, Huge, Silent };

class PortalServerFixture {
public:
    static inline const QString User = QStringLiteral("demo.user");
    static inline const QString Password = QStringLiteral("p&ss=w rd?#1");
    static inline const QString FtpUser = QStringLiteral("ftp-demo");
    static inline const QString FtpPassword = QStringLiteral("ftp secret");
    static inline const QString EncryptPassword = QStringLiteral("attachment phrase");
    static inline const QString ImportID = QStringLiteral("00451");
    static inline const QString JobTypes = QStringLiteral("1-3");

    PortalServerFixture() = default;
    ~PortalServerFixture();
    PortalServerFixture(const PortalServerFixture&) = delete;
    PortalServerFixture& operator=(const PortalServerFixture&) = delete;

    // False with error() saying why (a missing program names its Debian package).
    bool start(PortalMode mode = PortalMode::Normal);
    void stop();

    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    static QString caFile();

    // Every portal host setting points here, and the server's certificate is trusted.
    void applyTo(pv::Settings& settings) const;

private:
    bool writeAccounts(const QString& path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    int m_port = 0;
};

} // namespace pv::test
