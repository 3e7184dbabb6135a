/*
 * Drives the Python FTP test server. start() checks the interpreter, the script and the shared
 * certificates, turns FtpServerOptions into command-line flags, and reads the server's standard
 * output until it reports "READY <port>". The server's standard error and its command log go to
 * files in a fresh temporary folder, which receivedCommands() reads back. The openssl command
 * makes the certificates once per process, and every fixture shares them. pause() and resume()
 * freeze and thaw the server with signals, and stop() kills it.
 */
#include "support/ftp_server_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>

namespace pv::test {
namespace {

constexpr int StartTimeoutMs = 15000;
const QString CommandLogName = QStringLiteral("commands.log");

// Keeps the certificate folder alive for the whole process, together with the first openssl
// failure message, or empty when both pairs were made.
struct Certificates {
    QTemporaryDir dir;
    QString error;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

bool makeCertificate(const QString& certFile, const QString& keyFile, QString& error) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   keyFile, QStringLiteral("-out"), certFile});
    // A time-out and a non-zero exit both fail. The message carries openssl's standard error and
    // QProcess's own error text, for example when the command is not installed.
    if (!openssl.waitForFinished(StartTimeoutMs) || openssl.exitCode() != 0) {
        error = QStringLiteral("cannot make a test certificate with the openssl command "
                               "(Debian package openssl): ") +
                QString::fromLocal8Bit(openssl.readAllStandardError()) + openssl.errorString();
        return false;
    }
    return true;
}

// Made once per test process.
const Certificates& certificates() {
    // A function-local static is initialised once, on first use. A failure stays in error and is
    // reported by every later start().
    static Certificates certs = [] {
        Certificates made;
        if (makeCertificate(made.path("server.pem"), made.path("server.key"), made.error))
            makeCertificate(made.path("foreign.pem"), made.path("foreign.key"), made.error);
        return made;
    }();
    return certs;
}

// The word passed to the script as --mode; the rename rule below likewise becomes --rename.
QString modeName(FtpServerMode mode) {
    switch (mode) {
    case FtpServerMode::Plain:
        return QStringLiteral("plain");
    case FtpServerMode::Explicit:
        return QStringLiteral("explicit");
    case FtpServerMode::Implicit:
        return QStringLiteral("implicit");
    case FtpServerMode::Garbage:
        return QStringLiteral("garbage");
    case FtpServerMode::Silent:
        return QStringLiteral("silent");
    }
    return {};
}

QString renameRuleName(FtpRenameRule rule) {
    switch (rule) {
    case FtpRenameRule::Replace:
        return QStringLiteral("replace");
    case FtpRenameRule::RefuseOntoExisting:
        return QStringLiteral("refuse-existing");
    case FtpRenameRule::RefuseAll:
        return QStringLiteral("refuse-all");
    }
    return {};
}

} // namespace

FtpServerFixture::~FtpServerFixture() {
    stop();
}

QString FtpServerFixture::caFile() {
    return certificates().path("server.pem");
}

QString FtpServerFixture::keyFile() {
    return certificates().path("server.key");
}

QString FtpServerFixture::foreignCaFile() {
    return certificates().path("foreign.pem");
}

