/*
 * Decides where a downloaded attachment goes. With no local copy and nothing at the destination,
 * the transfer file is simply stored there. Otherwise the server's copy is stored under the first
 * free numbered name beside the local one. It is then compared with the local copy and with every
 * numbered copy already there. An equal copy makes the new one redundant: it is deleted and the
 * match is reported as AlreadyHere, so repeated downloads do not pile up identical copies.
 */
#include "core/transfer/downloaded_attachment.h"

#include "core/jobs/job_name.h"
#include "core/jobs/numbered_name.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/download_store.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace pv {

namespace {

bool sameContent(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    // Unopenable files or files of different sizes count as different.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) ||
        first.size() != second.size())
        return false;
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray chunk = first.read(ChunkBytes);
        // Each chunk of the first file must equal the same number of bytes read from the second.
        // An empty read before the end counts as a difference.
        if (chunk.isEmpty() || chunk != second.read(chunk.size()))
            return false;
    }
    return true;
}

QString besidePath(const AttachmentTarget& target, int number) {
    const QFileInfo destination(target.destination);
    const QString name = destination.fileName();
    const QString stem = nameWithoutExtension(name);
    // The extension is whatever follows the stem in the destination's name. A header also gets
    // ".txt", so its copy ends in ".hdr.txt".
    const QString extension =
        name.mid(stem.size()) + (target.header ? QStringLiteral(".txt") : QString());
    return QDir(destination.path()).filePath(numberedName(stem, number, extension));
}

// The copies kept beside the local one by earlier downloads, and the first free numbered name
// (empty when every number is taken).
QString firstFreeBesidePath(const AttachmentTarget& target, QStringList& earlierCopies) {
    // Each taken number's path goes into earlierCopies, so the later comparison covers every copy
    // kept by earlier downloads, in number order.
    for (int number = FirstCopyNumber; number <= LastCopyNumber; ++number) {
        const QString path = besidePath(target, number);
        if (!QFileInfo::exists(path))
            return path;
        earlierCopies << path;
    }
    return {};
}

} // namespace

PlacedAttachment placeDownloadedAttachment(ConnectionContext& context, const QString& transferFile,
                                           const AttachmentTarget& target) {
    QString local = target.localCopy;
    // A recorded local copy that no longer exists falls back to the destination. When neither
    // exists, the server's copy goes straight to the destination.
    if (!QFileInfo::exists(local))
        local = QFileInfo::exists(target.destination) ? target.destination : QString();
    if (local.isEmpty()) {
        const bool stored =
            storeTransferFile(context, transferFile, target.destination, target.encrypted);
        return {stored ? Placement::Stored : Placement::Failed, target.destination};
    }

    QStringList earlierCopies;
    const QString beside = firstFreeBesidePath(target, earlierCopies);
    // Every number is taken: the transfer file is removed and a default result, Failed with an
    // empty path, is returned.
    if (beside.isEmpty()) {
        QFile::remove(transferFile);
        context.ui.showMessage(QStringLiteral("Parlevox"),
                               QStringLiteral("The server's copy of ") +
                                   QDir::toNativeSeparators(target.destination) +
                                   QStringLiteral(" differs from yours, and no numbered name is "
                                                  "free beside it.  It was not downloaded."),
                               MessageIcon::Warning);
        return {};
    }
    // Stored first, so a copy stored encrypted is compared as the text it holds.
    if (!storeTransferFile(context, transferFile, beside, target.encrypted))
        return {};
    // The local copy is compared first, then the earlier copies. The first equal file wins, and
    // its path is returned in place of the deleted new copy.
    for (const QString& copy : QStringList{local} + earlierCopies) {
        if (sameContent(beside, copy)) {
            QFile::remove(beside);
            return {Placement::AlreadyHere, copy};
        }
    }
    return {Placement::StoredBeside, beside};
}

} // namespace pv
