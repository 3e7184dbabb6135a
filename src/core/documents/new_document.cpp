/*
 * Handles OK in the new-document dialog. NewDocumentOk checks the entered header values and finds
 * or names the job's header file. It then either only saves the header, or goes on to merge the
 * chosen template into a new document and open that for editing. A refusal returns keepOpen with
 * the field to focus. closeDialog ends the dialog, including after failures that have already been
 * shown. On the document path every check runs before the header is written, and the header is
 * written before the merge that names it.
 */
#include "core/documents/new_document.h"

#include "core/documents/document_naming.h"
#include "core/documents/header_fields.h"
#include "core/documents/report_templates.h"
#include "core/documents/word_processor.h"
#include "core/jobs/header_file.h"
#include "core/jobs/job_name.h"
#include "core/jobs/local_store.h"
#include "core/settings/code_page.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

const QString WavTextEnding = QStringLiteral("_wav.txt");

NewDocumentOutcome keepOpen(int field = -1) {
    return {false, field};
}

NewDocumentOutcome closeDialog() {
    return {true, -1};
}

void warn(const NewDocumentContext& context, const QString& text) {
    context.ui.showMessage(ShortProductName, text, MessageIcon::Warning);
}

void log(const NewDocumentContext& context, const QString& line) {
    if (context.log)
        context.log(line);
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString labelText(const NewDocumentEntry& entry, int field) {
    QString label = entry.labels.value(field);
    // Drops a trailing colon so the label reads well inside a message: "Patient Last Name:"
    // becomes "Patient Last Name".
    if (label.endsWith(u':'))
        label.chop(1);
    return label;
}

QString chosenTemplate(const NewDocumentEntry& entry) {
    // QList::value yields an empty name for an index outside the list, which headerValues and
    // NewDocumentOk take as no template chosen.
    return entry.reportTypes.value(entry.values.reportTypeIndex);
}

// The values the header stores: the report type as the chosen template's name without its
// extension, or as stored when no template is chosen.
QStringList headerValues(const NewDocumentEntry& entry) {
    QStringList values = entry.values.values;
    const QString chosen = chosenTemplate(entry);
    if (!chosen.isEmpty())
        values[HdrReportType] = nameWithoutExtension(chosen);
    return values;
}

// The header is 8-bit text in the service's code page; a character outside it is refused where
// it was typed.
int fieldOutsideCodePage(const QStringList& values) {
    // The first failing field wins, so each attempt reports and focuses only one field.
    for (int field = 0; field < values.size(); ++field)
        if (!fitsCodePage(values[field]))
            return field;
    return -1;
}

// The whole character: one outside 16 bits is a pair of code units.
QString firstCharacterOutsideCodePage(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate in the last place is tested alone. A character outside 16 bits, such as
        // an emoji, is tested and returned as its two code units together.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!fitsCodePage(text.mid(i, length)))
            return text.mid(i, length);
        // Skips the low surrogate of a pair that was just tested.
        i += length - 1;
    }
    return {};
}

bool confirmEmptyName(const NewDocumentContext& context, const QString& value,
                      const QString& question) {
    if (!value.trimmed().isEmpty())
        return true;
    // Asked only for a blank or all-space name. Yes is the default button, and any other answer
    // stops the dialog from going on.
    return context.ui.showMessage(ShortProductName, question, MessageIcon::Warning, Yes | No,
                                  Yes) == Yes;
}

// Whether the header was written; a failure has been shown.
bool writeHeader(const NewDocumentContext& context, const QString& path,
                 const QStringList& values) {
    QString error;
    if (writeHeaderFile(path, values, &error))
        return true;
    warn(
        context,
        QStringLiteral("The header file \"%1\" could not be written: %2").arg(native(path), error));
    log(context, QStringLiteral("Header not written: %1: %2").arg(native(path), error));
    return false;
}

// The text of the job's speech-recognition draft, put at the top of a new document; empty when
// the job has none. A draft that cannot be read is reported and left out.
QString wavText(const NewDocumentContext& context, const QString& jobName) {
    // The name found is joined to the data folder below. An empty result means the job has no
    // draft.
    const QString found = FindJobFile(context.dataFolder, context.settings, jobName, WavTextEnding);
    if (found.isEmpty())
        return {};
    QFile file(QDir(context.dataFolder).filePath(found));
    if (!file.open(QIODevice::ReadOnly)) {
        warn(context, QStringLiteral("The text \"%1\" could not be read: %2.  The document is "
                                     "created without it.")
                          .arg(native(file.fileName()), file.errorString()));
        return {};
    }
    // Decoded from the service's code page, the same as the header.
    return fromCodePage(file.readAll());
}

