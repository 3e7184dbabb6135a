/*
 * Downloads one server job. downloadJobAt works out the job's target and lock names from its
 * server row. downloadAttachments then places its header and documents. DownloadVoice notes the
 * lock in the data folder, renames the server file to the lock name and fetches the voice file.
 * After that the caller ends with FinishDownload, which stores the file locally and renames the
 * server file again, or with ReleaseLock, which gives the old name back. Every step reads and
 * updates the shared ConnectionContext: server list, local list, settings, FTP facade and UI.
 */
#include "core/transfer/download_job.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/download_store.h"
#include "core/transfer/downloaded_attachment.h"
#include "core/transfer/locked_downloads.h"
#include "core/transfer/transfer_file.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

// Replaces the second character of a stat (S) job's name, on the server target and on the local
// copy alike.
const QString StatMarker = QStringLiteral("~");

// Swaps only the first character, the status letter, so "N…" with 'L' becomes "L…"; an empty name
// stays empty.
QString withLetter(const QString& name, QChar letter) {
    return name.isEmpty() ? name : letter + name.mid(1);
}

QString withStatMarker(const QString& name) {
    // "SX…" becomes "S~…"; a name shorter than two characters is returned unchanged.
    return name.size() < 2 ? name : name.left(1) + StatMarker + name.mid(2);
}

// The extension from the last dot on, as written.
QString extensionAsWritten(const QString& fileName) {
    // Taken from the last dot, so "a.b.Hdr" gives ".Hdr" with its case kept; a name without a dot
    // gives an empty string.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

QString targetNameOf(const QString& jobName, const QString& transId) {
    // The stat marker is set first; the status letter at position 1 is untouched, so the Q test
    // below still sees the server's letter.
    QString target = jobName;
    if (statusLetterOf(target) == u'S')
        target = withStatMarker(target);
    // A job sent for QA keeps the transcriptionist who typed it.
    if (statusLetterOf(target) != u'Q')
        target = target.left(16) + transId.left(5).leftJustified(5) + target.mid(21);
    return target;
}

// The local status letter comes from keptLetter when the job holds unsent work, R when the server
// letter is Q, and D otherwise. An S job gets the stat marker again on the plain local name.
QString localNameOf(const DownloadJob& job, const Settings& settings) {
    const QChar serverLetter = statusLetterOf(job.targetName);
    const QChar letter = !job.keptLetter.isNull() ? job.keptLetter
                         : serverLetter == u'Q'   ? QChar(u'R')
                                                  : QChar(u'D');
    const QString local = withLetter(plainFileName(job.targetName, settings), letter);
    return serverLetter == u'S' ? withStatMarker(local) : local;
}

// Everything needed to undo the lock later: the server folder, the lock name, the name to restore,
// and the local path relative to the data folder, written as the type folder's own name, "/", then
// the local name.
LockedDownload lockedDownloadOf(const ConnectionContext& context, const DownloadJob& job) {
    return {job.folder, job.lockName, job.jobName,
            QFileInfo(job.localFolder).fileName() + u'/' + localNameOf(job, context.settings)};
}

bool inLocalFolder(const ConnectionContext& context, int localRow, const QString& localFolder) {
    // Both sides are absolute type folders. A local row whose Type text names no type folder gives
    // an empty path, and downloadJobAt never builds a job with an empty local folder, so such a
    // row never matches.
    return localTypeFolder(context.dataFolder,
                           context.localStore.localList.text(localRow, ColType)) == localFolder;
}

void setServerRow(ConnectionContext& context, int row, const QString& name, int stateImage,
                  const QString& transcriptionistCode) {
    JobRow updated = context.serverList.row(row);
    // Padding to the full column count first keeps the indexed writes below inside the list.
    while (updated.texts.size() < ServerColumnCount)
        updated.texts.append(QString());
    updated.texts[ColFileName] = name;
    // Status text and small image are both derived from the first two characters, so the stat
    // marker counts.
    updated.texts[ColStatus] = StatusText(name.left(2));
    updated.texts[ColTranscriptionist] =
        LookupUserName(transcriptionistCode, context.permissions.list);
    updated.smallImage = StatusImage(name.left(2));
    updated.stateImage = stateImage;
    context.serverList.setRow(row, std::move(updated));
}

// Done only once the new copy is stored, so a failed download never costs the job its local
// copy. A copy under the new copy's own name has just been replaced: only its row goes. The
// same identity in another type folder is another job.
void removeOlderLocalCopies(ConnectionContext& context, const DownloadJob& job,
                            const QString& storedPath) {
    JobList& localList = context.localStore.localList;
    // Walks backwards so removing a row never shifts rows still to be visited.
    for (int row = localList.count() - 1; row >= 0; --row) {
        const QString name = localList.caption(row);
        // Only rows of the same job (by lock name and Host), in the same type folder and with a
        // plain file name are touched.
        if (!SameJob(job.lockName, name, context.settings.Host) ||
            !inLocalFolder(context, row, job.localFolder) || !isPlainFileName(name))
            continue;
        const QString path = QDir(job.localFolder).filePath(name);
        // When the path is the stored file itself, its file was just replaced, so only the row
        // goes. For any other copy, the row goes only if deleting the file worked, so the list
        // keeps showing a copy that stayed on disk.
        if (path == storedPath || QFile::remove(path))
            localList.removeRow(row);
    }
}

int localRowNamed(const JobList& list, const QString& name) {
    // Exact caption match; the first matching row wins, and -1 means no row.
    for (int row = 0; row < list.count(); ++row)
        if (list.caption(row) == name)
            return row;
    return -1;
}

} // namespace

