#pragma once
// Further copies of a file beside it: the name with " (2)" to " (99)" before its extension, as
// the documents of a job are numbered when a name is taken.

#include <QString>

namespace pv {

inline constexpr int FirstCopyNumber = 2;
inline constexpr int LastCopyNumber = 99;

// stem + " (" + number + ")" + extension.
QString numberedName(const QString& stem, int number, const QString& extension);

} // namespace pv
