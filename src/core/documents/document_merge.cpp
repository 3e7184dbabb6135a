/*
 * Builds a document from a .docx, .odt or .doc template and the values read from a header file.
 * Every path first runs checkRequest, which refuses other template kinds, a missing template, an
 * existing target and an unreadable header. A .docx or .odt template is copied to a temporary file
 * in the document's folder and merged there without the office. A .doc template is converted to
 * .docx once and cached, merged as .docx, then converted back to .doc through the office runner.
 * The finished file is made private and renamed onto the document's path, and merge notes are
 * logged only then.
 */
#include "core/documents/document_merge.h"

#include "core/documents/busy_scope.h"
#include "core/documents/document_format.h"
#include "core/documents/docx_merge.h"
#include "core/documents/merge_scratch.h"
#include "core/documents/merge_values.h"
#include "core/documents/odt_merge.h"
#include "core/documents/office_conversion.h"
#include "core/documents/office_profile.h"
#include "core/documents/office_runner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace pv {

namespace {

enum class TemplateKind { Docx, Odt, Doc, Other };

// The kind comes from the extension alone, case-insensitively; the file's contents are not read
// here.
TemplateKind kindOf(const QString& templatePath) {
    const QString suffix = QFileInfo(templatePath).suffix().toLower();
    if (suffix == QLatin1String("docx"))
        return TemplateKind::Docx;
    if (suffix == QLatin1String("odt"))
        return TemplateKind::Odt;
    if (suffix == QLatin1String("doc"))
        return TemplateKind::Doc;
    return TemplateKind::Other;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

DocumentOutcome unusableTemplate(const QString& templatePath, const QString& reason) {
    return DocumentOutcome::failure(QStringLiteral("The template \"%1\" cannot be merged: %2")
                                        .arg(shown(templatePath), reason));
}

// What every merge checks first; on success `values` holds the header's values.
DocumentOutcome checkRequest(const MergeRequest& request, MergeValues& values) {
    // The checks run in a fixed order: a wrong kind is reported before a missing template, and an
    // existing document before the header is read.
    if (kindOf(request.templatePath) == TemplateKind::Other)
        return DocumentOutcome::failure(
            QStringLiteral("The template \"%1\" is not a .docx, .odt or .doc document; only those "
                           "can be merged.")
                .arg(shown(request.templatePath)));
    if (!QFileInfo(request.templatePath).isFile())
        return DocumentOutcome::failure(
            QStringLiteral("The template \"%1\" does not exist.").arg(shown(request.templatePath)));
    if (QFileInfo::exists(request.documentPath))
        return DocumentOutcome::failure(
            QStringLiteral("The document \"%1\" already exists.").arg(shown(request.documentPath)));
    QString error;
    std::optional<MergeValues> read = readMergeValues(request.headerPath, &error);
    if (!read)
        return DocumentOutcome::failure(error);
    values = *read;
    return {};
}

DocumentOutcome cannotWrite(const QString& documentPath, const QString& reason) {
    return DocumentOutcome::failure(QStringLiteral("The document \"%1\" cannot be written: %2")
                                        .arg(shown(documentPath), reason));
}

// A package that could not be written (a full disk, say) is the document's failure, anything
// else the template's.
DocumentOutcome mergeFailure(const MergeRequest& request, const PackageMergeResult& merged) {
    return merged.writeFailed ? cannotWrite(request.documentPath, merged.error)
                              : unusableTemplate(request.templatePath, merged.error);
}

DocumentOutcome copyTemplate(const MergeRequest& request, QFile& target) {
    QFile input(request.templatePath);
    if (!input.open(QIODevice::ReadOnly))
        return unusableTemplate(request.templatePath, input.errorString());
    QByteArray chunk;
    // The template is copied in 1 MiB chunks until a read comes back empty.
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        // The rest of a short write is tried again, so that a failure carries its reason.
        for (qint64 written = 0, wrote = 0; written < chunk.size(); written += wrote) {
            wrote = target.write(chunk.constData() + written, chunk.size() - written);
            // A zero or negative write ends the copy with the file's own error text.
            if (wrote <= 0)
                return cannotWrite(request.documentPath, target.errorString());
        }
    }
    // A short write met while the buffer is emptied shows only here, not when the file closes.
    if (!target.flush())
        return cannotWrite(request.documentPath, target.errorString());
    return {};
}

// Renames the finished file into place, never over an existing one.
DocumentOutcome place(const QString& finished, const QString& documentPath) {
    // Owner read and write only, set before the rename so the document appears with these
    // permissions.
    QFile::setPermissions(finished, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(finished);
    // QFile::rename refuses an existing target, so a document created meanwhile is not
    // overwritten; that case is reported as a write failure.
    if (file.rename(documentPath))
        return {};
    return cannotWrite(documentPath, file.errorString());
}

void logNotes(const MergeLog& log, const MergeRequest& request, const QStringList& notes) {
    if (!log)
        return;
    for (const QString& note : notes)
        log(QStringLiteral("%1: %2").arg(QFileInfo(request.documentPath).fileName(), note));
}

PackageMergeResult mergePackage(TemplateKind kind, const QString& path, const MergeValues& values,
                                const MergeRequest& request, const QDateTime& created,
                                QStringList& notes) {
    // Every kind other than Odt goes to the .docx merger, including a converted .doc template.
    if (kind == TemplateKind::Odt)
        return mergeOdtPackage(path, values, request.insertText, created, notes);
    return mergeDocxPackage(path, values, request.insertText, created, notes);
}

// The .docx the office made of a .doc template, kept while the template does not change.
QString cachedTemplatePath(const QString& workFolder, const QString& templatePath) {
    const QFileInfo info(templatePath);
    // The key mixes the canonical path, the size and the modification time. Editing or moving the
    // template gives a new cache name, and the old cached file is left in place.
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(info.canonicalFilePath().toUtf8());
    key.addData(QByteArray::number(info.size()));
    key.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    return QStringLiteral("%1/templates/%2.docx")
        .arg(workFolder, QString::fromLatin1(key.result().toHex()));
}

DocumentOutcome convertedTemplate(OfficeRunner& runner, const QString& templatePath,
                                  const DocumentTask& task, const BusyScope& busy, QString& docx) {
    docx = cachedTemplatePath(runner.workFolder(), templatePath);
    // A cached file that still looks complete is reused without starting the office.
    if (looksComplete(docx, DocumentFormat::Docx))
        return {};
    busy.say(
        QStringLiteral("Converting the template %1 ...").arg(QFileInfo(templatePath).fileName()));
    if (!makePrivateFolder(QFileInfo(docx).absolutePath()))
        return DocumentOutcome::failure(QStringLiteral("The folder %1 cannot be written.")
                                            .arg(shown(QFileInfo(docx).absolutePath())));
    // The run folder and anything left in it are removed when scratch goes out of scope.
    QTemporaryDir scratch(runner.workFolder() + QStringLiteral("/run-XXXXXX"));
    if (!scratch.isValid())
        return DocumentOutcome::failure(scratch.errorString());
    const ConversionResult converted =
        convertDocuments(runner, {templatePath}, DocumentFormat::Docx, scratch.path(), task);
    if (!converted.outcome.ok())
        return converted.outcome;
    // If the office returns no output file for the template, the template is treated as
    // unreadable.
    if (converted.outputs.first().isEmpty())
        return unusableTemplate(templatePath, QStringLiteral("the word processor cannot read it."));
    // The stale cache file is removed first because QFile::rename does not replace an existing
    // file.
    QFile::remove(docx);
    if (!QFile::rename(converted.outputs.first(), docx))
        return DocumentOutcome::failure(QStringLiteral("%1 cannot be written.").arg(shown(docx)));
    return {};
}

DocumentOutcome mergeDocTemplate(const MergeRequest& request, const MergeValues& values,
                                 OfficeRunner& runner, const DocumentTask& task,
                                 const MergeLog& log) {
    BusyScope busy(task);
    QString docx;
    if (DocumentOutcome converted =
            convertedTemplate(runner, request.templatePath, task, busy, docx);
        !converted.ok())
        return converted;
    // The scratch folder sits beside the document, so the finished .doc is renamed within the
    // document's folder.
    const QString folder = QFileInfo(request.documentPath).absolutePath();
    QTemporaryDir scratch(scratchFolderTemplate(folder));
    if (!scratch.isValid())
        return DocumentOutcome::failure(QStringLiteral("The folder %1 cannot be written: %2")
                                            .arg(shown(folder), scratch.errorString()));
    const QString merged = scratch.filePath(QStringLiteral("merged.docx"));
    // The cached .docx is copied rather than merged in place, so it stays unmerged for the next
    // request.
    if (!QFile::copy(docx, merged))
        return DocumentOutcome::failure(QStringLiteral("%1 cannot be written.").arg(shown(merged)));
    // Owner read and write, since the merge rewrites this copy whatever the cached file's
    // permissions.
    QFile::setPermissions(merged, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList notes;
    const PackageMergeResult result = mergeDocxPackage(merged, values, request.insertText,
                                                       QDateTime::currentDateTimeUtc(), notes);
    if (!result.ok())
        return mergeFailure(request, result);
    busy.say(QStringLiteral("Writing %1 ...").arg(QFileInfo(request.documentPath).fileName()));
    const ConversionResult converted =
        convertDocuments(runner, {merged}, DocumentFormat::Doc, scratch.path(), task);
    if (!converted.outcome.ok())
        return converted.outcome;
    // When the office wrote nothing, its own output is added to the message.
    if (converted.outputs.first().isEmpty())
        return DocumentOutcome::failure(
            QStringLiteral("The word processor could not write \"%1\". %2")
                .arg(shown(request.documentPath), converted.officeOutput));
    // Notes are logged only once the merge and conversion have succeeded; place can still fail
    // after that.
    logNotes(log, request, notes);
    return place(converted.outputs.first(), request.documentPath);
}

} // namespace

DocumentOutcome mergeNativeDocument(const MergeRequest& request, const QDateTime& created,
                                    const MergeLog& log) {
    const TemplateKind kind = kindOf(request.templatePath);
    // A .doc template needs the office runner, which only mergeDocumentFromTemplate has.
    if (kind == TemplateKind::Doc)
        return DocumentOutcome::failure(
            QStringLiteral("The template \"%1\" needs the word processor.")
                .arg(shown(request.templatePath)));
    MergeValues values;
    if (DocumentOutcome checked = checkRequest(request, values); !checked.ok())
        return checked;
    const QString folder = QFileInfo(request.documentPath).absolutePath();
    // The temporary file is created in the document's folder with the template's suffix, so place
    // is a rename within that folder.
    QTemporaryFile scratch(scratchFileTemplate(folder, QFileInfo(request.templatePath).suffix()));
    if (!scratch.open())
        return DocumentOutcome::failure(QStringLiteral("The folder %1 cannot be written: %2")
                                            .arg(shown(folder), scratch.errorString()));
    if (DocumentOutcome copied = copyTemplate(request, scratch); !copied.ok())
        return copied;
    // The file is closed before merging, because the merger is given only its name.
    scratch.close();
    QStringList notes;
    const PackageMergeResult merged =
        mergePackage(kind, scratch.fileName(), values, request, created, notes);
    if (!merged.ok())
        return mergeFailure(request, merged);
    const DocumentFormat format =
        kind == TemplateKind::Odt ? DocumentFormat::Odt : DocumentFormat::Docx;
    // Even when the merger reports no error, the package is checked for its main part before it is
    // placed.
    if (!looksComplete(scratch.fileName(), format))
        return unusableTemplate(request.templatePath,
                                QStringLiteral("the merged document is incomplete."));
    logNotes(log, request, notes);
    return place(scratch.fileName(), request.documentPath);
}

DocumentOutcome mergeDocumentFromTemplate(const MergeRequest& request, OfficeRunner& runner,
                                          const DocumentTask& task, const MergeLog& log) {
    // removeLeftoverScratch runs on the document's folder before every merge, whatever the
    // template.
    removeLeftoverScratch(QFileInfo(request.documentPath).absolutePath());
    // Other kinds run checkRequest inside mergeNativeDocument. The .doc path runs it here, before
    // the office is used.
    if (kindOf(request.templatePath) != TemplateKind::Doc)
        return mergeNativeDocument(request, QDateTime::currentDateTimeUtc(), log);
    MergeValues values;
    if (DocumentOutcome checked = checkRequest(request, values); !checked.ok())
        return checked;
    return mergeDocTemplate(request, values, runner, task, log);
}

} // namespace pv
