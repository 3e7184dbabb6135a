#pragma once
// The jobs of the local store, listed or not (every voice file in a type folder), and the
// headers and documents each one owns. A job owns the files derived from its name: its stem
// followed by the blank (derivedFilePattern), so job "…07" does not own the files of job
// "…07a". A file that two jobs own (the same job identity in two type folders) is left to both:
// it leaves with neither of them.

#include "core/jobs/job_file_folder.h"
#include "core/settings/settings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace pv {

// The job type of a type folder's name ("Type3" on disk, "type3" in the list), else 0.
int jobTypeOfFolder(const QString& folderName);

struct LocalJob {
    QString typeFolder; // the folder's name in lower case ("type3"), as the list's Type column
    int jobType = 0;
    QString name; // of the voice file
    QString path; // absolute
    QDateTime modified;
};

// The files a job owns alone, by name.
struct OwnFiles {
    QStringList headers;   // in Headers
    QStringList documents; // in Documents
    QStringList done;      // in Documents/Done
};

class LocalJobs {
public:
    // Reads every type folder of the data folder, and Headers, Documents and Documents/Done, once.
    LocalJobs(const QString& dataFolder, const Settings& settings);

    // Every job read, in type-folder order, also those forgotten since.
    const std::vector<LocalJob>& jobs() const { return m_jobs; }
    // The job of a type folder ("type3") and a voice-file name, or null.
    const LocalJob* find(const QString& typeFolder, const QString& name) const;
    // The headers and documents that this job owns and no other job does.
    OwnFiles ownFiles(const LocalJob& job) const;
    // Whether a file of Headers, Documents or Documents/Done belongs to a job by the wider rule
    // the lists, uploads and the attachments window use (JobFilePattern), or by the job's stem:
    // a file that belongs to no job is nobody's work in progress.
    bool belongsToAJob(const QString& fileName) const;
    // A job whose voice file has left the store: it owns nothing any more.
    void forget(const LocalJob& job);

private:
    void readTypeFolder(const QFileInfo& folder, int jobType);
    // The jobs that may own `fileName`: those of its identity (positions 3-16) and those whose
    // name is too short to carry one.
    std::vector<int> candidates(const QString& fileName) const;
    int ownerCount(const QString& fileName, const QString& prefix, const QString& tail) const;
    QStringList ownedAlone(const JobFileFolder& folder, const LocalJob& job, const QString& prefix,
                           const QString& tail) const;

    QString m_canonicalRoot;
    const Settings& m_settings;
    std::vector<LocalJob> m_jobs;
    std::vector<bool> m_present;
    QHash<QString, std::vector<int>> m_byIdentity;
    std::vector<int> m_shortNames;
    JobFileFolder m_headers;
    JobFileFolder m_documents;
    JobFileFolder m_done;
};

} // namespace pv
