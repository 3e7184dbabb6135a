#include "core/transfer/leftover_puts.h"

#include "core/ftp/ftp_facade.h"
#include "core/ftp/remote_path.h"
#include "core/jobs/local_paths.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/transfer_note.h"

#include <QHash>
#include <optional>

namespace pv {

namespace {

TransferNote note(const QString& dataFolder) {
    return TransferNote(dataFolder, QStringLiteral("leftover_uploads.txt"));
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

QStringList fieldsOf(const LeftoverPut& leftover) {
    return leftover.realPath.isEmpty() ? QStringList{leftover.path}
                                       : QStringList{leftover.path, leftover.realPath};
}

QList<LeftoverPut> readNote(const QString& dataFolder) {
    QList<LeftoverPut> leftovers;
    for (const QStringList& fields : note(dataFolder).records()) {
        const LeftoverPut leftover{fields.value(0), fields.value(1)};
        if (fields.size() <= 2 && isSafe(leftover))
            leftovers.append(leftover);
    }
    return leftovers;
}

void writeNote(const QString& dataFolder, const QList<LeftoverPut>& leftovers) {
    QList<QStringList> records;
    for (const LeftoverPut& leftover : leftovers)
        records.append(fieldsOf(leftover));
    note(dataFolder).replace(records);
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
    return note(dataFolder).append(fieldsOf(leftover));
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
