/*
 * Runs one office command on a private profile: the installation is looked up from the current
 * setting, a free profile slot is taken, the office's leftover lock is removed, the profile is
 * built when its stamp does not match, and then the command runs with the profile's headless
 * switches in front. The slot stays held through the unique_ptr until run() returns. judge() maps
 * how the process ended to an outcome, counting any exit as success whatever its code.
 */
#include "core/documents/office_runner.h"

#include "core/documents/office_profile.h"
#include "core/documents/word_processor_texts.h"

#include <QDir>

namespace pv {

OfficeRunner::OfficeRunner(std::function<QString()> setting, QString workFolder, Log log)
    : m_setting(std::move(setting)), m_workFolder(std::move(workFolder)), m_log(std::move(log)) {}

// Looked up afresh on each call, so a changed setting takes effect on the next run.
std::optional<OfficeInstallation> OfficeRunner::installation() const {
    return findOffice(setting());
}

// Empty when no setting function was given.
QString OfficeRunner::setting() const {
    return m_setting ? m_setting() : QString();
}

OfficeRunResult OfficeRunner::run(const QStringList& arguments, OfficeProcessOptions options,
                                  const DocumentTask& task) {
    const std::optional<OfficeInstallation> office = installation();
    if (!office) {
        log(QStringLiteral("%1 was not found").arg(WordProcessorName));
        return {DocumentOutcome::failure(wordProcessorMissingText(setting())), {}};
    }
    QString error;
    const std::unique_ptr<OfficeProfile> profile = OfficeProfile::acquire(m_workFolder, &error);
    if (!profile)
        return {DocumentOutcome::failure(error), {}};
    // Done before prepareProfile, so a seeded profile that is reused also starts without the
    // leftover lock; clear() would remove it anyway on a rebuild.
    profile->removeStaleLock();
    if (DocumentOutcome prepared = prepareProfile(*office, *profile, task); !prepared.ok())
        return {prepared, {}};
    // The runner's time-out replaces the caller's, while the caller's environment and progress
    // check are kept.
    options.idleTimeout = m_idleTimeout;
    const OfficeProcessResult process =
        runOfficeProcess(office->program, profile->headlessArguments() + arguments, options, task);
    // The output comes back whatever the outcome, so callers can report what the office printed.
    return {judge(*office, process), process.output};
}

// A seeded profile only has its module checked and rewritten when it differs. Otherwise the folder
// is emptied and the office starts once with --terminate_after_init so it writes a fresh profile
// and quits, and then seed() adds the settings. That first start is given no progress function,
// only the idle time-out.
DocumentOutcome OfficeRunner::prepareProfile(const OfficeInstallation& office,
                                             const OfficeProfile& profile,
                                             const DocumentTask& task) {
    QString error;
    if (profile.isSeededFor(office)) {
        if (profile.hasStatisticsModule() || profile.installStatisticsModule(&error))
            return {};
        return DocumentOutcome::failure(error);
    }
    if (!profile.clear())
        return DocumentOutcome::failure(QStringLiteral("The folder %1 cannot be emptied.")
                                            .arg(QDir::toNativeSeparators(profile.folder())));
    OfficeProcessOptions options;
    options.idleTimeout = m_idleTimeout;
    const OfficeProcessResult created = runOfficeProcess(
        office.program, profile.headlessArguments() << QStringLiteral("--terminate_after_init"),
        options, task);
    if (DocumentOutcome outcome = judge(office, created); !outcome.ok())
        return outcome;
    if (!profile.seed(office, &error)) {
        log(QStringLiteral("%1 profile not set up: %2").arg(WordProcessorName, error));
        return DocumentOutcome::failure(
            QStringLiteral("%1 could not set up its profile in %2: %3")
                .arg(WordProcessorName, QDir::toNativeSeparators(profile.folder()), error));
    }
    return {};
}

// Exited is success whatever the exit code. A Cancel gives an outcome with the text "Cancelled."
// and a true flag, which callers read as cancelled rather than as a plain failure.
DocumentOutcome OfficeRunner::judge(const OfficeInstallation& office,
                                    const OfficeProcessResult& process) {
    switch (process.end) {
    case OfficeProcessResult::End::Exited:
        return {};
    case OfficeProcessResult::End::NotStarted:
        log(QStringLiteral("%1 could not be started (%2): %3")
                .arg(WordProcessorName, office.program, process.startError));
        return DocumentOutcome::failure(
            wordProcessorStartFailedText(office.program, process.startError));
    case OfficeProcessResult::End::TimedOut:
        // Shown in seconds; e.g. 60000 ms gives 60.
        log(QStringLiteral("%1 stopped after %2 s without progress")
                .arg(WordProcessorName)
                .arg(m_idleTimeout.count() / 1000.0));
        return DocumentOutcome::failure(
            QStringLiteral("%1 stopped responding and was ended.").arg(WordProcessorName));
    case OfficeProcessResult::End::Cancelled:
        break;
    }
    return {QStringLiteral("Cancelled."), true};
}

// Lines are dropped when no log function was given.
void OfficeRunner::log(const QString& line) const {
    if (m_log)
        m_log(line);
}

} // namespace pv
