#include "core/transfer/upload_routines.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/file_cipher.h"
#include "core/jobs/job_name.h"
#include "core/jobs/job_row_texts.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/profile_value.h"
#include "core/settings/settings.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/transfer_file.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace pv {

namespace {

const QString PermissionUpload = QStringLiteral("enc.tmp");

QString withLetter(const QString& name, QChar letter) {
    return name.isEmpty() ? name : letter + name.mid(1);
}

QString typeFolderOf(int jobType) {
    return QStringLiteral("type") + QString::number(jobType);
}

// The number in characters 5-6 of a folder name ("type12" -> 12).
int jobTypeOfFolder(const QString& folder) {
    return leadingDigitsValue(mid(folder, 5, 2));
}

void reportStagingFailure(ConnectionContext& context, const QString& text) {
    context.ui.showMessage(ShortProductName, text, MessageIcon::Information);
    context.log(QStringLiteral("Error uploading: ") + text);
}

// The file to send. A plain file is read where it lies, through the one handle the transfer
// opens: editors here save by replacing the file, so what goes up is the file as it was when the
// transfer began, and a large file is not copied first. An encrypted file is written to
// `transferFile`. Empty (shown and logged) when there is nothing to send.
QString fileToSend(ConnectionContext& context, const QString& localPath,
                   const TransferFile& transferFile) {
    const QString shownPath = QDir::toNativeSeparators(localPath);
    const bool permissionUpload =
        QFileInfo(localPath) == QFileInfo(QDir(context.dataFolder).filePath(PermissionUpload));
    if (!context.settings.EncryptFiles || permissionUpload) {
        QFile local(localPath);
        if (QFileInfo(localPath).isFile() && local.open(QIODevice::ReadOnly))
            return localPath;
        reportStagingFailure(context, QStringLiteral("Copy failed ") + shownPath);
        return {};
    }
    const CipherResult encrypted =
        transferFile.isValid() ? EncryptAttachment(localPath, transferFile.path(),
                                                   context.settings.EncryptPassword, context.ui)
                               : CipherResult{transferFile.errorString(), true};
    if (encrypted.ok())
        return transferFile.path();
    // Never plain bytes under an encrypted name: nothing is sent.
    reportStagingFailure(context, QStringLiteral("Encryption failed ") + shownPath +
                                      QStringLiteral(": ") + encrypted.error);
    return {};
}

enum class Staleness { Current, Stale, StaleSoundNote };

// Whether a server record is a stale copy of the file just uploaded, in the order the rules are
// tried; `localName` gives the transcriptionist code a document marked for review is compared
// with. Only a sound note found by the last rule takes its local copy along.
Staleness staleness(const QString& record, const QString& uploaded, const QString& localName) {
    if (SameIgnoringUnderscore(record, uploaded))
        return Staleness::Stale;
    if (uploaded.startsWith(u'S') && SameIgnoringUnderscore(record, withLetter(uploaded, u'U')))
        return Staleness::Stale;
    if (record.startsWith(u'P')) {
        QString reviewed = withLetter(record, u'U');
        if (reviewed.size() > 16)
            reviewed.replace(16, 5, mid(localName, 17, 5));
        if (SameIgnoringUnderscore(uploaded, reviewed))
            return Staleness::Stale;
    }
    if (mid(uploaded, 3, 14) == mid(record, 3, 14) && record.contains(QStringLiteral("_wav.txt")))
        return Staleness::StaleSoundNote;
    return Staleness::Current;
}

void deleteLocalSoundNote(ConnectionContext& context, const QString& jobName) {
    const QString note =
        FindJobFile(context.dataFolder, context.settings, jobName, QStringLiteral("_wav.txt"));
    if (!note.isEmpty())
        QFile::remove(QDir(context.dataFolder).filePath(note));
}

} // namespace

bool SameIgnoringUnderscore(const QString& a, const QString& b) {
    const auto withoutUnderscore = [](const QString& name) {
        return name.endsWith(u'_') ? name.chopped(1) : name;
    };
    return withoutUnderscore(a) == withoutUnderscore(b);
}

bool UploadLocalFile(ConnectionContext& context, const QString& localPath,
                     const QString& remotePath, TransferCount count) {
    const TransferFile transferFile(context.dataFolder);
    const QString source = fileToSend(context, localPath, transferFile);
    if (source.isEmpty())
        return false;
    context.ui.setProgressFileName(QStringLiteral("FileName:  ") +
                                   remotePath.mid(remotePath.lastIndexOf(u'/') + 1));
    context.ui.setProgressFileNumber(
        QStringLiteral("Transferring File:  %1 of %2").arg(count.current).arg(count.total));
    return PutComplete(context.facade, context.dataFolder, source, remotePath);
}

void AfterAttachmentUpload(ConnectionContext& context, int localRow, const QString& uploadedName) {
    const JobList& localList = context.localStore.localList;
    const QString jobName = localList.caption(localRow);
    const QString folder = localList.text(localRow, ColType).toLower();
    const QString extension = uploadedName.mid(uploadedName.lastIndexOf(u'.'));
    context.log((extension == u".hdr" || extension == u".hdr_"
                     ? QStringLiteral("Uploaded: Headers\\")
                     : QStringLiteral("Uploaded: Documents\\")) +
                uploadedName);

    ServerAttachmentList& attachments = context.serverAttachments;
    bool known = false;
    std::vector<std::pair<int, Staleness>> stale;
    for (const int index : attachments.sameIdentity(uploadedName)) {
        const AttachListItem& record = attachments.records()[size_t(index)];
        if (typeFolderOf(record.jobType) != folder)
            continue;
        if (record.fileName == uploadedName) {
            known = true;
            continue;
        }
        if (const Staleness kind = staleness(record.fileName, uploadedName, jobName);
            kind != Staleness::Current)
            stale.emplace_back(index, kind);
    }
    for (const auto& [index, kind] : stale) {
        context.facade.FtpDelete(folder + u'/' + attachments.records()[size_t(index)].fileName);
        if (kind == Staleness::StaleSoundNote)
            deleteLocalSoundNote(context, jobName);
    }
    // Whatever the deletes returned; from the last, so the earlier positions stay valid.
    for (auto it = stale.rbegin(); it != stale.rend(); ++it)
        attachments.remove(it->first);
    if (!known)
        attachments.append(AttachListItem{uploadedName, jobTypeOfFolder(folder)});
}

void AddUploadedVoice(ConnectionContext& context, int localRow, const QString& uploadedName) {
    context.ui.setConnectionLine(QStringLiteral("Transfer Complete"));
    const JobRow& local = context.localStore.localList.row(localRow);
    const QString folder = local.texts.value(ColType);
    UserNames names(context.permissions.list);
    JobRow row;
    row.texts = jobRowTexts(uploadedName, folder, names, 0, 0.0, QDateTime::currentDateTime());
    row.texts[ColSize] = local.texts.value(ColSize);
    row.texts[ColLength] = local.texts.value(ColLength);
    row.smallImage = StatusImage(uploadedName.left(2));
    context.serverList.appendRow(std::move(row));
    context.log(QStringLiteral("Uploaded: ") + folder + u'\\' + uploadedName);
}

} // namespace pv
