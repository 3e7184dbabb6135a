#pragma once
// Server paths: the caller's paths are relative to the current server folder unless they start
// with "/"; the engines always send absolute paths, so a reconnect never changes their meaning.

#include <QString>

namespace pv {

QString resolveRemotePath(const QString& currentFolder, const QString& path);

} // namespace pv