QChar statusLetterOf(const QString& jobName) {
    return jobName.isEmpty() ? QChar() : jobName.at(0);
}

std::optional<DownloadJob> downloadJobAt(const ConnectionContext& context, int serverRow) {
    DownloadJob job;
    job.serverRow = serverRow;
    job.jobName = context.serverList.caption(serverRow);
    job.folder = context.serverList.text(serverRow, ColType);
    job.localFolder = localTypeFolder(context.dataFolder, job.folder);
    // Rejects the row when its Type text names no type folder (empty local folder), or when its
    // name is not plain or not job-shaped.
    if (job.localFolder.isEmpty() || !isPlainFileName(job.jobName) || !isJobShaped(job.jobName))
        return std::nullopt;
    job.targetName = targetNameOf(job.jobName, context.settings.TransID);
    // The lock name is the target name with status letter L, so it already carries the stat marker
    // and this user's TransID.
    job.lockName = withLetter(job.targetName, u'L');
    return job;
}

QChar unsentLocalLetter(const ConnectionContext& context, const DownloadJob& job) {
    const JobList& localList = context.localStore.localList;
    // Rows are scanned in list order and the first A or M copy of the same job in the same type
    // folder decides. Matching uses the server job name, not the lock name.
    for (int row = 0; row < localList.count(); ++row) {
        const QString name = localList.caption(row);
        const QChar letter = statusLetterOf(name);
        if ((letter == u'A' || letter == u'M') &&
            SameJob(job.jobName, name, context.settings.Host) &&
            inLocalFolder(context, row, job.localFolder))
            return letter;
    }
    return {};
}

bool downloadAttachments(ConnectionContext& context, const DownloadJob& job, TransferCount count,
                         QStringList& keptBeside) {
    const QDir data(context.dataFolder);
    QString jobHeader =
        FindJobFile(context.dataFolder, context.settings, job.jobName, QStringLiteral(".hdr"));
    for (const AttachListItem& record :
         context.serverAttachments.jobFiles(job.jobName, job.folder, context.settings.Host)) {
        // Stops at the first attachment that fails. Attachments placed before it stay where they
        // were put.
        if (!isPlainFileName(record.fileName))
            return false;
        // Exact: a header whose extension is written in capitals is kept as a document.
        const QString extension = extensionAsWritten(record.fileName);
        const bool header = extension == u".hdr" || extension == u".hdr_";
        const QString folder =
            data.filePath(header ? QStringLiteral("Headers") : QStringLiteral("Documents"));
        context.ui.setProgressFileName(QStringLiteral("File Name:  ") + record.fileName);
        context.ui.setProgressFileNumber(QStringLiteral("Transferring File:  %1 of %2   "
                                                        "(Attachment)")
                                             .arg(count.current)
                                             .arg(count.total));
        // A fresh transfer file for each attachment, because placing it consumes the file.
        const TransferFile transferFile(context.dataFolder);
        if (!fetchToTransferFile(context, job.folder + u'/' + record.fileName, transferFile))
            return false;
        // A trailing underscore marks an encrypted file, and the destination drops it: "x.doc_" is
        // stored deciphered as "x.doc".
        const bool encrypted = record.fileName.endsWith(u'_');
        AttachmentTarget target;
        target.destination =
            QDir(folder).filePath(encrypted ? record.fileName.chopped(1) : record.fileName);
        target.localCopy =
            header && !jobHeader.isEmpty() ? data.filePath(jobHeader) : target.destination;
        target.header = header;
        target.encrypted = encrypted;
        const PlacedAttachment placed =
            placeDownloadedAttachment(context, transferFile.path(), target);
        if (placed.placement == Placement::Failed)
            return false;
        // When the job had no header, the first header placed becomes the job's header, so any
        // later header record is compared with it rather than with its own destination.
        if (header && jobHeader.isEmpty())
            jobHeader = data.relativeFilePath(placed.path);
        if (placed.placement == Placement::StoredBeside) {
            const QString shown = data.relativeFilePath(placed.path);
            keptBeside << shown;
            context.log(QStringLiteral("Local copy kept, the server's stored as: ") +
                        QDir::toNativeSeparators(shown));
        }
    }
    return true;
}

