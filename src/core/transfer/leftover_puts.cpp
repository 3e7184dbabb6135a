#include "core/transfer/leftover_puts.h"

#include "core/ftp/ftp_facade.h"
#include "core/ftp/remote_path.h"
#include "core/jobs/local_paths.h"
#include "core/settings/private_files.h"
#include "core/transfer/complete_put.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <optional>

namespace pv {

namespace {

const QString LeftoverFile = QStringLiteral("leftover_uploads.txt");

QString notePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(LeftoverFile);
}

bool isPlainRelativePath(const QString& remotePath) {
    if (remotePath.startsWith(u'/'))
        return false;
    const QStringList parts = remotePath.split(u'/');
    return std::all_of(parts.begin(), parts.end(), isPlainFileName);
}

// The note lies in the data folder: only names a put made, in folders given as plain relative
// paths, may steer a delete or a rename on the server.
bool isSafe(const LeftoverPut& leftover) {
    return isPlainRelativePath(leftover.path) &&
           isTemporaryPutName(remoteNamePart(leftover.path)) &&
           (leftover.realPath.isEmpty() ||
            (isPlainRelativePath(leftover.realPath) &&
             remoteFolderPart(leftover.realPath) == remoteFolderPart(leftover.path)));
}

QByteArray noteLine(const LeftoverPut& leftover) {
    QByteArray line = leftover.path.toUtf8();
    if (!leftover.realPath.isEmpty())
        line += '\t' + leftover.realPath.toUtf8();
    return line + '\n';
}

QList<LeftoverPut> readNote(const QString& dataFolder) {
    QFile note(notePath(dataFolder));
    if (!note.open(QIODevice::ReadOnly))
        return {};
    QList<LeftoverPut> leftovers;
    for (const QByteArray& line : note.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        const LeftoverPut leftover{QString::fromUtf8(fields.value(0)),
                                   QString::fromUtf8(fields.value(1))};
        if (!line.isEmpty() && fields.size() <= 2 && isSafe(leftover))
            leftovers.append(leftover);
    }
    return leftovers;
}

bool writeNote(const QString& dataFolder, const QList<LeftoverPut>& leftovers) {
    if (leftovers.isEmpty())
        return QFile::remove(notePath(dataFolder)) || !QFile::exists(notePath(dataFolder));
    QByteArray content;
    for (const LeftoverPut& leftover : leftovers)
        content += noteLine(leftover);
    return savePrivateFile(notePath(dataFolder), content);
}

// Settles one noted name, given the names of its folder as the server shows them now; the names
// follow what it changes.
bool settleAgainst(FtpFacade& facade, const LeftoverPut& leftover, QStringList& names) {
    const QString name = remoteNamePart(leftover.path);
    if (!names.contains(name))
        return true;
    const QString realName = remoteNamePart(leftover.realPath);
    const bool replaced = leftover.realPath.isEmpty() || names.contains(realName);
    if (replaced ? !facade.FtpDelete(leftover.path)
                 : !facade.FtpRename(leftover.path, leftover.realPath))
        return false;
    names.removeAll(name);
    if (!replaced)
        names.append(realName);
    return true;
}

// The names of a folder now. A folder that cannot be listed while the session is up holds
// nothing this client could have stored (a refused put); only a lost session leaves it unknown.
std::optional<QStringList> namesNow(FtpFacade& facade, const QString& folder) {
    QStringList names;
    if (facade.FtpListNames(folder, names))
        return names;
    if (facade.FtpIsConnected())
        return QStringList{};
    return std::nullopt;
}

} // namespace

bool noteLeftoverPut(const QString& dataFolder, const LeftoverPut& leftover) {
    QFile note(notePath(dataFolder));
    const QByteArray line = noteLine(leftover);
    return note.open(QIODevice::WriteOnly | QIODevice::Append, OwnerOnlyFile) &&
           note.write(line) == line.size() && note.flush();
}

void forgetLeftoverPut(const QString& dataFolder, const QString& path) {
    QList<LeftoverPut> leftovers = readNote(dataFolder);
    leftovers.removeIf([&](const LeftoverPut& leftover) { return leftover.path == path; });
    writeNote(dataFolder, leftovers);
}

bool settleLeftoverPut(FtpFacade& facade, const QString& dataFolder, const LeftoverPut& leftover) {
    std::optional<QStringList> names = namesNow(facade, remoteFolderPart(leftover.path));
    if (!names || !settleAgainst(facade, leftover, *names))
        return false;
    forgetLeftoverPut(dataFolder, leftover.path);
    return true;
}

void SettleLeftoverPuts(FtpFacade& facade, const QString& dataFolder) {
    const QList<LeftoverPut> noted = readNote(dataFolder);
    if (noted.isEmpty()) {
        writeNote(dataFolder, noted); // drops a note that held nothing usable
        return;
    }
    QHash<QString, std::optional<QStringList>> folders;
    QList<LeftoverPut> kept;
    for (const LeftoverPut& leftover : noted) {
        const QString folder = remoteFolderPart(leftover.path);
        if (!folders.contains(folder))
            folders.insert(folder, namesNow(facade, folder));
        std::optional<QStringList>& names = folders[folder];
        if (!names || !settleAgainst(facade, leftover, *names))
            kept.append(leftover);
    }
    writeNote(dataFolder, kept);
}

} // namespace pv
