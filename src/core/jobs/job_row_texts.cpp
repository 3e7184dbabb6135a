/*
 * Builds the row texts of one voice file, taking its status, fields and user codes from fixed
 * positions in the name, and caches user-name look-ups per code in UserNames.
 */
#include "core/jobs/job_row_texts.h"

#include "core/jobs/display_format.h"
#include "core/jobs/job_name.h"

namespace pv {

QString UserNames::operator()(const QString& code) {
    // A code with no permission record is cached as itself, so each distinct code scans the list
    // only once.
    auto it = m_names.find(code);
    if (it == m_names.end())
        it = m_names.insert(code, LookupUserName(code, m_permissionList));
    return *it;
}

QStringList jobRowTexts(const QString& name, const QString& typeText, UserNames& names,
                        qint64 kilobytes, double minutes, const QDateTime& modified) {
    return jobRowTexts(name, typeText, names, kilobytes, minutes, formatDateTime(modified));
}

QStringList jobRowTexts(const QString& name, const QString& typeText, UserNames& names,
                        qint64 kilobytes, double minutes, const QString& modifiedText) {
    // Position 11 is skipped; the codes at 12-16 and 17-21 (the transcriptionist's) become names,
    // and 22-23 show only when both are digits.
    return QStringList{name,
                       StatusText(name.left(2)),
                       mid(name, 3, 8),
                       typeText,
                       names(mid(name, 12, 5)),
                       names(mid(name, 17, 5)),
                       DigitsOnly(mid(name, 22, 2)),
                       QString::number(kilobytes) + QStringLiteral("KB"),
                       formatDecimal(minutes, 2) + QStringLiteral("min"),
                       modifiedText};
}

} // namespace pv
