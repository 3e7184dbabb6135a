/*
 * Both labels are 12 characters long, so under the same indent the dates of the Beginning and
 * Ending lines start in the same column.
 */
#include "core/reports/custom_report_texts.h"

#include "core/jobs/display_format.h"

namespace pv {

QString beginningLine(int indent, const QDate& date) {
    return QString(indent, u' ') + QStringLiteral("Beginning:  ") + formatShortDate(date);
}

QString endingLine(int indent, const QDate& date) {
    return QString(indent, u' ') + QStringLiteral("Ending:     ") + formatShortDate(date);
}

} // namespace pv
