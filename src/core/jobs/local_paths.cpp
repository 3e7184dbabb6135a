/*
 * Name and path checks for the local store: whether a name can stand as one plain file name, and
 * whether a linked entry resolves inside the data folder.
 */
#include "core/jobs/local_paths.h"

#include <QFile>
#include <QStringList>
#include <algorithm>

namespace pv {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u'?' || c == u'*' ||
            c == QChar::ReplacementCharacter)
            return false;
    // A round trip through the local file-name encoding rejects names it cannot represent.
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

bool isPlainRelativePath(const QString& path) {
    const QStringList parts = path.split(u'/');
    // Every part must pass, so an empty part (from "a//b" or a leading "/") or ".." anywhere
    // fails.
    return std::all_of(parts.begin(), parts.end(), isPlainFileName);
}

bool staysInsideDataFolder(const QFileInfo& entry, const QString& canonicalDataFolder) {
    if (!entry.isSymLink())
        return true;
    const QString target = entry.canonicalFilePath();
    // Entries that are not links pass unchecked; a broken link has an empty target and fails; the
    // added "/" keeps a sibling like "/data2" from passing as inside "/data".
    return !target.isEmpty() && !canonicalDataFolder.isEmpty() &&
           target.startsWith(canonicalDataFolder + u'/');
}

} // namespace pv
