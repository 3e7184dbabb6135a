#include "core/transfer/complete_put.h"

#include "core/ftp/ftp_facade.h"
#include "core/ftp/remote_path.h"
#include "core/transfer/leftover_puts.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace pv {

namespace {

const QString TemporaryPrefix = QStringLiteral(".pv-put-");
const QString TemporaryExtension = QStringLiteral(".tmp");

// The old copy steps aside rather than being deleted, so a server that refuses every rename
// keeps it; it is deleted only once the new copy holds the name, and put back when the new copy
// cannot take it.
bool renameOverExisting(FtpFacade& facade, const QString& dataFolder, const QString& temporary,
                        const QString& remotePath) {
    const LeftoverPut aside{remoteSibling(remotePath, temporaryPutName()), remotePath};
    if (!noteLeftoverPut(dataFolder, aside))
        return false;
    const bool replaced =
        facade.FtpRename(remotePath, aside.path) && facade.FtpRename(temporary, remotePath);
    if (replaced) {
        forgetLeftoverPut(dataFolder, temporary);
        if (facade.FtpDelete(aside.path)) {
            forgetLeftoverPut(dataFolder, aside.path);
            return true;
        }
    }
    settleLeftoverPut(facade, dataFolder, aside);
    return replaced;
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
    const LeftoverPut temporary{remoteSibling(remotePath, temporaryPutName()), {}};
    noteLeftoverPut(dataFolder, temporary);
    if (facade.FtpPutFile(localFile, temporary.path) &&
        (facade.FtpRename(temporary.path, remotePath) ||
         renameOverExisting(facade, dataFolder, temporary.path, remotePath))) {
        forgetLeftoverPut(dataFolder, temporary.path);
        return true;
    }
    settleLeftoverPut(facade, dataFolder, temporary);
    return false;
}

} // namespace pv
