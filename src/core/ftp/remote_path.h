#pragma once
// Server paths: the caller's paths are relative to the current server folder unless they start
// with "/"; the engines always send absolute paths, so a reconnect never changes their meaning.

#include <QString>

namespace pv {

QString resolveRemotePath(const QString& currentFolder, const QString& path);

// The parts of a "folder/name" path (the folder empty for a bare name), and another name in the
// same folder.
QString remoteFolderPart(const QString& remotePath);
QString remoteNamePart(const QString& remotePath);
QString remoteSibling(const QString& remotePath, const QString& name);

} // namespace pv
