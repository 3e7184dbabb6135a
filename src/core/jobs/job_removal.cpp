/*
 * Removes jobs from the local store one list row at a time, and only when none of their documents
 * would be lost. remove() finds the row's job through LocalJobs and asks whyKept for a reason per
 * blocking document. With no reason it removes the voice file, then the headers and documents the
 * job owns alone, then the row. Server listings come through the ServerFolderNames callback on
 * first need and are cached per type folder for this object's life. Reasons from kept jobs pile up
 * in m_kept until reportKeptJobs shows them.
 */
#include "core/jobs/job_removal.h"

#include "core/jobs/archive_folder.h"
#include "core/jobs/local_store.h"
#include "core/jobs/office_lock.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QDir>

namespace pv {

namespace {

// Logged for a header or document that stays behind after the voice file has already gone.
const QString LeftOverPrefix = QStringLiteral("*** Error:  Could not remove ");
const QString KeptPrefix = QStringLiteral("Kept:    ");
const QString KeptIntro =
    QStringLiteral("These jobs were kept, so that none of their documents is lost:");
// Cap on the reasons listed in the message; with 14 kept reasons the user sees 10, then "... and 4
// more".
constexpr qsizetype MostReasonsShown = 10;

// The states a document can reach on the server after it went up: the service reviews a
// pending document (P) into an ordinary one (U) and signs it (S). A server copy in a later state
// holds the document's work; one in an earlier state does not hold the edits made since.
QString statesOnServer(QChar state) {
    // Example: for a document beginning with "P", the names tried begin with "P", "U" and "S" in
    // turn; any other first letter is tried only as itself.
    if (state == u'P')
        return QStringLiteral("PUS");
    if (state == u'U')
        return QStringLiteral("US");
    return QString(state);
}

// Whether the server holds the document: under its name or its encrypted "_" twin.
bool hasServerCopy(const QSet<QString>& serverNames, const QString& document) {
    for (const QChar state : statesOnServer(document.at(0))) {
        const QString name = state + document.mid(1);
        // The "_" twin is the same name with an underscore appended.
        if (serverNames.contains(name) || serverNames.contains(name + u'_'))
            return true;
    }
    return false;
}

} // namespace

JobRemoval::JobRemoval(LocalStore& store, ServerFolderNames serverNames, QString logPrefix)
    : m_store(store), m_jobs(store.dataFolder, store.settings),
      m_serverNames(std::move(serverNames)), m_logPrefix(std::move(logPrefix)) {}

const LocalJob* JobRemoval::jobOf(int row) const {
    // Looks the job up by the row's Type column and caption; null when that voice file was never
    // read or has been forgotten.
    return m_jobs.find(m_store.localList.text(row, ColType), m_store.localList.caption(row));
}

void JobRemoval::writeLog(const QString& prefix, const QString& relativePath) {
    // With no log callback set, log lines are dropped.
    if (m_store.log)
        m_store.log(prefix + QDir::toNativeSeparators(relativePath));
}

const std::optional<QSet<QString>>& JobRemoval::serverFolder(const QString& typeFolder) {
    // A failed listing is cached too, so an unlisted folder is asked only once and every later
    // document in it gets the "could not be checked" reason.
    auto it = m_serverFolders.find(typeFolder);
    if (it == m_serverFolders.end()) {
        std::optional<QSet<QString>> names;
        if (const std::optional<QStringList> listed = m_serverNames(typeFolder))
            names = QSet<QString>(listed->begin(), listed->end());
        it = m_serverFolders.insert(typeFolder, names);
    }
    return *it;
}

QStringList JobRemoval::whyKept(const LocalJob& job, const QStringList& documents) {
    const QDir folder(QDir(m_store.dataFolder).filePath(QStringLiteral("Documents")));
    QStringList reasons;
    for (const QString& document : documents) {
        // A document open in the office suite is reported as in use without asking the server, so
        // a job whose documents are all open never triggers a listing.
        if (isOpenInOffice(folder.filePath(document))) {
            reasons << documentInUseText(document);
            continue;
        }
        // The listing is requested only here, so a job without documents never causes one.
        const std::optional<QSet<QString>>& serverNames = serverFolder(job.typeFolder);
        if (!serverNames)
            reasons << QStringLiteral("\"%1\" could not be checked: the FTP server did not list "
                                      "folder %2.")
                           .arg(document, job.typeFolder);
        else if (!hasServerCopy(*serverNames, document))
            reasons << QStringLiteral("\"%1\" is not on the FTP server.  Upload its job again "
                                      "first.")
                           .arg(document);
    }
    return reasons;
}

bool JobRemoval::remove(int row) {
    const LocalJob* job = jobOf(row);
    if (!job)
        return false;
    // Owned files are computed before forget(): ownerCount still counts this job, so files it
    // shares with another present job are left out.
    const OwnFiles files = m_jobs.ownFiles(*job);
    const QString voice = job->typeFolder + u'/' + job->name;
    const QStringList reasons = whyKept(*job, files.documents);
    // Any reason keeps the whole job: nothing is removed, and each reason is logged and stored for
    // reportKeptJobs.
    if (!reasons.isEmpty()) {
        for (const QString& reason : reasons)
            writeLog(KeptPrefix, voice + QStringLiteral(": ") + reason);
        m_kept << reasons;
        return false;
    }
    // The voice file goes first; when it cannot, its reason is logged and the headers, documents
    // and row are all left as they are.
    if (QString why; !RemoveOrArchiveFile(m_store.dataFolder, m_store.settings, voice, &why)) {
        writeLog(KeptPrefix, voice + QStringLiteral(": ") + why);
        return false;
    }
    writeLog(m_logPrefix, voice);
    // Once forgotten, this job no longer counts in later ownerCount calls, so a file it shared
    // with another job becomes that job's alone for the rest of the command.
    m_jobs.forget(*job);
    // A header that cannot go is logged, and the others are still tried.
    for (const QString& header : files.headers) {
        const QString path = QStringLiteral("Headers/") + header;
        if (!RemoveOrArchiveFile(m_store.dataFolder, m_store.settings, path))
            writeLog(LeftOverPrefix, path);
    }
    // The documents that remain stay together once one of them cannot be removed.
    for (const QString& document : files.documents) {
        const QString path = QStringLiteral("Documents/") + document;
        // The documents after the first failure stay in place and are not logged; the row still
        // goes, since its voice file has left.
        if (!RemoveOrArchiveFile(m_store.dataFolder, m_store.settings, path)) {
            writeLog(LeftOverPrefix, path);
            break;
        }
        writeLog(m_logPrefix, path);
    }
    // The row leaves whenever the voice file did, whatever happened to headers and documents.
    m_store.localList.removeRow(row);
    return true;
}

void JobRemoval::reportKeptJobs(const QString& title) {
    if (m_kept.isEmpty())
        return;
    // The first MostReasonsShown reasons in the order they were gathered; all of them are already
    // in the log.
    QStringList shown = m_kept.mid(0, MostReasonsShown);
    if (m_kept.size() > MostReasonsShown)
        shown << QStringLiteral("... and %1 more; the log names them all.")
                     .arg(m_kept.size() - MostReasonsShown);
    m_store.ui.showMessage(title, KeptIntro + QStringLiteral("\n\n") + shown.join(u'\n'),
                           MessageIcon::Warning);
}

} // namespace pv
