/*
 * Builds the file names a job's new header and document get. documentNameSuffix composes the
 * patient part from the header values, and fileNameSafe replaces characters a file name may not
 * hold. NewJobDocumentPath joins the job name, the settings and the cleaned suffix into a path,
 * probing the Documents folder for a free numbered name.
 */
#include "core/documents/document_naming.h"

#include "core/documents/header_fields.h"
#include "core/jobs/job_name.h"
#include "core/jobs/numbered_name.h"

#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

// Code points below 0x20, DEL (0x7f) and the nine listed punctuation marks count as forbidden.
bool forbiddenInFileName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
}

} // namespace

QString documentNameSuffix(const QStringList& headerValues, bool fms, bool customerMode) {
    const QString patient = headerValues.value(HdrPatientLastName).trimmed() +
                            QStringLiteral(", ") +
                            headerValues.value(HdrPatientFirstName).trimmed();
    // With fms the patient number is used untrimmed: "123", "Doe" and "Jane" give "123_ Doe,
    // Jane".
    if (fms)
        return headerValues.value(HdrPatientNo) + QStringLiteral("_ ") + patient;
    if (customerMode)
        return headerValues.value(HdrMiscField2).trimmed() + u' ' +
               headerValues.value(HdrMedRecNo).trimmed() + u' ' + patient;
    return patient;
}

QString fileNameSafe(const QString& text) {
    QString safe = text;
    for (QChar& c : safe)
        if (forbiddenInFileName(c))
            c = u'_';
    return safe;
}

QString NewJobDocumentPath(const QString& dataFolder, const Settings& settings,
                           const QString& jobName, const QString& suffix,
                           const QString& extension) {
    const QString safeSuffix = fileNameSafe(suffix);
    // Header paths are never numbered, so an existing header's path comes back unchanged.
    if (extension.compare(HeaderFileExtension, Qt::CaseInsensitive) == 0)
        return QDir(dataFolder)
            .filePath(QStringLiteral("Headers/") +
                      DerivedHeaderName(jobName, settings.TransID, safeSuffix));
    const QDir documents(QDir(dataFolder).filePath(QStringLiteral("Documents")));
    const QString name =
        DerivedDocumentName(jobName, settings.TransID, settings.MarkQA, safeSuffix, QString());
    QString path = documents.filePath(name + extension);
    // The loop stops at the first free name or after LastCopyNumber has been tried, so the last
    // numbered path may already exist.
    for (int number = FirstCopyNumber; QFileInfo::exists(path) && number <= LastCopyNumber;
         ++number)
        path = documents.filePath(numberedName(name, number, extension));
    return path;
}

} // namespace pv
