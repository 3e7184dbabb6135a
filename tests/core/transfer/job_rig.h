#pragma once
// A connection rig logged on to a test server with the lists as a connect leaves them: every
// voice file of the server's type folders a row of the server list, every other file a record
// of the server attachment list, the local list read from the data folder and sorted by name.

#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/jobs/job_list_commands.h"
#include "support/ftp_server_fixture.h"

#include <functional>
#include <memory>

namespace pv::test {

inline QStringList filesWithHidden(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

inline void listServerFolders(ConnectionRig& rig, const QString& serverRoot) {
    rig.serverList.clear();
    rig.serverAttachments.clear();
    for (const QString& folder : QDir(serverRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& name : filesWithHidden(serverRoot + u'/' + folder)) {
            if (isServerVoiceFile(name, rig.settings))
                rig.serverList.appendRow(
                    JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), folder}});
            else
                rig.serverAttachments.append(AttachListItem{name, folder.mid(4).toInt()});
        }
    }
}

// The user `transId` ("Tom Typist") of job type 3 logged on to `server` (the project's test
// server or a real one: FtpServerFixture, FtpDaemonFixture); `prepare` runs before the logon, to
// put the local files in place. False when the logon fails.
template <typename Server>
bool logOnJobRig(ConnectionRig& rig, const Server& server, const QString& transId,
                 const std::function<void(ConnectionRig&)>& prepare = nullptr) {
    server.applyTo(rig.settings);
    rig.settings.UserType = QStringLiteral("3");
    rig.settings.TransID = transId;
    if (prepare)
        prepare(rig);
    if (!rig.facade.FtpLogon())
        return false;
    rig.permissions.list = {permissionRecord(transId, "Tom Typist", "03", "00")};
    rig.context.connectedFolders = QStringLiteral(" 03");
    listServerFolders(rig, server.root());
    LoadLocalFiles(rig.localStore, QString());
    SortList(rig.localList, true, ColFileName);
    rig.log.clear();
    rig.ui.messages.clear();
    return true;
}

// Stops `server` from the rig's event pump once a few blocks of the file going up under
// `fileName` have moved: a server that goes away in the middle of an upload.
template <typename Server>
void stopServerMidUpload(ConnectionRig& rig, Server& server, const QString& fileName) {
    auto bytesAtStart = std::make_shared<qsizetype>(-1);
    rig.ui.onProcessEvents = [&rig, &server, fileName, bytesAtStart] {
        if (server.port() == 0 || rig.ui.progressFileNames.isEmpty() ||
            rig.ui.progressFileNames.last() != QStringLiteral("FileName:  ") + fileName)
            return;
        if (*bytesAtStart < 0)
            *bytesAtStart = rig.ui.progressBytes.size();
        else if (rig.ui.progressBytes.size() > *bytesAtStart + 2)
            server.stop();
    };
}

// Runs `act` once, when a few blocks of a download's voice file have arrived: the progress
// window's Cancel, or a server that goes away, in the middle of the voice file.
inline void duringVoiceFile(ConnectionRig& rig, std::function<void()> act) {
    auto bytesAtStart = std::make_shared<qsizetype>(-1);
    auto done = std::make_shared<bool>(false);
    rig.ui.onProcessEvents = [&rig, act = std::move(act), bytesAtStart, done] {
        if (*done || rig.ui.progressFileNumbers.isEmpty() ||
            !rig.ui.progressFileNumbers.last().endsWith(QStringLiteral("(Voice)")))
            return;
        if (*bytesAtStart < 0) {
            *bytesAtStart = rig.ui.progressBytes.size();
        } else if (rig.ui.progressBytes.size() > *bytesAtStart + 1) {
            *done = true;
            act();
        }
    };
}

// The same on a rig of its own; null when the logon fails.
template <typename Server>
std::unique_ptr<ConnectionRig>
loggedOnJobRig(const Server& server, const QString& transId,
               const std::function<void(ConnectionRig&)>& prepare = nullptr) {
    auto rig = std::make_unique<ConnectionRig>();
    return logOnJobRig(*rig, server, transId, prepare) ? std::move(rig) : nullptr;
}

} // namespace pv::test
