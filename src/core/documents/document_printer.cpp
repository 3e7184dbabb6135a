/*
 * Prints one document through the print system. It first checks that lp and lpstat are found and
 * that lpstat reports a default printer. The office then converts the document to PDF in a scratch
 * folder under the runner's work folder, and lp queues that PDF; the job id is taken from lp's
 * answer. runCommand runs both commands under a time limit and collects their output. Every
 * failure comes back as a PrintOutcome whose error holds the user's message.
 */
#include "core/documents/document_printer.h"

#include "core/documents/busy_scope.h"
#include "core/documents/office_conversion.h"
#include "core/documents/office_profile.h"
#include "core/documents/office_runner.h"
#include "core/ui/program_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace pv {

namespace {

// Time limit for each lp or lpstat call.
constexpr int PrintCommandMilliseconds = 60000;

struct CommandResult {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

// The answers are read for their English words ("request id is", "no system default"), so the
// commands give them untranslated whatever the user's language.
CommandResult runCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    // Standard input is the null device, so a command that reads input sees end of file instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    CommandResult result;
    // A command that times out or crashes counts as not finished and is killed. Its exit code and
    // output are read anyway, so callers must check finished first.
    result.finished = process.waitForFinished(PrintCommandMilliseconds) &&
                      process.exitStatus() == QProcess::NormalExit;
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

PrintOutcome failed(const QString& text) {
    PrintOutcome outcome;
    outcome.error = text;
    return outcome;
}

// Empty when a default printer is set up, else what to tell the user.
QString defaultPrinterProblem(const QString& lpstat) {
    const CommandResult answer = runCommand(lpstat, {QStringLiteral("-d")});
    // Success needs a normal exit, code 0, a colon in the answer and no "no system default"
    // prefix. Any other answer becomes a message, which prefers the error text to the output.
    if (answer.finished && answer.exitCode == 0 && answer.output.contains(u':') &&
        !answer.output.startsWith(QLatin1String("no system default")))
        return {};
    if (answer.output.startsWith(QLatin1String("no system default")))
        return QStringLiteral("Unable to print: no default printer is set up.");
    return QStringLiteral("Unable to print: the print service does not answer (%1).")
        .arg(answer.errors.isEmpty() ? answer.output : answer.errors);
}

} // namespace

PrintOutcome printWithOffice(OfficeRunner& runner, const QString& document,
                             const DocumentTask& task) {
    const QString lp = findProgram(QStringLiteral("lp"));
    const QString lpstat = findProgram(QStringLiteral("lpstat"));
    if (lp.isEmpty() || lpstat.isEmpty())
        return failed(
            QStringLiteral("Unable to print: the print commands lp and lpstat are missing (Debian "
                           "package cups-client)."));
    if (const QString problem = defaultPrinterProblem(lpstat); !problem.isEmpty())
        return failed(problem);
    const QString name = QFileInfo(document).fileName();
    BusyScope busy(task);
    busy.say(QStringLiteral("Preparing %1 for printing ...").arg(name));
    if (!makePrivateFolder(runner.workFolder()))
        return failed(QStringLiteral("The folder %1 cannot be written.")
                          .arg(QDir::toNativeSeparators(runner.workFolder())));
    // The scratch folder and the PDF in it are removed when this function returns, so the PDF
    // lives only until lp has been run.
    QTemporaryDir scratch(runner.workFolder() + QStringLiteral("/run-XXXXXX"));
    const ConversionResult pdf =
        convertDocuments(runner, {document}, DocumentFormat::Pdf, scratch.path(), task);
    if (!pdf.outcome.ok()) {
        PrintOutcome outcome;
        // Carries the conversion's error and cancelled flag into the base part of the
        // PrintOutcome, leaving jobId empty.
        static_cast<DocumentOutcome&>(outcome) = pdf.outcome;
        return outcome;
    }
    // An empty first output means the conversion ran but produced no PDF for this document. The
    // office's own output is appended to the message.
    if (pdf.outputs.first().isEmpty())
        return failed(QStringLiteral("Unable to print: the word processor cannot read \"%1\". %2")
                          .arg(QDir::toNativeSeparators(document), pdf.officeOutput));
    busy.say(QStringLiteral("Printing %1 ...").arg(name));
    // -t makes the job's title the document's name rather than the PDF's scratch name.
    const CommandResult queued = runCommand(lp, {QStringLiteral("-t"), name, pdf.outputs.first()});
    static const QRegularExpression request(QStringLiteral("request id is (\\S+)"));
    const QRegularExpressionMatch match = request.match(queued.output);
    // The job id comes from lp's "request id is" line: "request id is Office-12 (1 file(s))" gives
    // "Office-12". Without that line the print counts as failed, even with exit code 0.
    if (!queued.finished || queued.exitCode != 0 || !match.hasMatch())
        return failed(QStringLiteral("Unable to print \"%1\": %2")
                          .arg(name, queued.errors.isEmpty() ? queued.output : queued.errors));
    PrintOutcome outcome;
    outcome.jobId = match.captured(1);
    return outcome;
}

} // namespace pv
