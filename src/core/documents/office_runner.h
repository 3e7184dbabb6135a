#pragma once
// Runs LibreOffice in the background for the adapter: finds it, takes a free profile of its own
// (setting the profile up on first use), and runs one command. An exit code says nothing (the
// office exits 0 when it could not load a file), so callers judge a run by its output files.

#include "core/documents/document_outcome.h"
#include "core/documents/office_installation.h"
#include "core/documents/office_process.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace pv {

class OfficeProfile;

struct OfficeRunResult {
    DocumentOutcome outcome; // a failure of the run itself: missing, not started, time-out, Cancel
    QString output;          // what the office printed
};

class OfficeRunner {
public:
    using Log = std::function<void(const QString&)>;

    // `setting` gives the WordProcessor setting at the time of each run.
    OfficeRunner(std::function<QString()> setting, QString workFolder, Log log = {});

    std::optional<OfficeInstallation> installation() const;
    // The WordProcessor setting now.
    QString setting() const;
    QString workFolder() const { return m_workFolder; }
    // How long a run may go without progress before it is stopped.
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

    // Runs soffice with the profile's headless switches followed by `arguments`.
    OfficeRunResult run(const QStringList& arguments, OfficeProcessOptions options,
                        const DocumentTask& task);

private:
    DocumentOutcome prepareProfile(const OfficeInstallation& office, const OfficeProfile& profile,
                                   const DocumentTask& task);
    DocumentOutcome judge(const OfficeInstallation& office, const OfficeProcessResult& process);
    void log(const QString& line) const;

    std::function<QString()> m_setting;
    QString m_workFolder;
    Log m_log;
    std::chrono::milliseconds m_idleTimeout{60000};
};

} // namespace pv
