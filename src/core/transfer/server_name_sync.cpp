/*
 * Pairs local jobs with server jobs and reconciles them. Server rows are indexed by the job
 * identity of their captions; each local row checks only its candidates with SameJob and hands
 * each match to syncPair. That either changes the local status, leaves the pair alone, or renames
 * the server file when the names differ apart from the extension. A successful rename updates the
 * server row in place, and the status summary is rebuilt at the end when a callback is set.
 */
#include "core/transfer/server_name_sync.h"

#include "core/ftp/ftp_facade.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QHash>
#include <vector>

namespace pv {

namespace {

using RowsByIdentity = QHash<QString, std::vector<int>>;

RowsByIdentity indexByIdentity(const JobList& list) {
    RowsByIdentity index;
    index.reserve(list.count());
    for (int row = 0; row < list.count(); ++row)
        index[jobIdentity(list.caption(row))].push_back(row);
    return index;
}

QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The extension includes its dot, for example ".wav" from "x.wav"; a name with no dot gives an
    // empty string.
    return dot < 0 ? QString() : fileName.mid(dot);
}

QChar letterOf(const QString& name) {
    return name.isEmpty() ? QChar() : name.at(0);
}

// Renames the server file to the local name with the server's extension and, on success, gives
// the server row the new name, the local row's images, and the new name's status and
// transcriptionist.
void renameServerJob(ConnectionContext& context, int localRow, int serverRow) {
    JobList& serverList = context.serverList;
    const JobRow& local = context.localStore.localList.row(localRow);
    const QString serverName = serverList.caption(serverRow);
    // The server file keeps its own extension even when the local file's differs.
    const QString newName =
        nameWithoutExtension(local.texts.value(ColFileName)) + extensionOf(serverName);
    const QString folder = serverList.text(serverRow, ColType);

    context.ui.setConnectionLine(QStringLiteral("Renaming ") + serverName);
    const bool renamed =
        context.facade.FtpRename(folder + u'/' + serverName, folder + u'/' + newName);
    // The line ends on how the rename went, not on the rename still under way.
    context.ui.setConnectionLine(renamed ? QStringLiteral("Status:  Renamed ") + newName
                                         : QStringLiteral("Status:  Not renamed ") + serverName);
    if (renamed) {
        JobRow updated = serverList.row(serverRow);
        // Short rows are padded so that the column indices below are in range.
        while (updated.texts.size() < ServerColumnCount)
            updated.texts.append(QString());
        updated.texts[ColFileName] = newName;
        // The status comes from the new name's first two characters, and the transcriptionist from
        // the five characters mid takes at 17, so both follow the new name rather than the old
        // row.
        updated.texts[ColStatus] = StatusText(newName.left(2));
        updated.texts[ColTranscriptionist] =
            LookupUserName(mid(newName, 17, 5), context.permissions.list);
        updated.smallImage = local.smallImage;
        updated.stateImage = local.stateImage;
        serverList.setRow(serverRow, std::move(updated));
    }
    // Lets the interface repaint between renames, because the loop can run many of them in one
    // logon.
    context.ui.processEvents();
}

void syncPair(ConnectionContext& context, int localRow, int serverRow) {
    const QString localName = context.localStore.localList.caption(localRow);
    const QString serverName = context.serverList.caption(serverRow);
    const QChar localLetter = letterOf(localName);
    const QChar serverLetter = letterOf(serverName);

    // The order of checks decides the result. A local Q with server U becomes U. A local Q with
    // server R is left alone, so it is never renamed. Any other local job whose server copy shows
    // E becomes E and is not renamed. For example, a local Q with server E matches neither Q check
    // and becomes E.
    if (localLetter == u'Q' && serverLetter == u'U') {
        ChangeLocalStatus(context.localStore, u'U', localRow, false, QString());
        return;
    }
    if (localLetter == u'Q' && serverLetter == u'R')
        return;
    if (serverLetter == u'E') {
        ChangeLocalStatus(context.localStore, u'E', localRow, false, QString());
        return;
    }
    // Only a difference in the part before the extension triggers a rename.
    if (nameWithoutExtension(localName) != nameWithoutExtension(serverName))
        renameServerJob(context, localRow, serverRow);
}

} // namespace

void SyncServerNames(ConnectionContext& context) {
    const JobList& localList = context.localStore.localList;
    const QString& host = context.settings.Host;
    // Renames and status changes keep positions 3-16, so the index stays valid throughout.
    const RowsByIdentity serverRows = indexByIdentity(context.serverList);
    for (int localRow = 0; localRow < localList.count(); ++localRow) {
        const auto candidates = serverRows.find(jobIdentity(localList.caption(localRow)));
        if (candidates == serverRows.end())
            continue;
        // Every candidate that passes SameJob is synced, so one local row can drive several server
        // rows.
        for (const int serverRow : *candidates) {
            if (SameJob(localList.caption(localRow), context.serverList.caption(serverRow), host))
                syncPair(context, localRow, serverRow);
        }
    }
    // The callback is optional; without it the summary is not rebuilt.
    if (context.RebuildStatusSummary)
        context.RebuildStatusSummary();
}

} // namespace pv
