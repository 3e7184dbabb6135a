/*
 * Keeps the download-lock note as tab-separated records through TransferNote and reads back only
 * four-field records. Settlement after logon drops each entry that fails the shape checks or whose
 * stored file already exists, and renames the rest back on the server. An entry is identified by
 * server folder plus lock name, so forgetting removes every record with that pair and rewrites the
 * note from the records that were read.
 */
#include "core/transfer/locked_downloads.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"
#include "core/transfer/transfer_note.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace pv {

namespace {

TransferNote note(const QString& dataFolder) {
    return TransferNote(dataFolder, QStringLiteral("leftover_locks.txt"));
}

QStringList fieldsOf(const LockedDownload& job) {
    return {job.folder, job.lockName, job.jobName, job.storedPath};
}

// The note lies in the data folder and must not steer a rename elsewhere: only a job-shaped
// lock of a job-type folder, named for the same job, is ever renamed.
bool isNoteSafe(const LockedDownload& job) {
    // Compiled once. It accepts "type" plus one to four digits in any case, such as "Type12", and
    // rejects anything holding a path separator.
    static const QRegularExpression TypeFolder(QStringLiteral("^type[0-9]{1,4}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The matching job identity ties the lock to its own previous name, and the stored path must
    // be exactly one folder plus a file.
    return TypeFolder.match(job.folder).hasMatch() && isPlainFileName(job.lockName) &&
           isPlainFileName(job.jobName) && isJobShaped(job.lockName) && isJobShaped(job.jobName) &&
           job.lockName.startsWith(u'L') && jobIdentity(job.lockName) == jobIdentity(job.jobName) &&
           job.storedPath.count(u'/') == 1 && isPlainRelativePath(job.storedPath);
}

QList<LockedDownload> readNote(const QString& dataFolder) {
    QList<LockedDownload> jobs;
    for (const QStringList& fields : note(dataFolder).records())
        if (fields.size() == 4)
            jobs.append(LockedDownload{fields[0], fields[1], fields[2], fields[3]});
    return jobs;
}

bool sameLock(const LockedDownload& a, const LockedDownload& b) {
    return a.folder == b.folder && a.lockName == b.lockName;
}

} // namespace

bool noteLockedDownload(const QString& dataFolder, const LockedDownload& job) {
    return note(dataFolder).append(fieldsOf(job));
}

void forgetLockedDownload(const QString& dataFolder, const LockedDownload& job) {
    QList<QStringList> rest;
    for (const LockedDownload& noted : readNote(dataFolder))
        if (!sameLock(noted, job))
            rest.append(fieldsOf(noted));
    note(dataFolder).replace(rest);
}

bool unlockDownload(FtpFacade& facade, const QString& dataFolder, const LockedDownload& job) {
    const bool renamedBack =
        facade.FtpRename(job.folder + u'/' + job.lockName, job.folder + u'/' + job.jobName);
    QStringList names;
    // When the rename failed but a listing no longer shows the lock, the entry is forgotten while
    // false is returned, because the previous name is not known to be back; a failed listing keeps
    // the entry.
    if (renamedBack || (facade.FtpListNames(job.folder, names) && !names.contains(job.lockName))) {
        forgetLockedDownload(dataFolder, job);
        return renamedBack;
    }
    return false;
}

void UnlockLeftoverDownloads(FtpFacade& facade, const QString& dataFolder) {
    for (const LockedDownload& job : readNote(dataFolder)) {
        // A stored file means the download completed here, so no rename is made and the entry is
        // only forgotten.
        if (!isNoteSafe(job) || QFileInfo(QDir(dataFolder).filePath(job.storedPath)).isFile())
            forgetLockedDownload(dataFolder, job);
        else
            unlockDownload(facade, dataFolder, job);
    }
}

} // namespace pv
