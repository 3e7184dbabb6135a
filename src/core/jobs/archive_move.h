#pragma once
// Moving a file into the archive: a file already there is never replaced, and the original is
// never lost, even when the archive lies on another file system or that file system is full.

#include <QString>

namespace pv {

// Moves `source` to `target` and keeps its last-write time; fails when `target` exists. On
// failure the source stays where it was and nothing is left at the target.
bool moveWithoutReplacing(const QString& source, const QString& target);

} // namespace pv
