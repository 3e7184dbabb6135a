#include "core/ftp/remote_path.h"

#include <QStringList>

namespace pv {

QString resolveRemotePath(const QString& currentFolder, const QString& path) {
    const QString joined = path.startsWith(u'/') ? path : currentFolder + u'/' + path;
    QStringList parts;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.')
            continue;
        if (part == QStringLiteral("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return u'/' + parts.join(u'/');
}

} // namespace pv
