/*
 * Builds what the new-document dialog opens with: the template, account and physician lists with a
 * message for each list file that fails, the thirteen labels indexed by the HeaderField values,
 * and the starting field values. openingValues takes the job row's columns or blanks, resolves the
 * report type to a template index, and in create mode fills only blank fields from the settings,
 * the dictator code in the job name and today's date. sameAs then lets a caller tell whether the
 * fields changed since they opened.
 */
#include "core/documents/new_document_form.h"

#include "core/documents/header_fields.h"
#include "core/documents/report_templates.h"
#include "core/jobs/display_format.h"
#include "core/jobs/job_name.h"
#include "core/jobs/permissions.h"
#include "core/settings/name_lists.h"

namespace pv {

namespace {

const QString PhysicianRole = QStringLiteral("01");

// Adds a message only when the list reports a problem, so a readable list adds nothing.
void noteProblem(QStringList& problems, const NameList& list, const NameListKind& kind) {
    if (!list.problem.isEmpty())
        problems.append(QStringLiteral("The %1 %2 could not be read: %3. An empty list is "
                                       "shown instead.")
                            .arg(kind.title.toLower(), kind.fileName, list.problem));
}

// Compares the stored report type with each template name after nameWithoutExtension; the first
// match wins and -1 means none.
int templateIndex(const QStringList& reportTypes, const QString& reportType) {
    for (int i = 0; i < reportTypes.size(); ++i)
        if (nameWithoutExtension(reportTypes[i]) == reportType)
            return i;
    return -1;
}

bool isBlank(const QString& value) {
    return value.trimmed().isEmpty();
}

} // namespace

NewDocumentLists loadNewDocumentLists(const QString& dataFolder,
                                      const QStringList& permissionList) {
    NewDocumentLists lists;
    lists.reportTypes = listReportTemplates(dataFolder);
    const NameList accounts = readNameList(dataFolder, AccountList());
    noteProblem(lists.problems, accounts, AccountList());
    lists.accounts = accounts.names;
    const NameList physicians = readNameList(dataFolder, PhysicianList());
    noteProblem(lists.problems, physicians, PhysicianList());
    // A physician both listed and in the records is offered once.
    lists.physicians = physicians.names + recordNamesWithRole(permissionList, PhysicianRole);
    // removeDuplicates keeps the first copy, so a name in both places keeps its position from the
    // list file; the match is exact, so names that differ in case or spacing both stay.
    lists.physicians.removeDuplicates();
    return lists;
}

bool entersCustomerMode(const Settings& settings) {
    return settings.WebUser.left(8) == QLatin1String("kv417");
}

QStringList newDocumentLabels(const Settings& settings, bool customerMode) {
    // A misc label falls back to its generic name only when the setting is empty; the colon is
    // appended either way.
    const QString misc1 =
        settings.MiscField1.isEmpty() ? QStringLiteral("Misc Field 1") : settings.MiscField1;
    const QString misc2 =
        settings.MiscField2.isEmpty() ? QStringLiteral("Misc Field 2") : settings.MiscField2;
    // The order must follow the HeaderField values, since the relabelling below and the callers
    // index this list by them.
    QStringList labels{"Account:",
                       "Report Type:",
                       "Patient First Name:",
                       "Patient Last Name:",
                       "Med Rec No.:",
                       settings.FMS ? "Consultant ID:" : "Patient No.",
                       "Dictating Physician:",
                       "Attending Physician:",
                       "Visit Date:",
                       "Report Date:",
                       misc1 + u':',
                       misc2 + u':',
                       "Trans. Initials:"};
    // Customer mode replaces six labels in place and keeps the other seven.
    if (customerMode) {
        labels[HdrAccount] = QStringLiteral("Vantorel:");
        labels[HdrMedRecNo] = QStringLiteral("Provider Reference#:");
        labels[HdrPatientNo] = QStringLiteral("WCB Claim Number:");
        labels[HdrAttendingPhysician] = QStringLiteral("Dictating Assessor:");
        labels[HdrVisitDate] = QStringLiteral("Assessment Date:");
        labels[HdrTransInitials] = QStringLiteral("Trans Initials:");
    }
    return labels;
}

bool NewDocumentValues::sameAs(const NewDocumentValues& other) const {
    // The report type is compared by template index rather than by its text, and every other field
    // after trimming; value() reads a missing entry as empty, so lists of different lengths still
    // compare.
    if (reportTypeIndex != other.reportTypeIndex)
        return false;
    for (int field = 0; field < HeaderFieldTotal; ++field)
        if (field != HdrReportType &&
            values.value(field).trimmed() != other.values.value(field).trimmed())
            return false;
    return true;
}

QString dictatorDefault(const QString& jobName, const QStringList& permissionList) {
    // Example: an unknown code 40213 comes back unchanged, has five characters and its first is no
    // higher than '9', so the default is empty; a name that was found is returned as it is.
    const QString name = LookupUserName(mid(jobName, 12, 5), permissionList);
    // An unknown code comes back as itself; a numeric one is no name.
    if (name.size() == 5 && name[0] <= u'9')
        return {};
    return name;
}

NewDocumentValues openingValues(const NewDocumentOpening& opening, const Settings& settings,
                                const QStringList& permissionList) {
    NewDocumentValues shown;
    // value() pads missing row columns with empty strings, so the list always holds
    // HeaderFieldTotal entries.
    const bool fromRow = !opening.createDocument || opening.hasHeader;
    for (int field = 0; field < HeaderFieldTotal; ++field)
        shown.values.append(fromRow ? opening.rowValues.value(field) : QString());
    shown.reportTypeIndex = templateIndex(opening.reportTypes, shown.values[HdrReportType]);
    if (!opening.createDocument)
        return shown;

    // A default fills a field only when it is blank after trimming, so anything already in the row
    // wins.
    auto byDefault = [&](HeaderField field, const QString& value) {
        if (isBlank(shown.values[field]))
            shown.values[field] = value;
    };
    byDefault(HdrAccount, settings.DefaultAccount);
    // The default template is matched exactly against the list entries, with no extension dropped;
    // when it is absent the result is -1 and no template is chosen.
    if (isBlank(shown.values[HdrReportType]))
        shown.reportTypeIndex = int(opening.reportTypes.indexOf(settings.DefaultTemplate));
    byDefault(HdrDictatingPhysician, dictatorDefault(opening.jobName, permissionList));
    // A negative DefaultVisitDate leaves the visit date alone; otherwise it counts days back from
    // today, so 0 gives today and 3 gives three days earlier.
    if (settings.DefaultVisitDate >= 0)
        byDefault(HdrVisitDate,
                  formatShortDate(opening.today.addDays(-qint64(settings.DefaultVisitDate))));
    byDefault(HdrReportDate, formatShortDate(opening.today));
    byDefault(HdrTransInitials, settings.TransInitials);
    return shown;
}

} // namespace pv
