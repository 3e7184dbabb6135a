/*
 * Starts the demo service script with Python, giving it the work folder and the permfile tool's
 * path taken from the source and binary folder variables. It then reads standard output until
 * DEMO-READY appears. It fails with the gathered output if the process ends first, or kills it
 * once the two-minute limit passes. The client variant passes the FTP password through the
 * environment before starting. Once the service is ready, it writes the client's settings to point
 * at workFolder/data.
 */
#include "support/demo_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <csignal>
#include <sys/prctl.h>

namespace pv::test {
namespace {
// Making the spoken sample dictations takes a while on a busy machine.
constexpr int ReadyTimeoutMs = 120000;
} // namespace

bool startDemoService(QProcess& service, const QString& workFolder, QString& error) {
    // Its servers log to the error channel, which must never fill up unread.
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave the service running, holding what the test held.
    service.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    service.start(
        QStringLiteral("/usr/bin/python3"),
        {qEnvironmentVariable("PARLEVOX_SOURCE_DIR") + QStringLiteral("/tools/demo-service/start"),
         QStringLiteral("--dir"), workFolder, QStringLiteral("--permfile"),
         qEnvironmentVariable("PARLEVOX_BINARY_DIR") +
             QStringLiteral("/src/tools/permfile/parlevox-permfile")});
    QDeadlineTimer deadline(ReadyTimeoutMs);
    QByteArray output;
    // Output is gathered across reads, so the marker is found even when it arrives split over two
    // of them.
    while (!output.contains("DEMO-READY")) {
        if (service.state() == QProcess::NotRunning) {
            // Reads what is left, so the error text holds the service's last output.
            output += service.readAll();
            error = QStringLiteral("the demo service stopped with exit code %1 (its error output "
                                   "is above):\n")
                        .arg(service.exitCode()) +
                    QString::fromLocal8Bit(output);
            return false;
        }
        if (deadline.hasExpired()) {
            error = QStringLiteral("the demo service was not ready within %1 s:\n")
                        .arg(ReadyTimeoutMs / 1000) +
                    QString::fromLocal8Bit(output);
            // Killed and waited for, so no process outlives a failed start.
            service.kill();
            service.waitForFinished();
            return false;
        }
        // Each wait lasts at most one second, so an exit or the deadline is noticed within a
        // second.
        if (service.waitForReadyRead(1000))
            output += service.readAll();
    }
    return true;
}

bool startDemoServiceForClient(QProcess& service, const QString& workFolder,
                               const QString& password, QString& error) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PARLEVOX_DEMO_PASSWORD", password);
    // Must be set before start, which startDemoService calls.
    service.setProcessEnvironment(env);
    if (!startDemoService(service, workFolder, error))
        return false;
    QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                       "Parlevox Transcriptionist");
    registry.setValue("Settings/AppDataDir", QDir(workFolder).filePath("data"));
    registry.setValue("Settings/UseInstallDir", "0");
    return true;
}

} // namespace pv::test
