/*
 * Starts the test portal script as a child process and points program settings at it. start()
 * first stops any running server, checks that the shared certificate exists, writes the one demo
 * account into a fresh temporary folder and launches the script with mode, certificate, key and
 * accounts file. The port it gets back is the fixture's running state, and 0 means nothing runs.
 * stop() and the destructor kill the process, and applyTo() copies host, port and certificate into
 * a Settings value.
 */
#include "support/portal_server_fixture.h"

#include "support/fixture_process.h"
#include "support/ftp_server_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace pv::test {
namespace {

// Gives the script's --mode word for each mode; a value outside the enum yields an empty string.
QString modeName(PortalMode mode) {
    switch (mode) {
    case PortalMode::Normal:
        return QStringLiteral("normal");
    case PortalMode::Garbage:
        return QStringLiteral("garbage");
    case PortalMode::Html:
        return QStringLiteral("html");
    case PortalMode::Huge:
        return QStringLiteral("huge");
    case PortalMode::Silent:
        return QStringLiteral("silent");
    }
    return {};
}

} // namespace

PortalServerFixture::~PortalServerFixture() {
    stop();
}

QString PortalServerFixture::caFile() {
    return FtpServerFixture::caFile();
}

// Builds {"users": {User: {"password": Password, "answer": {...}}}}, one account whose answer
// object carries the FTP account and fixed sizes, every value a string. Returns false when the
// file cannot be opened or nothing is written.
bool PortalServerFixture::writeAccounts(const QString& path) {
    const QJsonObject answer{{QStringLiteral("ImportID"), ImportID},
                             {QStringLiteral("JobTypes"), JobTypes},
                             {QStringLiteral("UserName"), FtpUser},
                             {QStringLiteral("Password"), FtpPassword},
                             {QStringLiteral("EncryptPassword"), EncryptPassword},
                             {QStringLiteral("WavSize"), QStringLiteral("64")},
                             {QStringLiteral("DssSize"), QStringLiteral("100")},
                             {QStringLiteral("Mp3Size"), QStringLiteral("300")},
                             {QStringLiteral("VoxSize"), QStringLiteral("200")},
                             {QStringLiteral("DoFilter"), QStringLiteral("0")}};
    const QJsonObject account{{QStringLiteral("password"), Password},
                              {QStringLiteral("answer"), answer}};
    const QJsonObject accounts{{QStringLiteral("users"), QJsonObject{{User, account}}}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(accounts).toJson()) > 0;
}

bool PortalServerFixture::start(PortalMode mode) {
    stop();
    if (!QFileInfo::exists(caFile())) {
        m_error = QStringLiteral("no test certificate: the openssl command (Debian package "
                                 "openssl) is needed");
        return false;
    }
    // The folder lives in m_dir until the next start or destruction, since the script reads the
    // accounts file from it; stop() leaves it in place.
    m_dir = std::make_unique<QTemporaryDir>();
    const QString accounts = m_dir->filePath(QStringLiteral("accounts.json"));
    if (!writeAccounts(accounts)) {
        m_error = QStringLiteral("cannot write ") + accounts;
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_port =
        startFixtureScript(*m_process, QStringLiteral("tests/fixtures/portal/portal_server.py"),
                           {QStringLiteral("--mode"), modeName(mode), QStringLiteral("--cert"),
                            caFile(), QStringLiteral("--key"), FtpServerFixture::keyFile(),
                            QStringLiteral("--accounts"), accounts},
                           m_error);
    // A port of 0 is taken as failure; m_error then carries what startFixtureScript wrote, and the
    // process object is dropped so stop() has nothing to kill.
    if (m_port == 0) {
        m_process.reset();
        return false;
    }
    return true;
}

void PortalServerFixture::stop() {
    if (m_process) {
        // Kills rather than asks to quit, then waits so the process is gone before a following
        // start. Resetting the port makes port() read 0 while nothing runs.
        m_process->kill();
        m_process->waitForFinished();
        m_process.reset();
    }
    m_port = 0;
}

void PortalServerFixture::applyTo(pv::Settings& settings) const {
    // Loops over pointers to the five portal host members so each one gets host().
    for (QString Settings::*field :
         {&Settings::PortalHost, &Settings::PortalHostCS, &Settings::PortalHostQS,
          &Settings::PortalHostAZ, &Settings::PortalHostVT})
        settings.*field = host();
    settings.PortalPort = m_port;
    settings.CAFile = caFile();
}

} // namespace pv::test
