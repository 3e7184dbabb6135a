/*
 * Turns caller paths into absolute server paths and splits "folder/name" paths into their parts;
 * every function is string work alone and asks no server.
 */
#include "core/ftp/remote_path.h"

#include <QStringList>

namespace pv {

QString resolveRemotePath(const QString& currentFolder, const QString& path) {
    const QString joined = path.startsWith(u'/') ? path : currentFolder + u'/' + path;
    QStringList parts;
    // Empty parts and "." vanish, and ".." drops one part but never climbs above the root: folder
    // "/a" with "b/../../../c" gives "/c", and a path that cancels out entirely gives "/".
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

QString remoteFolderPart(const QString& remotePath) {
    const qsizetype slash = remotePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : remotePath.left(slash);
}

QString remoteNamePart(const QString& remotePath) {
    return remotePath.mid(remotePath.lastIndexOf(u'/') + 1);
}

QString remoteSibling(const QString& remotePath, const QString& name) {
    const QString folder = remoteFolderPart(remotePath);
    return folder.isEmpty() ? name : folder + u'/' + name;
}

} // namespace pv
