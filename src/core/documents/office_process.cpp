/*
 * Runs the office as a child in its own process group, with merged output and no input, then polls
 * every 50 ms, keeping the last 4096 bytes of output and letting the interface process events. The
 * run ends when the process exits, when the task asks to cancel, or when progressed has not
 * reported progress for longer than idleTimeout; the last two cases kill the whole group.
 */
#include "core/documents/office_process.h"

#include "core/documents/office_environment.h"
#include "core/ui/user_interface.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace pv {

namespace {

constexpr int PollMilliseconds = 50;
constexpr qsizetype KeptOutputBytes = 4096;

void killGroup(QProcess& process) {
    const qint64 group = process.processId();
    if (group > 0)
        ::kill(pid_t(-group), SIGKILL);
    process.waitForFinished(5000);
}

} // namespace

OfficeProcessResult runOfficeProcess(const QString& program, const QStringList& arguments,
                                     const OfficeProcessOptions& options,
                                     const DocumentTask& task) {
    OfficeProcessResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment environment = officeEnvironment();
    // Entries in the options override the base environment one by one.
    for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own group, so that a time-out or Cancel reaches every process the script starts.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(30000)) {
        result.startError = process.errorString();
        return result;
    }
    QByteArray output;
    auto keepOutput = [&] {
        output += process.readAll();
        if (output.size() > KeptOutputBytes)
            output = output.right(KeptOutputBytes);
    };
    QElapsedTimer idle;
    idle.start();
    result.end = OfficeProcessResult::End::Exited;
    // A process that has already exited ends the loop even if waitForFinished returned false.
    while (!process.waitForFinished(PollMilliseconds) && process.state() != QProcess::NotRunning) {
        keepOutput();
        if (task.ui)
            task.ui->processEvents();
        if (options.progressed && options.progressed())
            idle.restart();
        if (task.cancelRequested()) {
            result.end = OfficeProcessResult::End::Cancelled;
            killGroup(process);
            break;
        }
        if (idle.elapsed() > options.idleTimeout.count()) {
            result.end = OfficeProcessResult::End::TimedOut;
            killGroup(process);
            break;
        }
    }
    keepOutput();
    result.output = QString::fromLocal8Bit(output).trimmed();
    // A crash or kill, including cancel and time-out, reads as exit code -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace pv
