#include "core/transfer/locked_downloads.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"
#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace pv {

namespace {

const QString NoteFile = QStringLiteral("leftover_locks.txt");
constexpr QChar Separator = u'\t';

QString notePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(NoteFile);
}

QByteArray noteLine(const LockedDownload& job) {
    return (QStringList{job.folder, job.lockName, job.jobName, job.storedPath}.join(Separator) +
            u'\n')
        .toUtf8();
}

bool isStoredPathSafe(const QString& path) {
    const QStringList parts = path.split(u'/');
    return parts.size() == 2 && isPlainFileName(parts[0]) && isPlainFileName(parts[1]);
}

// The note lies in the data folder and must not steer a rename elsewhere: only a job-shaped
// lock of a job-type folder, named for the same job, is ever renamed.
bool isNoteSafe(const LockedDownload& job) {
    static const QRegularExpression TypeFolder(QStringLiteral("^type[0-9]{1,4}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return TypeFolder.match(job.folder).hasMatch() && isPlainFileName(job.lockName) &&
           isPlainFileName(job.jobName) && isJobShaped(job.lockName) && isJobShaped(job.jobName) &&
           job.lockName.startsWith(u'L') && jobIdentity(job.lockName) == jobIdentity(job.jobName) &&
           isStoredPathSafe(job.storedPath);
}

QList<LockedDownload> readNote(const QString& dataFolder) {
    QFile note(notePath(dataFolder));
    QList<LockedDownload> jobs;
    if (!note.open(QIODevice::ReadOnly))
        return jobs;
    for (const QByteArray& line : note.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(Separator);
        if (fields.size() == 4)
            jobs.append(LockedDownload{fields[0], fields[1], fields[2], fields[3]});
    }
    return jobs;
}

bool sameLock(const LockedDownload& a, const LockedDownload& b) {
    return a.folder == b.folder && a.lockName == b.lockName;
}

} // namespace

bool noteLockedDownload(const QString& dataFolder, const LockedDownload& job) {
    QFile note(notePath(dataFolder));
    return openPrivateFile(note, QIODevice::WriteOnly | QIODevice::Append) &&
           note.write(noteLine(job)) > 0 && note.flush();
}

void forgetLockedDownload(const QString& dataFolder, const LockedDownload& job) {
    QByteArray rest;
    for (const LockedDownload& noted : readNote(dataFolder))
        if (!sameLock(noted, job))
            rest += noteLine(noted);
    if (rest.isEmpty())
        QFile::remove(notePath(dataFolder));
    else
        savePrivateFile(notePath(dataFolder), rest);
}

bool unlockDownload(FtpFacade& facade, const QString& dataFolder, const LockedDownload& job) {
    const bool renamedBack =
        facade.FtpRename(job.folder + u'/' + job.lockName, job.folder + u'/' + job.jobName);
    QStringList names;
    if (renamedBack || (facade.FtpListNames(job.folder, names) && !names.contains(job.lockName))) {
        forgetLockedDownload(dataFolder, job);
        return renamedBack;
    }
    return false;
}

void UnlockLeftoverDownloads(FtpFacade& facade, const QString& dataFolder) {
    for (const LockedDownload& job : readNote(dataFolder)) {
        if (!isNoteSafe(job) || QFileInfo(QDir(dataFolder).filePath(job.storedPath)).isFile())
            forgetLockedDownload(dataFolder, job);
        else
            unlockDownload(facade, dataFolder, job);
    }
}

} // namespace pv
