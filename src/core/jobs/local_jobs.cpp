/*
 * Indexes the jobs of the local store. The constructor reads Headers, Documents and Documents/Done
 * once, then every voice file of each "typeN" folder in ascending type order. Each job is an index
 * into m_jobs, with m_present saying whether it still counts. Jobs are grouped by case-folded
 * identity (positions 3-16), or kept in m_shortNames when the name is too short to carry one.
 * ownFiles and belongsToAJob look only at a file's candidates, and forget clears a job's flag so
 * it owns nothing from then on.
 */
#include "core/jobs/local_jobs.h"

#include "core/jobs/extension_rules.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <map>

namespace pv {

namespace {

constexpr int IdentityEnd = 16;          // positions 3-16 carry the job identity
constexpr int LongestVoiceExtension = 3; // the local scan lists "*.???"
constexpr int ShortestName = 2;
const QString AnyTwo = QStringLiteral("??");
// A header name is "_", one character, the job's derived pattern, anything, then ".hdr".
const QString HeaderPrefix = QStringLiteral("_?");
const QString HeaderTail = QStringLiteral(".hdr");

QString identityOf(const QString& name) {
    // Case-folded so that files whose names differ only in case land in the same group.
    return jobIdentity(name).toCaseFolded();
}

// The job's stem without the blank that ends it: what the wider rule adds to JobFilePattern.
QString stemWithoutBlank(const QString& name, const QString& host) {
    // Dropping the final blank lets files whose stem goes on past the job's, such as job "…07"'s
    // "…07a" files, count as belonging.
    QString key = derivedFilePattern(name, host);
    if (key.endsWith(u' '))
        key.chop(1);
    return key;
}

} // namespace

int jobTypeOfFolder(const QString& folderName) {
    // Case-insensitive and without a leading zero: "Type3" and "TYPE12" match, "type0" and
    // "type03" give 0.
    static const QRegularExpression typeFolder(QStringLiteral("^type([1-9][0-9]*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = typeFolder.match(folderName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

LocalJobs::LocalJobs(const QString& dataFolder, const Settings& settings)
    : m_canonicalRoot(QFileInfo(dataFolder).canonicalFilePath()), m_settings(settings),
      m_headers(JobFileFolder::read(QDir(dataFolder).filePath(QStringLiteral("Headers")),
                                    m_canonicalRoot)),
      m_documents(JobFileFolder::read(QDir(dataFolder).filePath(QStringLiteral("Documents")),
                                      m_canonicalRoot)),
      m_done(JobFileFolder::read(documentsDoneFolder(dataFolder), m_canonicalRoot)) {
    // std::map orders by job type, so type2 is read before type10 whatever order the directory
    // lists them in.
    std::map<int, QFileInfo> typeFolders;
    for (const QFileInfo& folder :
         QDir(dataFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const int jobType = jobTypeOfFolder(folder.fileName()))
            typeFolders.emplace(jobType, folder);
    for (const auto& [jobType, folder] : typeFolders)
        readTypeFolder(folder, jobType);
}

// The voice files the local scan would list, whatever their age.
void LocalJobs::readTypeFolder(const QFileInfo& folder, int jobType) {
    // A type folder that is a link leading outside the data folder is skipped whole.
    if (!staysInsideDataFolder(folder, m_canonicalRoot))
        return;
    QDirIterator it(folder.filePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo file = it.fileInfo();
        const QString name = file.fileName();
        // Skips names that are not plain, links leading outside, names of two characters or fewer,
        // extensions longer than three, and non-voice files.
        if (!isPlainFileName(name) || !staysInsideDataFolder(file, m_canonicalRoot) ||
            name.size() <= ShortestName || file.suffix().size() > LongestVoiceExtension ||
            !isVoiceFile(name, m_settings))
            continue;
        // Taken before push_back, so it is the new job's position in both m_jobs and m_present.
        const int index = int(m_jobs.size());
        m_jobs.push_back(LocalJob{folder.fileName().toLower(), jobType, name,
                                  file.absoluteFilePath(), file.lastModified()});
        m_present.push_back(true);
        // Fewer than 16 characters before the extension leaves positions 3-16 incomplete, so such
        // a job is a candidate for every file.
        if (nameWithoutExtension(name).size() < IdentityEnd)
            m_shortNames.push_back(index);
        else
            m_byIdentity[identityOf(name)].push_back(index);
    }
}

const LocalJob* LocalJobs::find(const QString& typeFolder, const QString& name) const {
    for (const int index : candidates(name)) {
        const LocalJob& job = m_jobs[index];
        // The name must match exactly, including case; the type folder is lowered to match the
        // stored form.
        if (m_present[index] && job.name == name && job.typeFolder == typeFolder.toLower())
            return &job;
    }
    return nullptr;
}

std::vector<int> LocalJobs::candidates(const QString& fileName) const {
    // value() gives an empty vector for an unknown identity, which leaves only the short-name
    // jobs.
    std::vector<int> found = m_byIdentity.value(identityOf(fileName));
    found.insert(found.end(), m_shortNames.begin(), m_shortNames.end());
    return found;
}

int LocalJobs::ownerCount(const QString& fileName, const QString& prefix,
                          const QString& tail) const {
    int owners = 0;
    for (const int index : candidates(fileName))
        if (m_present[index] &&
            matchesFileMask(fileName, prefix +
                                          derivedFilePattern(m_jobs[index].name, m_settings.Host) +
                                          u'*' + tail))
            ++owners;
    return owners;
}

QStringList LocalJobs::ownedAlone(const JobFileFolder& folder, const LocalJob& job,
                                  const QString& prefix, const QString& tail) const {
    QStringList owned;
    for (const QString& name :
         folder.jobFiles(prefix, derivedFilePattern(job.name, m_settings.Host), tail))
        // A voice file is never a job's document, whatever its name.
        if ((!tail.isEmpty() || !isVoiceFile(name, m_settings)) &&
            ownerCount(name, prefix, tail) == 1)
            owned << name;
    return owned;
}

OwnFiles LocalJobs::ownFiles(const LocalJob& job) const {
    return OwnFiles{ownedAlone(m_headers, job, HeaderPrefix, HeaderTail),
                    ownedAlone(m_documents, job, AnyTwo, QString()),
                    ownedAlone(m_done, job, AnyTwo, QString())};
}

bool LocalJobs::belongsToAJob(const QString& fileName) const {
    const QString& host = m_settings.Host;
    for (const int index : candidates(fileName)) {
        const QString& name = m_jobs[index].name;
        if (m_present[index] &&
            (matchesFileMask(fileName, AnyTwo + JobFilePattern(name, host) + u'*') ||
             matchesFileMask(fileName, AnyTwo + stemWithoutBlank(name, host) + u'*')))
            return true;
    }
    return false;
}

void LocalJobs::forget(const LocalJob& job) {
    // Pointer arithmetic gives the index, so `job` must be a reference into m_jobs, such as one
    // from find or jobs().
    m_present[std::size_t(&job - m_jobs.data())] = false;
}

} // namespace pv
