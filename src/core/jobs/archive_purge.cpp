#include "core/jobs/archive_purge.h"

#include "core/jobs/archive_folder.h"
#include "core/jobs/local_store.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

const QString PurgeTitle = QStringLiteral("Purge Files");
const QString DeleteTitle = QStringLiteral("Delete Files");
const QString NotConnectedText =
    QStringLiteral("You must be connected to the FTP site in order to delete files so that all "
                   "files will be synchronized.");
const QString NotFinishedTitle = QStringLiteral("Attach File");
const QString NotFinishedText =
    QStringLiteral("The selected items include files which have not been completed or uploaded. "
                   " Please complete or upload these files before deleting.");
const QString PurgedPrefix = QStringLiteral("Purged:  ");
const QString DeletedPrefix = QStringLiteral("Deleted: ");
const QString LeftOverPrefix = QStringLiteral("*** Error:  Could not remove ");
const QString PurgeStatuses = QStringLiteral("UCET");
const QString DeleteStatuses = QStringLiteral("UCEQR");

void writeLog(LocalStore& store, const QString& prefix, const QString& relativePath) {
    if (store.log)
        store.log(prefix + QDir::toNativeSeparators(relativePath));
}

bool hasStatus(const QString& name, const QString& statuses) {
    return !name.isEmpty() && statuses.contains(name.at(0));
}

// Both commands refuse while a transfer runs or the connection is down, so that local and
// server state stay in step; then they ask.
bool startsConfirmed(LocalStore& store, bool connected, const QString& title,
                     const QString& question, MessageIcon icon) {
    if (store.ui.isProgressVisible()) {
        store.ui.raiseProgress();
        return false;
    }
    if (!connected) {
        store.ui.showMessage(title, NotConnectedText, MessageIcon::Information);
        return false;
    }
    return store.ui.showMessage(title, question, icon, Yes | No, No) == Yes;
}

QString removalVerb(const Settings& settings) {
    return settings.DoArchive ? QStringLiteral("archive") : QStringLiteral("permanently delete");
}

// The voice file of a row, relative to the data folder: its type folder and its name.
QString voicePath(const JobList& list, int row) {
    return list.text(row, ColType) + u'/' + list.text(row, ColFileName);
}

// The header and documents of a job whose voice file has left. A document that stays would be
// found again at once, so the first one that cannot be removed ends the job's removal.
void removeJobFiles(LocalStore& store, const QString& jobName, const QString& logPrefix) {
    const QString header =
        FindJobFile(store.dataFolder, store.settings, jobName, QStringLiteral(".hdr"));
    if (!header.isEmpty() && !RemoveOrArchiveFile(store.dataFolder, store.settings, header))
        writeLog(store, LeftOverPrefix, header);
    for (;;) {
        const QString document = FirstJobAttachment(store.dataFolder, store.settings, jobName);
        if (document.isEmpty())
            return;
        const QString path = QStringLiteral("Documents/") + document;
        if (!RemoveOrArchiveFile(store.dataFolder, store.settings, path)) {
            writeLog(store, LeftOverPrefix, path);
            return;
        }
        writeLog(store, logPrefix, path);
    }
}

// Removes a row's job: the voice file first, and only when it has left, the header, the
// documents and the row. Gives whether the row went.
bool removeJob(LocalStore& store, int row, const QString& logPrefix) {
    const QString jobName = store.localList.text(row, ColFileName);
    const QString voice = voicePath(store.localList, row);
    if (!RemoveOrArchiveFile(store.dataFolder, store.settings, voice))
        return false;
    writeLog(store, logPrefix, voice);
    removeJobFiles(store, jobName, logPrefix);
    store.localList.removeRow(row);
    return true;
}

} // namespace

void mnuPurgeFilesClick(LocalStore& store, bool connected) {
    const QString question =
        QStringLiteral("Do you wish to %1 all local files marked as 'Uploaded' or 'Completed' "
                       "that are older than %2 days?")
            .arg(removalVerb(store.settings))
            .arg(store.settings.PurgeDays);
    if (!startsConfirmed(store, connected, PurgeTitle, question, MessageIcon::Question))
        return;
    PurgeLocalJobs(store);
    LoadLocalFiles(store, QString());
}

void pmnuDeleteFiles1Click(LocalStore& store, bool connected) {
    const QString question = QStringLiteral("Do you wish to %1 selected local files marked as "
                                            "'Completed' or 'Uploaded'?")
                                 .arg(removalVerb(store.settings));
    if (!startsConfirmed(store, connected, DeleteTitle, question, MessageIcon::Warning))
        return;
    DeleteLocalJobs(store);
}

void PurgeLocalJobs(LocalStore& store) {
    const QDateTime newestPurged = QDateTime::currentDateTime().addDays(-store.settings.PurgeDays);
    JobList& list = store.localList;
    for (int row = 0; row < list.count();) {
        const QFileInfo voice(localStorePath(store.dataFolder, voicePath(list, row)));
        const bool due = hasStatus(list.text(row, ColFileName), PurgeStatuses) &&
                         !voice.filePath().isEmpty() && voice.isFile() &&
                         voice.lastModified() <= newestPurged;
        if (!due || !removeJob(store, row, PurgedPrefix))
            ++row;
    }
}

void DeleteLocalJobs(LocalStore& store) {
    JobList& list = store.localList;
    for (int row = 0; row < list.count();) {
        if (!list.isSelected(row)) {
            ++row;
            continue;
        }
        if (!hasStatus(list.text(row, ColFileName), DeleteStatuses)) {
            store.ui.showMessage(NotFinishedTitle, NotFinishedText, MessageIcon::Information);
            return;
        }
        if (!removeJob(store, row, DeletedPrefix))
            ++row;
    }
}

} // namespace pv
