#include "core/jobs/job_file_folder.h"

#include "core/jobs/job_name.h"
#include "core/jobs/local_paths.h"

#include <QDir>
#include <QFile>
#include <dirent.h>
#include <memory>

namespace pv {

namespace {

constexpr int IdentityLength = 14;
constexpr int IdentityStart = 2; // 0-based
constexpr int IdentityEnd = IdentityStart + IdentityLength;

QString identityOf(const QString& name) {
    return jobIdentity(name).toCaseFolded();
}

bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

char asciiFolded(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text's bytes when it is all ASCII; empty otherwise.
QByteArray asciiBytes(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return {};
    return text.toLatin1();
}

// Whether a raw file name may carry the case-folded identity at positions 3-16. Decided on the
// bytes where the identity and the name's first 16 bytes are ASCII (a byte is then a character,
// and folding is ASCII's), so a large folder's names of other jobs are never decoded; otherwise
// the name is decoded and compared in full.
bool mayCarryIdentity(const char* name, const QByteArray& asciiIdentity) {
    if (asciiIdentity.size() != IdentityLength)
        return true;
    for (int i = 0; i < IdentityEnd; ++i) {
        if (name[i] == 0)
            return false; // all ASCII and too short to hold an identity
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return true;
    }
    for (int i = 0; i < IdentityLength; ++i)
        if (asciiFolded(name[IdentityStart + i]) != asciiIdentity[i])
            return false;
    return true;
}

// A link, or an entry whose type the file system does not give, is looked at through its path:
// like a listing of files, a folder (or a link to one) is left out, and a link must lead to a
// place inside the data folder.
bool isListedFile(unsigned char type, const QString& path, const QString& canonicalDataFolder) {
    if (type == DT_DIR)
        return false;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return true;
    const QFileInfo info(path);
    return !info.isDir() && staysInsideDataFolder(info, canonicalDataFolder);
}

} // namespace

QString documentsDoneFolder(const QString& dataFolder) {
    const QDir documents(QDir(dataFolder).filePath(QStringLiteral("Documents")));
    const QString done = QStringLiteral("Done");
    // The usual case without listing a large Documents folder.
    if (QFileInfo(documents.filePath(done)).isDir())
        return documents.filePath(done);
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
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(QFile::encodeName(folder)),
                                                      &::closedir);
    if (!listing)
        return result;
    const QByteArray asciiIdentity = identity ? asciiBytes(*identity) : QByteArray();
    while (const dirent* entry = ::readdir(listing.get())) {
        if (identity && !mayCarryIdentity(entry->d_name, asciiIdentity))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        const QString nameIdentity = identityOf(name);
        if ((identity && nameIdentity != *identity) ||
            !isListedFile(entry->d_type, folder + u'/' + name, canonicalDataFolder))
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
