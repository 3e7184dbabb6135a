/*
 * Starts a Python test server and reads its startup handshake. After checking that the interpreter
 * and the script exist, it runs the script and reads standard output line by line until a "READY
 * <port>" line appears, the process ends, or 15 s pass. Lines printed before READY are kept for
 * the error text.
 */
#include "support/fixture_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <algorithm>

namespace pv::test {
namespace {
constexpr int StartTimeoutMs = 15000;
}

int startFixtureScript(QProcess& process, const QString& scriptInSource,
                       const QStringList& arguments, QString& error) {
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString script = qEnvironmentVariable("PARLEVOX_SOURCE_DIR") + u'/' + scriptInSource;
    if (!QFileInfo::exists(python)) {
        error = QStringLiteral("test servers need /usr/bin/python3 (Debian package python3)");
        return 0;
    }
    if (!QFileInfo::exists(script)) {
        error = QStringLiteral("test server not found at ") + script +
                QStringLiteral(" (is PARLEVOX_SOURCE_DIR set?)");
        return 0;
    }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(python, QStringList{script} + arguments);

    QDeadlineTimer deadline(StartTimeoutMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        if (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("READY "))
                return line.mid(6).toInt();
            output += line + '\n';
            continue;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // Waits at most the time left, but at least 1 ms, because waitForReadyRead takes -1 as a
        // wait without end.
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    error = scriptInSource + QStringLiteral(" did not start: ") + QString::fromUtf8(output) +
            QString::fromLocal8Bit(process.readAllStandardError());
    // A server that never got ready is killed and reaped, so no stray process outlives the call.
    process.kill();
    process.waitForFinished(StartTimeoutMs);
    return 0;
}

} // namespace pv::test
