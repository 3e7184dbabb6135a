/*
 * Builds a copy name: ("notes", 2, ".txt") gives "notes (2).txt".
 */
#include "core/jobs/numbered_name.h"

namespace pv {

QString numberedName(const QString& stem, int number, const QString& extension) {
    return stem + QStringLiteral(" (%1)").arg(number) + extension;
}

} // namespace pv
