#include "core/jobs/job_file_folder.h"

#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"

#include <QDir>
#include <QDirIterator>

namespace pv {

namespace {

constexpr int IdentityLength = 14;

QString identityOf(const QString& name) {
    return jobIdentity(name).toCaseFolded();
}

bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

QString documentsDoneFolder(const QString& dataFolder) {
    const QDir documents(QDir(dataFolder).filePath(QStringLiteral("Documents")));
    const QString done = QStringLiteral("Done");
    const QStringList found =
        documents.entryList({done}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    return documents.filePath(found.contains(done) || found.isEmpty() ? done : found.first());
}

bool matchesFileMask(const QString& name, const QString& mask) {
    QString pattern = mask;
    if (pattern.endsWith(QLatin1String("*.*")))
        pattern.chop(2);
    // Greedy match that backtracks to the last "*" on a mismatch.
    qsizetype n = 0, m = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < pattern.size() && pattern[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < pattern.size() && (pattern[m] == u'?' || sameLetter(pattern[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < pattern.size() && pattern[m] == u'*')
        ++m;
    return m == pattern.size();
}

JobFileFolder JobFileFolder::read(const QString& folder, const QString& canonicalDataFolder) {
    return read(folder, canonicalDataFolder, std::nullopt);
}

JobFileFolder JobFileFolder::readJob(const QString& folder, const QString& canonicalDataFolder,
                                     const QString& jobName) {
    return read(folder, canonicalDataFolder, identityOf(jobName));
}

JobFileFolder JobFileFolder::read(const QString& folder, const QString& canonicalDataFolder,
                                  const std::optional<QString>& identity) {
    JobFileFolder result;
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !staysInsideDataFolder(folderInfo, canonicalDataFolder))
        return result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        const QString nameIdentity = identityOf(name);
        if ((identity && nameIdentity != *identity) ||
            !staysInsideDataFolder(it.fileInfo(), canonicalDataFolder))
            continue;
        if (!isPlainFileName(name)) {
            result.m_unsafeNames.append(name);
            continue;
        }
        result.m_byIdentity[nameIdentity].push_back(int(result.m_names.size()));
        result.m_names.append(name);
    }
    return result;
}

QStringList JobFileFolder::jobFiles(const QString& prefix, const QString& key,
                                    const QString& tail) const {
    const QString mask = prefix + key + u'*' + tail;
    QStringList found;
    auto consider = [&](const QString& name) {
        if (!name.startsWith(u'~') && matchesFileMask(name, mask))
            found.append(name);
    };
    const QString identity = key.left(IdentityLength);
    // A full identity without wildcards narrows the walk to the names that carry it.
    if (identity.size() == IdentityLength && !identity.contains(u'?') && !identity.contains(u'*')) {
        for (int index : m_byIdentity.value(identity.toCaseFolded()))
            consider(m_names[index]);
    } else {
        for (const QString& name : m_names)
            consider(name);
    }
    return found;
}

QStringList JobFileFolder::unsafeJobFiles(const QString& prefix, const QString& key,
                                          const QString& tail) const {
    const QString mask = prefix + key + u'*' + tail;
    QStringList found;
    for (const QString& name : m_unsafeNames)
        if (!name.startsWith(u'~') && matchesFileMask(name, mask))
            found.append(name);
    return found;
}

} // namespace pv