bool FtpServerFixture::start(FtpServerMode mode, FtpServerOptions options) {
    stop();
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString script = qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                           QStringLiteral("/tests/fixtures/ftp/ftp_server.py");
    if (!QFileInfo::exists(python)) {
        m_error = QStringLiteral("the FTP test server needs /usr/bin/python3 (Debian package "
                                 "python3)");
        return false;
    }
    if (!QFileInfo::exists(script)) {
        m_error = QStringLiteral("FTP test server not found at ") + script +
                  QStringLiteral(" (is PARLEVOX_SOURCE_DIR set?)");
        return false;
    }
    if (!certificates().error.isEmpty()) {
        m_error = certificates().error;
        return false;
    }
    // Without options.root, the fixture owns a fresh temporary root that is deleted with it. With
    // a given root, m_root stays null and the folder is only used and left in place.
    m_root = options.root.isEmpty() ? std::make_unique<QTemporaryDir>() : nullptr;
    m_rootPath = options.root.isEmpty() ? m_root->path() : options.root;
    // Numeric options are always passed, 0 included, while the flags below are added only when
    // set.
    QStringList arguments{script,
                          QStringLiteral("--mode"),
                          modeName(mode),
                          QStringLiteral("--port"),
                          QString::number(options.port),
                          QStringLiteral("--root"),
                          m_rootPath,
                          QStringLiteral("--user"),
                          User,
                          QStringLiteral("--cert"),
                          certificates().path("server.pem"),
                          QStringLiteral("--key"),
                          certificates().path("server.key"),
                          QStringLiteral("--rate"),
                          QString::number(options.throttleBytesPerSecond),
                          QStringLiteral("--rtt-ms"),
                          QString::number(options.roundTripMs),
                          QStringLiteral("--idle-timeout"),
                          QString::number(options.idleTimeoutSeconds),
                          QStringLiteral("--endless-listing-line"),
                          QString::number(options.endlessListingLineBytes),
                          QStringLiteral("--rename"),
                          renameRuleName(options.renameRule)};
    if (options.emptyListingForMissingFolders)
        arguments << QStringLiteral("--empty-listing-for-missing");
    if (options.lateDataHandshake)
        arguments << QStringLiteral("--late-data-handshake");
    if (options.stopAfterRenames > 0)
        arguments << QStringLiteral("--stop-after-renames")
                  << QString::number(options.stopAfterRenames);
    if (options.diskFullAfterBytes > 0)
        arguments << QStringLiteral("--disk-full-after")
                  << QString::number(options.diskFullAfterBytes);
    if (options.dropAfterBytes > 0)
        arguments << QStringLiteral("--drop-after") << QString::number(options.dropAfterBytes);
    if (options.refuseResume)
        arguments << QStringLiteral("--refuse-resume");
    m_mode = mode;
    m_process = std::make_unique<QProcess>();
    // The server logs every command; a pipe nobody reads would fill up and stall it.
    m_logDir = std::make_unique<QTemporaryDir>();
    // A new log folder is made for each start, so receivedCommands() shows only the latest run.
    // The folder survives stop(), so the commands can still be read afterwards.
    arguments << QStringLiteral("--command-log") << m_logDir->filePath(CommandLogName);
    m_process->setStandardErrorFile(m_logDir->filePath(QStringLiteral("server.log")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password reaches the script through its environment, not its argument list.
    environment.insert(QStringLiteral("FTP_SERVER_PASSWORD"), Password);
    m_process->setProcessEnvironment(environment);
    m_process->start(python, arguments);

    QDeadlineTimer deadline(StartTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        // Buffered lines are consumed before waiting again, so several lines that arrive in one
        // read are all checked for READY.
        if (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("READY ")) {
                m_port = line.mid(6).toInt();
                return true;
            }
            output += line + '\n';
            continue;
        }
        if (m_process->state() == QProcess::NotRunning)
            break;
        // At least 1 ms, because waitForReadyRead takes -1 as no time-out.
        m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    QFile log(m_logDir->filePath(QStringLiteral("server.log")));
    log.open(QIODevice::ReadOnly);
    // For example "FTP test server (implicit mode) did not get ready within 15 s: ", followed by
    // the lines printed before READY and then the server's standard error.
    m_error = QStringLiteral("FTP test server (%1 mode) did not get ready within %2 s: ")
                  .arg(modeName(mode))
                  .arg(StartTimeoutMs / 1000) +
              QString::fromUtf8(output) + QString::fromLocal8Bit(log.readAll());
    stop();
    return false;
}

QStringList FtpServerFixture::receivedCommands() const {
    if (!m_logDir)
        return {};
    QFile log(m_logDir->filePath(CommandLogName));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline and any blank line.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void FtpServerFixture::stop() {
    if (m_process) {
        // A server left paused is thawed first; SIGCONT sent to a running process has no effect.
        resume();
        m_process->kill();
        m_process->waitForFinished(StartTimeoutMs);
        m_process.reset();
    }
    m_port = 0;
}

void FtpServerFixture::pause() {
    // The pid guard keeps kill() from getting 0, which would signal the test's own process group.
    // SIGSTOP cannot be caught, so every connection of the server stalls with its sockets still
    // open.
    if (m_process && m_process->processId() > 0)
        ::kill(pid_t(m_process->processId()), SIGSTOP);
}

void FtpServerFixture::resume() {
    if (m_process && m_process->processId() > 0)
        ::kill(pid_t(m_process->processId()), SIGCONT);
}

void applyTestServer(pv::Settings& settings, FtpServerMode mode, int port, const QString& user,
                     const QString& password) {
    settings.Host = QStringLiteral("127.0.0.1");
    // Garbage and Silent take 21, as Plain does.
    settings.FTPPort = mode == FtpServerMode::Explicit   ? 2500
                       : mode == FtpServerMode::Implicit ? 990
                                                         : 21;
    settings.FTPConnectPort = port;
    settings.UserName = user;
    settings.Password = password;
    settings.PassiveMode = true;
    settings.CAFile = FtpServerFixture::caFile();
}

void FtpServerFixture::applyTo(pv::Settings& settings) const {
    // Uses the fixed account that start() hands the script as --user and FTP_SERVER_PASSWORD.
    applyTestServer(settings, m_mode, m_port, User, Password);
}

} // namespace pv::test
