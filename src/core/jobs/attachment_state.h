#pragma once
// Attachments of a job and the state image they give its row: counted in the local Documents
// folders, or among the non-voice files a server listing found (the server attachment list).

#include "core/jobs/job_file_folder.h"
#include "core/settings/settings.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <vector>

namespace pv {

// A non-voice file seen in a server type folder.
struct AttachListItem {
    QString fileName;
    int jobType = 0;
};

struct AttachmentCount {
    int count = 0;
    bool anyDocument = false;
    // The only attachment is a document.
    bool oneDocument() const { return count == 1 && anyDocument; }
};

// State-image index for a status letter and its attachments, or NoImage.
int AttachmentStateImage(QChar letter, const AttachmentCount& attachments);

// The server attachment list, in the order the listing found the files, indexed by job identity
// so that looking up one row's attachments does not walk every record.
class ServerAttachmentList {
public:
    void append(AttachListItem item);
    void clear();
    // Removes one record; the identity index follows.
    void remove(int index);
    const std::vector<AttachListItem>& records() const { return m_records; }
    // Positions in records() of the records carrying the same positions 3-16 as `name`, in
    // list order.
    std::vector<int> sameIdentity(const QString& name) const;

    // The records of a server row, in list order: same job (`SameJob` under `host`), the row's
    // "Type" text equal to "type" + the record's job type, and not a header.
    std::vector<AttachListItem> jobAttachments(const QString& rowName, const QString& rowType,
                                               const QString& host) const;
    // The same with the job's header files too: everything a download fetches.
    std::vector<AttachListItem> jobFiles(const QString& rowName, const QString& rowType,
                                         const QString& host) const;

private:
    std::vector<AttachListItem> m_records;
    QHash<QString, std::vector<int>> m_byIdentity;
};

AttachmentCount CountServerAttachments(const QString& rowName, const QString& rowType,
                                       const ServerAttachmentList& list, const Settings& settings);

// The job's files in Documents and then Documents/Done (`documents`, `done`), without names
// beginning with "~".
AttachmentCount CountLocalAttachments(const QString& rowName, const JobFileFolder& documents,
                                      const JobFileFolder& done, const Settings& settings);
// The same, reading both folders of `dataFolder` for this one job.
AttachmentCount CountLocalAttachments(const QString& rowName, const QString& dataFolder,
                                      const Settings& settings);

} // namespace pv
