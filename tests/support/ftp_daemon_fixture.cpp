/*
 * Runs an external FTP daemon for tests. start() checks the program, its extra files and the
 * shared test certificate, and picks a free loopback port. The subclass's configure() then writes
 * a configuration into a fresh temporary folder, and the program is launched in its own session
 * while the kernel's TCP table is polled until the port listens. The daemon's merged output goes
 * to output.txt and is quoted on failure. stop() kills the whole process group, and applyTo()
 * passes the mode, the port and the subclass's account to applyTestServer.
 */
#include "support/ftp_daemon_fixture.h"

#include "support/proftpd_fixture.h"
#include "support/vsftpd_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pv::test {
namespace {

constexpr int StartTimeoutMs = 15000;

// A port nobody listens on right now (the server binds it a moment later).
int freePort() {
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back; closing
    // the probe releases it for the daemon. Gives 0 when bind or getsockname fails.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// Whether 127.0.0.1:port is listening. Asked of the kernel, not by connecting: proftpd's master
// process pauses after each session it accepts.
bool listening(int port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The local-address column as the table writes it: for port 2121 (hex 849) this is
    // "0100007F:0849". Field 3 must also be "0A" for the socket to count as listening.
    const QByteArray local =
        "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
            return true;
    }
    return false;
}

QString modeName(FtpServerMode mode) {
    return mode == FtpServerMode::Explicit   ? QStringLiteral("explicit TLS")
           : mode == FtpServerMode::Implicit ? QStringLiteral("implicit TLS")
                                             : QStringLiteral("plain");
}

} // namespace

FtpDaemonFixture::~FtpDaemonFixture() {
    stop();
}

QString FtpDaemonFixture::packageRoot() const {
    const QString unpacked =
        qEnvironmentVariable("PARLEVOX_SOURCE_DIR") + QStringLiteral("/.cache/ftp-servers");
    // An empty result makes callers build paths such as "/usr/sbin/...", so an installed program
    // is used when none is unpacked.
    return QFileInfo::exists(unpacked + u'/' + programPath()) ? unpacked : QString();
}

QString FtpDaemonFixture::missingProgram() const {
    // The program is checked before its needed files, and only the first missing one is named.
    for (const QString& file : QStringList{programPath()} + neededFiles())
        if (!QFileInfo::exists(packageRoot() + u'/' + file))
            return name() + QStringLiteral(" is not there (/") + file +
                   QStringLiteral("): scripts/setup unpacks it into .cache/ftp-servers");
    return {};
}

bool FtpDaemonFixture::start(FtpServerMode mode) {
    // Starting again first tears down any running server. When everything is present,
    // missingProgram() also clears an earlier error.
    stop();
    m_error = missingProgram();
    if (!m_error.isEmpty())
        return false;
    if (!QFileInfo::exists(FtpServerFixture::caFile())) {
        m_error = QStringLiteral("no test certificate could be made with the openssl command");
        return false;
    }
    m_configFolder = std::make_unique<QTemporaryDir>();
    const int port = freePort();
    const QStringList arguments = configure(mode, port, m_configFolder->path(), m_error);
    // configure() has already set m_error when it returns no arguments.
    if (arguments.isEmpty())
        return false;
    m_mode = mode;
    m_process = std::make_unique<QProcess>();
    // Its own process group: stop() ends the sessions' processes with the master.
    m_process->setChildProcessModifier([] { ::setsid(); });
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(m_configFolder->filePath(QStringLiteral("output.txt")));
    m_process->start(packageRoot() + u'/' + programPath(), arguments);

    const QDeadlineTimer deadline(StartTimeoutMs);
    // Polls every 10 ms. A daemon that exits early ends the wait at once instead of after 15 s.
    while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        if (listening(port)) {
            m_port = port;
            return true;
        }
        QThread::msleep(10);
    }
    QFile output(m_configFolder->filePath(QStringLiteral("output.txt")));
    output.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("%1 (%2) did not listen on port %3 within %4 s: ")
                  .arg(name(), modeName(mode))
                  .arg(port)
                  .arg(StartTimeoutMs / 1000) +
              QString::fromLocal8Bit(output.readAll()) + m_process->errorString();
    stop();
    return false;
}

void FtpDaemonFixture::stop() {
    if (m_process) {
        if (m_process->processId() > 0)
            ::kill(-pid_t(m_process->processId()), SIGKILL);
        m_process->waitForFinished(StartTimeoutMs);
        m_process.reset();
    }
    m_port = 0;
}

void FtpDaemonFixture::applyTo(pv::Settings& settings) const {
    applyTestServer(settings, m_mode, m_port, user(), password());
}

std::unique_ptr<FtpDaemonFixture> makeFtpDaemon(FtpDaemon daemon) {
    if (daemon == FtpDaemon::Vsftpd)
        return std::make_unique<VsftpdFixture>();
    return std::make_unique<ProftpdFixture>();
}

} // namespace pv::test
