/*
 * Counts a job's attachments in the local Documents folders or among server listing records, and
 * maps a status letter and that count to a state image. ServerAttachmentList keeps the records in
 * listing order. Its hash maps each jobIdentity to record positions, and append and remove keep
 * those positions in step with m_records. jobFiles uses the hash to narrow the candidates, and
 * SameJob and the type text decide.
 */
#include "core/jobs/attachment_state.h"

#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/ui/job_list.h"

#include <QDir>

namespace pv {

namespace {

const QString DocumentPrefix = QStringLiteral("??");
const QString AnyExtension = QStringLiteral(".*");

// Every name counts as an attachment. anyDocument turns true as soon as one name is a document.
AttachmentCount countAttachments(const QStringList& fileNames, const Settings& settings) {
    AttachmentCount result;
    for (const QString& name : fileNames) {
        ++result.count;
        result.anyDocument = result.anyDocument || isDocument(name, settings);
    }
    return result;
}

} // namespace

int AttachmentStateImage(QChar letter, const AttachmentCount& attachments) {
    // A job without attachments has no image, whatever its letter.
    if (attachments.count == 0)
        return NoImage;
    switch (letter.unicode()) {
    case u'A':
    case u'C':
    case u'D':
    case u'L':
    case u'N':
    case u'S':
    case u'T':
    case u'U':
        // For these letters, a single document gives 6, one other file gives 0, and two or more of
        // any kind give 1.
        if (attachments.oneDocument())
            return 6;
        return attachments.count == 1 ? 0 : 1;
    // The remaining letters give one image whatever the count. Lower-case 'e' and 'E' are distinct
    // cases.
    case u'M':
        return 2;
    case u'Q':
        return 3;
    case u'R':
        return 4;
    case u'e':
        return 5;
    case u'E':
        return 7;
    default:
        return NoImage;
    }
}

void ServerAttachmentList::append(AttachListItem item) {
    // The position stored is the size before the push, which is the new record's index.
    m_byIdentity[jobIdentity(item.fileName)].push_back(int(m_records.size()));
    m_records.push_back(std::move(item));
}

void ServerAttachmentList::remove(int index) {
    // An index out of range is ignored.
    if (index < 0 || size_t(index) >= m_records.size())
        return;
    const auto bucket = m_byIdentity.find(jobIdentity(m_records[size_t(index)].fileName));
    if (bucket != m_byIdentity.end()) {
        std::erase(*bucket, index);
        // An empty bucket is dropped, so the hash holds only identities that still have records.
        if (bucket->empty())
            m_byIdentity.erase(bucket);
    }
    m_records.erase(m_records.begin() + index);
    // Erasing from the vector shifts later records down. Positions above the removed one drop by
    // one, so removing 2 turns a stored 5 into 4.
    for (std::vector<int>& positions : m_byIdentity)
        for (int& position : positions)
            position -= position > index ? 1 : 0;
}

std::vector<int> ServerAttachmentList::sameIdentity(const QString& name) const {
    // An identity with no records gives an empty vector.
    return m_byIdentity.value(jobIdentity(name));
}

void ServerAttachmentList::clear() {
    m_records.clear();
    m_byIdentity.clear();
}

std::vector<AttachListItem> ServerAttachmentList::jobFiles(const QString& rowName,
                                                           const QString& rowType,
                                                           const QString& host) const {
    std::vector<AttachListItem> found;
    // The row's type text is lowered, so "Type3" matches a record of job type 3.
    const QString type = rowType.toLower();
    // Records sharing the identity are only candidates. SameJob under `host` and the type folder
    // decide, and list order is kept.
    for (int index : m_byIdentity.value(jobIdentity(rowName))) {
        const AttachListItem& item = m_records[size_t(index)];
        if (SameJob(rowName, item.fileName, host) &&
            type == QStringLiteral("type") + QString::number(item.jobType))
            found.push_back(item);
    }
    return found;
}

std::vector<AttachListItem> ServerAttachmentList::jobAttachments(const QString& rowName,
                                                                 const QString& rowType,
                                                                 const QString& host) const {
    std::vector<AttachListItem> found = jobFiles(rowName, rowType, host);
    std::erase_if(found, [](const AttachListItem& item) { return isHeader(item.fileName); });
    return found;
}

AttachmentCount CountServerAttachments(const QString& rowName, const QString& rowType,
                                       const ServerAttachmentList& list, const Settings& settings) {
    QStringList names;
    for (const AttachListItem& item : list.jobAttachments(rowName, rowType, settings.Host))
        names.append(item.fileName);
    return countAttachments(names, settings);
}

AttachmentCount CountLocalAttachments(const QString& rowName, const JobFileFolder& documents,
                                      const JobFileFolder& done, const Settings& settings) {
    // Names in Documents are followed by those in Documents/Done, and both are matched against the
    // job's pattern under `Host`.
    const QString key = JobFilePattern(rowName, settings.Host);
    return countAttachments(documents.jobFiles(DocumentPrefix, key, AnyExtension) +
                                done.jobFiles(DocumentPrefix, key, AnyExtension),
                            settings);
}

AttachmentCount CountLocalAttachments(const QString& rowName, const QString& dataFolder,
                                      const Settings& settings) {
    // Both folders are read with the canonical data folder as their root, just for this one count.
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    return CountLocalAttachments(
        rowName, JobFileFolder::read(QDir(dataFolder).filePath("Documents"), root),
        JobFileFolder::read(documentsDoneFolder(dataFolder), root), settings);
}

} // namespace pv
