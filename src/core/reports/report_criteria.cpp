/*
 * Turns the custom report form into prefix tests on columns, a file-name substring test, and
 * optional date bounds. All of these are prepared once in the constructor. test then checks a row
 * against them in the order prefixes, file name, dates, and gives up at the first failure. The
 * date column is read by the fast DateTimeReader first and by readDateModified only when that
 * fails.
 */
#include "core/reports/report_criteria.h"

#include "core/jobs/display_format.h"
#include "core/jobs/job_name.h"
#include "core/reports/report_format.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"

namespace pv {

namespace {

// Worked example: "  Smith  " with length 25 becomes "smith". The text is cut first and trimmed
// after, so blanks inside the cut are dropped.
QString criterionText(const QString& text, int length) {
    return leftCharacters(text, length).trimmed().toLower();
}

} // namespace

ReportCriteria::ReportCriteria(const CustomReportForm& form)
    : m_fileName(criterionText(form.fileName, 50)) {
    if (form.from)
        m_from = DateTimeReader::wallClock(*form.from);
    if (form.to)
        m_to = DateTimeReader::wallClock(*form.to);
    // The report-type list shows template file names; the rows hold the name without its
    // extension, which would never begin with the extension.
    const QString reportType = nameWithoutExtension(form.reportType);
    // Each length cuts both the typed text and the row's column text, so the comparison is limited
    // to the same number of characters on both sides.
    const QList<Prefix> prefixes = {
        {ColAccount, 40, form.account},
        {ColReportType, 40, reportType},
        {ColPatientFirstName, 25, form.patientFirstName},
        {ColLastName, 30, form.patientLastName},
        {ColMedRecNo, 25, form.medRecNo},
        {ColPatientNo, 25, form.patientNo},
        {ColDictatingPhysician, 40, form.dictatingPhysician},
        {ColAttendingPhysician, 40, form.attendingPhysician},
        {ColMiscField1, 40, form.miscField1},
        {ColMiscField2, 40, form.miscField2},
        {ColTransInitials, 10, form.transInitials},
        {ColType, 7, form.jobType},
    };
    for (const Prefix& prefix : prefixes) {
        const QString text = criterionText(prefix.text, prefix.length);
        // A criterion that is empty after cutting and trimming is dropped and never tested.
        if (!text.isEmpty())
            m_prefixes.append({prefix.column, prefix.length, text});
    }
}

RowTest ReportCriteria::test(const JobList& list, int row) const {
    for (const Prefix& prefix : m_prefixes) {
        const QString value = leftCharacters(list.text(row, prefix.column), prefix.length);
        // The row's text is cut but not trimmed. A column that starts with a blank therefore fails
        // any non-empty criterion.
        if (!value.toLower().startsWith(prefix.text))
            return {};
    }
    if (!m_fileName.isEmpty() && !list.caption(row).toLower().contains(m_fileName))
        return {};
    // When neither date is set, the date column is never read, so a row with an unreadable date
    // still passes.
    if (!m_from && !m_to)
        return {true, {}};
    // The quick reader is tried first. The locale parser is used only for text the quick reader
    // rejects.
    QDateTime modified = m_dates.read(list.text(row, ColDateModified).trimmed());
    if (!modified.isValid()) {
        // What the quick reader does not take, the locale's own parser may.
        QString problem;
        const std::optional<QDateTime> slow = readDateModified(list, row, &problem);
        // A row whose date cannot be read by either parser gives passes false together with the
        // reason.
        if (!slow)
            return {false, problem};
        modified = DateTimeReader::wallClock(*slow);
    }
    // Both bounds are inclusive, and a missing bound does not limit that side.
    const bool inRange = (!m_from || modified >= *m_from) && (!m_to || modified <= *m_to);
    return {inRange, {}};
}

std::optional<QDateTime> readDateModified(const JobList& list, int row, QString* problem) {
    const QString text = list.text(row, ColDateModified).trimmed();
    const QDateTime dateTime = parseDateTime(text);
    if (dateTime.isValid())
        return dateTime;
    if (problem)
        *problem =
            QStringLiteral("Its date \"%1\" (Date Modified) cannot be read as a date.").arg(text);
    return std::nullopt;
}

} // namespace pv
