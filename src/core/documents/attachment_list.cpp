/*
 * Builds the attachments window's list for one job. RefreshAttachmentList reads Documents/Done and
 * then Documents through appendJobFiles, turns each file into an item with caption, path, Done
 * flag and icon, and sorts the result. attachmentIcon picks the icon from the name's first letter.
 * attachmentStatusText builds the status line for a selected item from the file on disk.
 */
#include "core/documents/attachment_list.h"

#include "core/jobs/display_format.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_file_folder.h"
#include "core/jobs/job_name.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace pv {

namespace {

const QString DocumentPrefix = QStringLiteral("??");
const QString AnyExtension = QStringLiteral(".*");
// LibreOffice's lock files; Word's ("~$…") and this program's temporaries begin with "~",
// which the folder reader leaves out already.
const QString OfficeLockPrefix = QStringLiteral(".~lock.");

void appendJobFiles(std::vector<AttachmentItem>& items, const QString& folder, bool inDone,
                    const QString& canonicalRoot, const Settings& settings,
                    const QString& jobName) {
    const JobFileFolder files = JobFileFolder::readJob(folder, canonicalRoot, jobName);
    for (const QString& name :
         files.jobFiles(DocumentPrefix, JobFilePattern(jobName, settings.Host), AnyExtension)) {
        // LibreOffice lock files returned by the folder reader are skipped here.
        if (name.startsWith(OfficeLockPrefix))
            continue;
        // Items from Done get the "done/" caption prefix, while fileName stays the bare name that
        // the state-letter checks read.
        items.push_back({inDone ? DoneCaptionPrefix + name : name, name,
                         QDir(folder).filePath(name), inDone, attachmentIcon(name, settings)});
    }
}

} // namespace

AttachmentIcon attachmentIcon(const QString& fileName, const Settings& settings) {
    // P is tested before S, and both before the document test, so a pending or signed file shows
    // its state whatever its extension.
    if (fileName.startsWith(u'P'))
        return AttachmentIcon::Pending;
    if (fileName.startsWith(u'S'))
        return AttachmentIcon::Signed;
    return isDocument(fileName, settings) ? AttachmentIcon::WordDocument
                                          : AttachmentIcon::OtherFile;
}

std::vector<AttachmentItem>
RefreshAttachmentList(const QString& dataFolder, const Settings& settings, const QString& jobName) {
    std::vector<AttachmentItem> items;
    const QString root = QFileInfo(dataFolder).canonicalFilePath();
    appendJobFiles(items, documentsDoneFolder(dataFolder), true, root, settings, jobName);
    appendJobFiles(items, QDir(dataFolder).filePath(QStringLiteral("Documents")), false, root,
                   settings, jobName);
    // The sort is stable and case-insensitive: captions that compare equal keep their read order,
    // Done before Documents.
    std::stable_sort(items.begin(), items.end(),
                     [](const AttachmentItem& a, const AttachmentItem& b) {
                         return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
                     });
    return items;
}

QString attachmentStatusText(const AttachmentItem& item) {
    const QFileInfo file(item.path);
    if (!file.exists())
        return {};
    QString prefix = QStringLiteral("Size: ");
    if (item.fileName.startsWith(u'P'))
        prefix = QStringLiteral("Pending upload  Size: ");
    else if (item.fileName.startsWith(u'S'))
        prefix = QStringLiteral("Signed document  Size: ");
    // Sizes are whole KB, rounded down: 1500 bytes shows as 1KB and 1000 bytes as 0KB.
    return prefix + QString::number(file.size() / 1024) + QStringLiteral("KB  Date: ") +
           formatDateTime(file.lastModified());
}

} // namespace pv
