/*
 * Gives downloads their local places and moves files there. Type column texts map to local
 * job-type folders. A server file is fetched into a transfer file and its size checked when the
 * server reports one. A finished transfer file then goes to its destination by rename, by copy or
 * by deciphering, is made private, and its temporary file is removed. fetchToTransferFile and
 * storeTransferFile are called in that order by the download code.
 */
#include "core/transfer/download_store.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/file_cipher.h"
#include "core/settings/data_folder.h"
#include "core/settings/private_files.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/transfer_file.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace pv {

namespace {

bool replaceByRename(const QString& source, const QString& destination) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing. On one file system the rename
    // replaces an existing destination in a single step. Paths go through QFile::encodeName to
    // match the local 8-bit file name encoding.
    std::filesystem::rename(QFile::encodeName(source).toStdString(),
                            QFile::encodeName(destination).toStdString(), error);
    return !error;
}

// For a destination on another file system, where a rename cannot replace.
bool replaceByCopy(const QString& source, const QString& destination) {
    QFile input(source);
    // QSaveFile writes to its own temporary file, so the destination is replaced only when
    // commitWhole commits it. An early return abandons the save and leaves the old destination.
    QSaveFile output(destination);
    if (!input.open(QIODevice::ReadOnly) || !openPrivate(output))
        return false;
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(ChunkBytes);
        // Copies in 1 MiB chunks. An empty read before the end, or a short write, counts as
        // failure.
        if (chunk.isEmpty() || output.write(chunk) != chunk.size())
            return false;
    }
    return commitWhole(output);
}

} // namespace

QString localTypeFolder(const QString& dataFolder, const QString& typeText) {
    // Lower-cased first, so "Type3" matches. Only one to four digits are accepted: "type0007"
    // gives job type 7, and "type12345" gives an empty result.
    static const QRegularExpression TypeFolder(QStringLiteral("^type([0-9]{1,4})$"));
    const QRegularExpressionMatch match = TypeFolder.match(typeText.toLower());
    if (!match.hasMatch())
        return {};
    return jobTypeFolder(dataFolder, match.captured(1).toInt());
}

bool fetchToTransferFile(ConnectionContext& context, const QString& remote,
                         const TransferFile& transferFile) {
    // The transfer file could not be made. The user is told and no fetch is tried.
    if (!transferFile.isValid()) {
        context.ui.showMessage(QStringLiteral("Parlevox"),
                               QStringLiteral("No file can be made in the data folder ") +
                                   QDir::toNativeSeparators(context.dataFolder) +
                                   QStringLiteral(" (") + transferFile.errorString() +
                                   QStringLiteral(").  Check the free disk space and the "
                                                  "permissions of the data folder."),
                               MessageIcon::Warning);
        return false;
    }
    const QString path = transferFile.path();
    // A transfer size of zero or less means the server gave none, so only FtpGetFile's success
    // counts. Otherwise the local file must be exactly that many bytes.
    return context.facade.FtpGetFile(remote, path) &&
           (context.facade.transferSize() <= 0 ||
            QFileInfo(path).size() == context.facade.transferSize());
}

bool storeTransferFile(ConnectionContext& context, const QString& temporaryFile,
                       const QString& destination, bool encrypted) {
    bool stored = false;
    if (encrypted) {
        stored = DecryptAttachment(temporaryFile, destination, context.settings.EncryptPassword,
                                   context.ui, context.log);
    } else {
        // Rename is tried first. The copy covers a destination where the rename fails, such as one
        // on another file system.
        stored = replaceByRename(temporaryFile, destination) ||
                 replaceByCopy(temporaryFile, destination);
        if (!stored) {
            context.ui.showMessage(QStringLiteral("Parlevox"),
                                   QStringLiteral("Could not store ") +
                                       QDir::toNativeSeparators(destination) +
                                       QStringLiteral(".  Check the free disk space and the "
                                                      "permissions of the data folder."),
                                   MessageIcon::Warning);
        }
    }
    // Removed whether or not storing worked, so no transfer file is left behind.
    QFile::remove(temporaryFile);
    // However the file came (renamed, copied or deciphered), it holds a patient's data.
    return stored && makeFilePrivate(destination);
}

} // namespace pv
