#pragma once
// One job of a download: its header and documents, the lock on the server, the voice file, and
// storing it locally under the Downloaded status.

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace pv {

struct ConnectionContext;

// The progress window's "n of m": the job in progress (1-based) and the jobs selected.
struct TransferCount {
    int current = 0;
    int total = 0;
};

// A selected server job and the names worked out for it.
struct DownloadJob {
    int serverRow = -1;
    QString folder;      // the server row's "Type" text, such as "type3"
    QString localFolder; // the local folder of the same job type, absolute
    QString jobName;
    QString targetName; // the name the job is stored under, before its status letter changes
    QString lockName;
};

// Position 1 of a job name; the null character for an empty name.
QChar statusLetterOf(const QString& jobName);

// The job at a server row, or nothing when its name is not job-shaped or its name or folder
// cannot safely become a local path.
std::optional<DownloadJob> downloadJobAt(const ConnectionContext& context, int serverRow);

// Fetches each attachment through the temporary file into Headers or Documents, decrypting names
// that end in "_". False at the first one that could not be fetched.
bool downloadAttachments(ConnectionContext& context, const DownloadJob& job,
                         const QString& temporaryFile, TransferCount count);

// Locks the job on the server under the lock name and fetches its voice file into the temporary
// file; whether both worked.
bool DownloadVoice(ConnectionContext& context, const DownloadJob& job, const QString& temporaryFile,
                   TransferCount count);

enum class FinishResult { Done, RenameFailed, StoreFailed };

// Stores the fetched voice file under its local Downloaded name, adds its local row, removes the
// job's older local copies and renames the server file to the Downloaded status.
FinishResult FinishDownload(ConnectionContext& context, const DownloadJob& job,
                            const QString& temporaryFile);

} // namespace pv