VoiceResult DownloadVoice(ConnectionContext& context, const DownloadJob& job,
                          const TransferFile& transferFile, TransferCount count) {
    const LockedDownload locked = lockedDownloadOf(context, job);
    // Noted before the server rename, so there is never a lock on the server without its local
    // note. A failed rename drops the note again.
    noteLockedDownload(context.dataFolder, locked);
    if (!context.facade.FtpRename(job.folder + u'/' + job.jobName,
                                  job.folder + u'/' + job.lockName)) {
        forgetLockedDownload(context.dataFolder, locked);
        context.ui.showMessage(QStringLiteral("Parlevox"),
                               QStringLiteral("Could not lock ") + job.jobName +
                                   QStringLiteral(".  Please check connection and permissions."),
                               MessageIcon::Information);
        return VoiceResult::NotLocked;
    }
    // The row shows the lock name and this user as transcriptionist, and keeps its state image.
    setServerRow(context, job.serverRow, job.lockName,
                 context.serverList.row(job.serverRow).stateImage, context.settings.TransID);
    context.ui.setConnectionLine(QStringLiteral("Status:  Locked ") + job.lockName);
    context.ui.setProgressFileName(QStringLiteral("File Name:  ") + job.targetName);
    context.ui.setProgressFileNumber(QStringLiteral("Transferring File:  %1 of %2  (Voice)")
                                         .arg(count.current)
                                         .arg(count.total));
    // Fetches from the lock name, the file's only name on the server once the rename has
    // succeeded.
    return fetchToTransferFile(context, job.folder + u'/' + job.lockName, transferFile)
               ? VoiceResult::Fetched
               : VoiceResult::NotFetched;
}

bool ReleaseLock(ConnectionContext& context, const DownloadJob& job) {
    // When unlocking fails, the server list is left showing the lock name.
    if (!unlockDownload(context.facade, context.dataFolder, lockedDownloadOf(context, job)))
        return false;
    // Restores the old name and reads the transcriptionist code back from that name rather than
    // using this user's TransID.
    setServerRow(context, job.serverRow, job.jobName,
                 context.serverList.row(job.serverRow).stateImage, mid(job.jobName, 17, 5));
    context.ui.setConnectionLine(QStringLiteral("Status:  Renamed ") + job.jobName);
    return true;
}

// Runs after a Fetched DownloadVoice. Nothing local changes until the store succeeds. After a
// rename failure the local copy stays stored and the server keeps the lock name.
FinishResult FinishDownload(ConnectionContext& context, const DownloadJob& job,
                            const QString& transferFile) {
    context.ui.setConnectionLine(QStringLiteral("Status:  Download Complete"));
    const QString localName = localNameOf(job, context.settings);
    const QString storedPath = QDir(job.localFolder).filePath(localName);
    // The target name's trailing underscore decides deciphering, so the local copy is stored as
    // plain text.
    if (!storeTransferFile(context, transferFile, storedPath, job.targetName.endsWith(u'_')))
        return FinishResult::StoreFailed;
    // Stored: whatever happens on the server now, the status synchronisation settles it.
    forgetLockedDownload(context.dataFolder, lockedDownloadOf(context, job));

    removeOlderLocalCopies(context, job, storedPath);
    // Reloads the local list with the new file, addressed by type folder name and local name like
    // the lock record.
    LoadLocalFiles(context.localStore, QFileInfo(job.localFolder).fileName() + u'/' + localName);

    // The server name takes the stem of the local name (with its D, R, A or M letter) and the
    // target's extension exactly as written, so an encrypted file keeps its trailing underscore on
    // the server.
    const QString serverName = nameWithoutExtension(localName) + extensionAsWritten(job.targetName);
    if (!context.facade.FtpRename(job.folder + u'/' + job.lockName,
                                  job.folder + u'/' + serverName)) {
        context.ui.showMessage(QStringLiteral("Parlevox"), QStringLiteral("RenameFile Failed"),
                               MessageIcon::Information);
        return FinishResult::RenameFailed;
    }
    const int localRow = localRowNamed(context.localStore.localList, localName);
    // The server row copies the state image of the new local row, or gets NoImage when no local
    // row carries the local name.
    const int stateImage =
        localRow < 0 ? NoImage : context.localStore.localList.row(localRow).stateImage;
    setServerRow(context, job.serverRow, serverName, stateImage, mid(localName, 17, 5));
    context.log(QStringLiteral("Downloaded: ") + job.folder + u'\\' + localName);
    return FinishResult::Done;
}

} // namespace pv
