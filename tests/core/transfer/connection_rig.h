#pragma once
// The connect command's world for one test: a temporary data folder with its local folders, a
// scripted screen, the lists and permissions, and a real FTP facade whose logon runs
// ConnectJobFolders. A listing puts one server row per file (name, status, job, type folder).

#include "core/ftp/ftp_facade.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/settings/data_folder.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/job_folder_connection.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pv::test {

// A job name: status letter, STAT marker, job number, part, dictator, transcriptionist,
// location, extension.
inline QString jobName(const QString& firstTwo, int number, const QString& transcriptionist,
                       const QString& extension = QStringLiteral(".wav")) {
    return firstTwo + QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0')) +
           QStringLiteral("1DOC01") + transcriptionist + QStringLiteral("01") + extension;
}

// A 45-character permission record.
inline QString permissionRecord(const QString& code, const QString& name, const QString& firstType,
                                const QString& role,
                                const QString& otherTypes = QStringLiteral("00000000")) {
    return code + name.leftJustified(25, u' ') + firstType + QStringLiteral("00") + role +
           otherTypes + u'N';
}

// A key of section Startup of an INI file, "<none>" when it is missing.
inline QString startupValue(const QString& path, const QString& key) {
    return IniFile(path).value(QStringLiteral("Startup"), key).value_or(QStringLiteral("<none>"));
}

inline bool touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("voice") == 5;
}

struct ConnectionRig {
    QTemporaryDir data;
    ScriptedUi ui;
    Settings settings;
    CancelFlags cancelFlags;
    Permissions permissions;
    ServerAttachmentList serverAttachments;
    JobList serverList{serverColumnCaptions()};
    JobList localList{localColumnCaptions()};
    QStringList log;
    LocalStore localStore{data.path(), settings, permissions.list, localList, ui, 9, logger()};
    FtpFacade facade{settings, ui, serverList, handlers()};
    ConnectionContext context{data.path(), settings,          ui,         facade,     cancelFlags,
                              permissions, serverAttachments, serverList, localStore, logger()};

    ConnectionRig() {
        createLocalFolders(data.path());
        settings.ResponseTimeout = 5;
    }

    std::function<void(const QString&)> logger() {
        return [this](const QString& line) { log << line; };
    }

    FtpFacadeHandlers handlers() {
        FtpFacadeHandlers h;
        h.writeLog = logger();
        h.connectJobFolders = [this] { return ConnectJobFolders(context); };
        h.dirList = [this](const QString& folder, const FtpListEntry& entry) {
            if (!entry.isDirectory) {
                serverList.appendRow(JobRow{
                    {entry.name, StatusText(entry.name.left(2)), mid(entry.name, 3, 8), folder}});
            }
            return true;
        };
        return h;
    }

    QString dataPath(const QString& relative) const { return data.filePath(relative); }

    // The folders listed, in order, as the busy window showed them.
    QStringList listedFolders() const {
        QStringList folders;
        const QString prefix = QStringLiteral("Loading folder ");
        for (const QString& line : ui.busyLines) {
            if (line.startsWith(prefix))
                folders << line.mid(prefix.size());
        }
        return folders;
    }
};

} // namespace pv::test
