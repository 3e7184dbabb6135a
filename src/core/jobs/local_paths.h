#pragma once
// Guards for names and links met in the local store: only plain file names become paths, and
// nothing reached through a symbolic link may lie outside the data folder.

#include <QFileInfo>
#include <QString>

namespace pv {

// A single file name that can be turned back into the same path: not empty, not "." or "..",
// no folder separator, no control character, no wildcard, and encodable on this file system.
bool isPlainFileName(const QString& name);

// A relative path ("folder/name") whose every part is a plain file name.
bool isPlainRelativePath(const QString& path);

// Whether the entry stays inside the data folder: not a link, or a link whose target does.
// `canonicalDataFolder` is QFileInfo::canonicalFilePath() of the data folder.
bool staysInsideDataFolder(const QFileInfo& entry, const QString& canonicalDataFolder);

} // namespace pv
