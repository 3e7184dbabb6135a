#pragma once
// One job of a download: its header and documents, the lock on the server, the voice file, and
// storing it locally under the Downloaded status.

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pv {

struct ConnectionContext;
class TransferFile;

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
    // A or M: the job's local copy holds work not yet sent, and the job keeps that status when
    // stored. Null: it is stored Downloaded.
    QChar keptLetter;
};

// Position 1 of a job name; the null character for an empty name.
QChar statusLetterOf(const QString& jobName);

// The job at a server row, or nothing when its name is not job-shaped or its name or folder
// cannot safely become a local path.
std::optional<DownloadJob> downloadJobAt(const ConnectionContext& context, int serverRow);

// The status letter (A or M) of the job's local copy in the same type folder when it holds work
// not yet sent; null otherwise.
QChar unsentLocalLetter(const ConnectionContext& context, const DownloadJob& job);

// Fetches each attachment through a transfer file of its own into Headers or Documents,
// decrypting names that end in "_". A local copy that differs from the server's stays; the
// server's is stored beside it and its path added to `keptBeside`. False at the first one that
// could not be fetched or stored.
bool downloadAttachments(ConnectionContext& context, const DownloadJob& job, TransferCount count,
                         QStringList& keptBeside);

enum class VoiceResult { Fetched, NotLocked, NotFetched };

// Locks the job on the server under the lock name (noted in the data folder first) and fetches
// its voice file into the transfer file. NotFetched leaves the job locked: see ReleaseLock.
VoiceResult DownloadVoice(ConnectionContext& context, const DownloadJob& job,
                          const TransferFile& transferFile, TransferCount count);

// After a download that was cancelled or failed once the job was locked: gives the job its
// previous name back on the server and in the server list. False when the lock stays (the
// session is gone); the next logon undoes it.
bool ReleaseLock(ConnectionContext& context, const DownloadJob& job);

enum class FinishResult { Done, RenameFailed, StoreFailed };

// Stores the fetched voice file under its local name (Downloaded, or the status it keeps), adds
// its local row, removes the job's older local copies and renames the server file to match.
FinishResult FinishDownload(ConnectionContext& context, const DownloadJob& job,
                            const QString& transferFile);

} // namespace pv
