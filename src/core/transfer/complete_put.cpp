#include "core/transfer/complete_put.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/local_paths.h"
#include "core/settings/private_files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace pv {

namespace {

const QString LeftoverFile = QStringLiteral("leftover_uploads.txt");
const QString TemporaryPrefix = QStringLiteral(".pv-put-");
const QString TemporaryExtension = QStringLiteral(".tmp");

QString folderPart(const QString& remotePath) {
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : remotePath.left(slash);
}

QString namePart(const QString& remotePath) {
    return remotePath.mid(remotePath.lastIndexOf(u'/') + 1);
}

QString sibling(const QString& remotePath, const QString& name) {
    const QString folder = folderPart(remotePath);
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// Only names this routine made, in folders given as plain relative paths, are ever deleted from
// the note: the file lies in the data folder and must not steer a delete elsewhere.
bool isNotedPathSafe(const QString& remotePath) {
    for (const QString& part : folderPart(remotePath).split(u'/', Qt::SkipEmptyParts))
        if (!isPlainFileName(part))
            return false;
    return !remotePath.startsWith(u'/') && isTemporaryPutName(namePart(remotePath));
}

void noteLeftover(const QString& dataFolder, const QString& remotePath) {
    QFile note(QDir(dataFolder).filePath(LeftoverFile));
    if (note.open(QIODevice::WriteOnly | QIODevice::Append, OwnerOnlyFile))
        note.write(remotePath.toUtf8() + '\n');
}

void deleteOrNote(FtpFacade& facade, const QString& dataFolder, const QString& remotePath) {
    if (!facade.FtpDelete(remotePath))
        noteLeftover(dataFolder, remotePath);
}

// A failed transfer: the engines delete what they began to store, but not on a server that has
// stopped answering. A folder that cannot be listed means the server is gone: the name is noted.
void discardFailedUpload(FtpFacade& facade, const QString& dataFolder, const QString& temporary) {
    QStringList names;
    if (!facade.FtpListNames(folderPart(temporary), names)) {
        noteLeftover(dataFolder, temporary);
        return;
    }
    if (names.contains(namePart(temporary)))
        deleteOrNote(facade, dataFolder, temporary);
}

// The old copy steps aside rather than being deleted, so a server that refuses every rename
// keeps it; it is deleted only once the new copy holds the name.
bool renameOverExisting(FtpFacade& facade, const QString& dataFolder, const QString& temporary,
                        const QString& remotePath) {
    const QString aside = sibling(remotePath, temporaryPutName());
    if (!facade.FtpRename(remotePath, aside))
        return false;
    if (facade.FtpRename(temporary, remotePath)) {
        deleteOrNote(facade, dataFolder, aside);
        return true;
    }
    if (!facade.FtpRename(aside, remotePath))
        noteLeftover(dataFolder, aside);
    return false;
}

} // namespace

QString temporaryPutName() {
    return TemporaryPrefix +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                    QLatin1Char('0')) +
           TemporaryExtension;
}

bool isTemporaryPutName(const QString& name) {
    static const QRegularExpression Shape(QStringLiteral(R"(^\.pv-put-[0-9a-f]{16}\.tmp$)"));
    return Shape.match(name).hasMatch();
}

bool PutComplete(FtpFacade& facade, const QString& dataFolder, const QString& localFile,
                 const QString& remotePath) {
    const QString temporary = sibling(remotePath, temporaryPutName());
    if (!facade.FtpPutFile(localFile, temporary)) {
        discardFailedUpload(facade, dataFolder, temporary);
        return false;
    }
    if (facade.FtpRename(temporary, remotePath) ||
        renameOverExisting(facade, dataFolder, temporary, remotePath))
        return true;
    deleteOrNote(facade, dataFolder, temporary);
    return false;
}

void DeleteLeftoverPuts(FtpFacade& facade, const QString& dataFolder) {
    QFile note(QDir(dataFolder).filePath(LeftoverFile));
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = note.readAll().split('\n');
    note.close();
    // One attempt each: a name the server no longer has would otherwise be tried for ever.
    note.remove();
    for (const QByteArray& line : lines) {
        const QString remotePath = QString::fromUtf8(line);
        if (isNotedPathSafe(remotePath))
            facade.FtpDelete(remotePath);
    }
}

} // namespace pv
