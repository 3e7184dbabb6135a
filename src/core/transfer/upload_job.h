#pragma once
// One run of an upload command and the jobs it sends: each job's header, documents and (when
// the server lacks it) voice file go to the job's type folder, and the local job takes its new
// status only once all of them are up.

#include "core/jobs/job_file_folder.h"
#include "core/transfer/download_job.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace pv {

struct ConnectionContext;

enum class JobUploadResult {
    Uploaded,
    Failed,     // logged; the job keeps its status and files, the next job is tried
    EndCommand, // the user was told the job's folder cannot take its voice file, or said No
};

class UploadRun {
public:
    // Reads Headers and Documents once and indexes the server list by job identity.
    explicit UploadRun(ConnectionContext& context);

    JobUploadResult uploadJob(int localRow, TransferCount count);
    // The files from the Documents folder this run has sent so far.
    int documentsUploaded() const { return m_documentsUploaded; }

private:
    struct JobFiles {
        QString header; // name in Headers, or empty
        QStringList documents;
        QStringList unsafe; // names that must never reach an FTP command
    };

    JobFiles filesOf(const QString& jobName) const;
    bool voiceListed(const QString& jobName) const;
    bool voiceFoundByName(const QString& folder, const QString& typeText, const QString& jobName);
    const QStringList& serverNames(const QString& folder);
    bool folderMayTakeVoice(const QString& folder, const QString& jobName);

    ConnectionContext& m_context;
    JobFileFolder m_headers;
    JobFileFolder m_documents;
    QHash<QString, std::vector<int>> m_serverRows; // by job identity
    QHash<QString, QStringList> m_serverNames;     // one name listing per folder and command
    int m_documentsUploaded = 0;
};

} // namespace pv
