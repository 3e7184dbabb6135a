#include "core/jobs/local_paths.h"

#include <QFile>

namespace pv {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u'?' || c == u'*' ||
            c == QChar::ReplacementCharacter)
            return false;
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

bool staysInsideDataFolder(const QFileInfo& entry, const QString& canonicalDataFolder) {
    if (!entry.isSymLink())
        return true;
    const QString target = entry.canonicalFilePath();
    return !target.isEmpty() && !canonicalDataFolder.isEmpty() &&
           target.startsWith(canonicalDataFolder + u'/');
}

} // namespace pv
