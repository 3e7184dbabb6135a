#pragma once
// The file names of one local folder (Headers, Documents, Documents/Done) read once, so that the
// files of many jobs are found without listing the folder again for each job. Names are kept in
// directory order and indexed by the job identity they carry at positions 3-16.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pv {

// Windows-style file mask: "?" one character, "*" any run, letters without regard to case;
// a mask ending in "*.*" also matches names without a dot.
bool matchesFileMask(const QString& name, const QString& mask);

// The Documents folder's "Done" subfolder, whose name is found without regard to case (the
// document manager makes it as "done"); "Documents/Done" when there is none yet.
QString documentsDoneFolder(const QString& dataFolder);

class JobFileFolder {
public:
    JobFileFolder() = default;
    // Plain file names of `folder`; links leading out of the data folder are left out. A missing
    // or unreadable folder, or one that is a link out of the data folder, gives no names.
    static JobFileFolder read(const QString& folder, const QString& canonicalDataFolder);
    // Only the files of the job that `jobName` names (its identity, positions 3-16): a single
    // job need not look at every other job's files.
    static JobFileFolder readJob(const QString& folder, const QString& canonicalDataFolder,
                                 const QString& jobName);

    // The names matching prefix + key + "*" + tail (key as JobFilePattern gives it), in directory
    // order, without names beginning with "~".
    QStringList jobFiles(const QString& prefix, const QString& key, const QString& tail) const;
    // The same among the names left out because they are no plain file names (a control
    // character, a separator, a wildcard): a caller that sends a job's files must not skip them
    // silently.
    QStringList unsafeJobFiles(const QString& prefix, const QString& key,
                               const QString& tail) const;

    const QStringList& names() const { return m_names; }

private:
    static JobFileFolder read(const QString& folder, const QString& canonicalDataFolder,
                              const std::optional<QString>& identity);

    QStringList m_names;
    QStringList m_unsafeNames;
    QHash<QString, std::vector<int>> m_byIdentity;
};

} // namespace pv
