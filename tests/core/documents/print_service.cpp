/*
 * Runs the test print server script under python3 with a private temporary folder and keeps the
 * process for the object's lifetime. start waits for a READY line that carries the socket, jobFile
 * looks for delivered jobs under out/, and the destructor stops the server.
 */
#include "print_service.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace pv::test {

// Closes the server's standard input, waits up to ten seconds, and only then kills it.
PrintService::~PrintService() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PrintService::start(bool withDefault, QString* error) {
    const QString script = qEnvironmentVariable("PARLEVOX_SOURCE_DIR") +
                           QStringLiteral("/tests/fixtures/print/print_server.py");
    QStringList arguments{script, QStringLiteral("--dir"), m_dir.path()};
    if (!withDefault)
        arguments.append(QStringLiteral("--no-default"));
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        if (!m_process.canReadLine()) {
            m_process.waitForReadyRead(200);
            continue;
        }
        const QByteArray line = m_process.readLine().trimmed();
        // The socket is everything after "READY "; start returns on the first such line and leaves
        // the server running.
        if (line.startsWith("READY ")) {
            m_socket = QString::fromLocal8Bit(line.mid(6));
            return true;
        }
    }
    *error = QStringLiteral("the print service did not start: ") +
             QString::fromLocal8Bit(m_process.readAllStandardError());
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

QString PrintService::jobFile(const QString& jobId) const {
    // Only the part after the job id's last dash is used, so "Queue-7" is looked up as out/job-7.
    const QString path = m_dir.filePath(QStringLiteral("out/job-") + jobId.section(u'-', -1));
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace pv::test
