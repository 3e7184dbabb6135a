#pragma once
// Removing finished jobs from the local store, one row at a time, for Purge Files and Delete
// Selected Files. A job takes only the files it owns alone (LocalJobs), and leaves only when none
// of its documents would be lost: a document open in LibreOffice, or one the FTP server does not
// hold (nor its "_" twin), keeps the whole job, and the user is told at the end which document
// kept it and why. To remove a file is RemoveOrArchiveFile, so all of this holds with
// `DoArchive` on and off.

#include "core/jobs/local_jobs.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace pv {

struct LocalStore;

// What the server holds now: the names in one of its type folders ("type3"), or nothing when
// it could not list them. The layers above give a fresh listing; it is asked once per folder
// and command, and only for jobs that have documents.
using ServerFolderNames = std::function<std::optional<QStringList>(const QString& typeFolder)>;

class JobRemoval {
public:
    // `logPrefix` begins the log line of each removed file ("Purged:  ", "Deleted: ").
    JobRemoval(LocalStore& store, ServerFolderNames serverNames, QString logPrefix);

    // The job of a row of the local list, or null when its voice file is not in the store.
    const LocalJob* jobOf(int row) const;
    // Removes a row's job: the voice file first and, only when it has left, the job's headers,
    // its documents and the row. Gives whether the row went.
    bool remove(int row);
    // Tells the user which documents kept their jobs, if any did.
    void reportKeptJobs(const QString& title);

private:
    // Why the job's documents must stay, one text per document; empty when it may go.
    QStringList whyKept(const LocalJob& job, const QStringList& documents);
    const std::optional<QSet<QString>>& serverFolder(const QString& typeFolder);
    void writeLog(const QString& prefix, const QString& relativePath);

    LocalStore& m_store;
    LocalJobs m_jobs;
    ServerFolderNames m_serverNames;
    QHash<QString, std::optional<QSet<QString>>> m_serverFolders;
    QString m_logPrefix;
    QStringList m_kept;
};

} // namespace pv