NewDocumentOutcome createDocument(const NewDocumentContext& context, const NewDocumentEntry& entry,
                                  const QString& templatePath, const QString& headerPath,
                                  const QString& documentPath) {
    // An existing file at the chosen path is never merged over; the dialog closes and gives the
    // reason.
    if (QFileInfo::exists(documentPath)) {
        warn(context, QStringLiteral("Every name for this job's new document is taken, up to "
                                     "\"%1\".  Nothing was overwritten.  Please move or delete "
                                     "some of the job's documents and try again.")
                          .arg(native(documentPath)));
        return closeDialog();
    }
    const MergeRequest request{templatePath, headerPath, documentPath,
                               wavText(context, entry.jobName)};
    // The task carries the UI and the busy-cancel hook. A merge the user cancelled closes the
    // dialog without a warning.
    const DocumentOutcome merged = context.wordProcessor->mergeDocument(
        request, DocumentTask{&context.ui, context.busyCancel});
    if (!merged.ok()) {
        if (!merged.cancelled)
            warn(context, merged.error);
        return closeDialog();
    }
    // If the editor fails to start, the merged document stays on disk.
    const DocumentOutcome opened = context.wordProcessor->openForEditing(documentPath);
    if (!opened.ok()) {
        warn(context, opened.error);
        return closeDialog();
    }
    // Called only once the editor has been started.
    if (context.documentStarted)
        context.documentStarted(documentPath);
    return closeDialog();
}

} // namespace

NewDocumentOutcome NewDocumentOk(const NewDocumentContext& context, const NewDocumentEntry& entry) {
    const QStringList values = headerValues(entry);
    if (const int field = fieldOutsideCodePage(values); field >= 0) {
        warn(context,
             QStringLiteral("The %1 field holds the character \"%2\", which the job's "
                            "header cannot store.  Please remove or replace it.")
                 .arg(labelText(entry, field), firstCharacterOutsideCodePage(values[field])));
        return keepOpen(field);
    }

    const QString existingHeader =
        FindJobFile(context.dataFolder, context.settings, entry.jobName, HeaderFileExtension);
    // The suffix comes from the header values and is shared by a newly named header and the new
    // document.
    const QString suffix = documentNameSuffix(values, context.settings.FMS, context.customerMode);
    // An existing header is rewritten in place; otherwise a new path is made from the suffix.
    const QString headerPath = existingHeader.isEmpty()
                                   ? NewJobDocumentPath(context.dataFolder, context.settings,
                                                        entry.jobName, suffix, HeaderFileExtension)
                                   : QDir(context.dataFolder).filePath(existingHeader);

    if (!entry.createDocument) {
        // When nothing was changed, the dialog closes without writing.
        if (entry.values.sameAs(entry.snapshot))
            return closeDialog();
        // If FindJobFile finds any file of the job under ".*", the user is told that the document
        // keeps its old values.
        if (!FindJobFile(context.dataFolder, context.settings, entry.jobName, QStringLiteral(".*"))
                 .isEmpty())
            context.ui.showMessage(ShortProductName,
                                   QStringLiteral("Modified fields are not automatically updated "
                                                  "in the attached Word document.  Patient "
                                                  "information in the Word document must be "
                                                  "edited separately."),
                                   MessageIcon::Information);
        // A failed write keeps the dialog open with no field focused.
        return writeHeader(context, headerPath, values) ? closeDialog() : keepOpen();
    }

    const QString chosen = chosenTemplate(entry);
    // With no template chosen, the stored report type is used as the template's file name.
    const QString templatePath = QDir(templatesFolder(context.dataFolder))
                                     .filePath(chosen.isEmpty() ? values[HdrReportType] : chosen);
    if (!QFileInfo(templatePath).isFile()) {
        warn(context,
             QStringLiteral("Template \"%1\" does not exist.  Please select a valid Report "
                            "Type.")
                 .arg(native(templatePath)));
        return keepOpen(HdrReportType);
    }
    if (!confirmEmptyName(context, values[HdrPatientFirstName],
                          QStringLiteral("Patient First Name field is empty.  Do you wish to "
                                         "continue?")))
        return keepOpen(HdrPatientFirstName);
    if (!confirmEmptyName(context, values[HdrPatientLastName],
                          QStringLiteral("Patient Last Name field is empty.  Do you wish to "
                                         "continue?")))
        return keepOpen(HdrPatientLastName);

    const QString extension = QFileInfo(templatePath).suffix();
    const QString documentPath =
        NewJobDocumentPath(context.dataFolder, context.settings, entry.jobName, suffix,
                           extension.isEmpty() ? QString() : u'.' + extension);
    // Written before the merge, because the merge request names this header file.
    if (!writeHeader(context, headerPath, values))
        return keepOpen();
    // Lets the dialog repaint before the merge starts, since the merge may take a while.
    context.ui.processEvents();
    return createDocument(context, entry, templatePath, headerPath, documentPath);
}

} // namespace pv
