/*
 * Stages each source as in/<index>.<suffix> in the scratch folder, runs the office once over all
 * the copies with out as its output folder, then checks each expected out/<index>.<extension>. The
 * outputs list matches sources by index: an entry is the converted path only when the run
 * succeeded and the file looks complete, otherwise it is empty and any partial file is deleted.
 */
#include "core/documents/office_conversion.h"

#include "core/documents/office_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

ConversionResult convertDocuments(OfficeRunner& runner, const QStringList& sources,
                                  DocumentFormat target, const QString& scratchFolder,
                                  const DocumentTask& task) {
    ConversionResult result;
    const QDir scratch(scratchFolder);
    const QString inFolder = scratch.filePath(QStringLiteral("in"));
    const QString outFolder = scratch.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(inFolder) || !QDir().mkpath(outFolder)) {
        result.outcome =
            DocumentOutcome::failure(QStringLiteral("The folder %1 cannot be written.")
                                         .arg(QDir::toNativeSeparators(scratchFolder)));
        return result;
    }
    QStringList staged;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString suffix = QFileInfo(sources[i]).suffix();
        const QString copy = QStringLiteral("%1/%2").arg(inFolder).arg(i) +
                             (suffix.isEmpty() ? QString() : u'.' + suffix);
        // QFile::copy does not overwrite, so a copy already in the folder is removed first.
        QFile::remove(copy);
        // A source that cannot be copied ends the call before the office starts, with no outputs.
        if (!QFile::copy(sources[i], copy)) {
            result.outcome = DocumentOutcome::failure(
                QStringLiteral("%1 cannot be read.").arg(QDir::toNativeSeparators(sources[i])));
            return result;
        }
        staged.append(copy);
    }
    const QString extension = extensionOf(target);
    auto expected = [&](qsizetype i) {
        return QStringLiteral("%1/%2.%3").arg(outFolder).arg(i).arg(extension);
    };
    qsizetype written = 0;
    OfficeProcessOptions options;
    // Reports progress when more expected outputs exist than at the last check; going from 1 to 2
    // of 3 returns true once.
    options.progressed = [&] {
        qsizetype now = 0;
        for (qsizetype i = 0; i < staged.size(); ++i)
            now += QFileInfo::exists(expected(i)) ? 1 : 0;
        const bool moved = now > written;
        written = now;
        return moved;
    };
    const OfficeRunResult run =
        runner.run(QStringList{QStringLiteral("--convert-to"), conversionFilterOf(target),
                               QStringLiteral("--outdir"), outFolder} +
                       staged,
                   options, task);
    result.outcome = run.outcome;
    result.officeOutput = run.output;
    for (qsizetype i = 0; i < staged.size(); ++i) {
        // The staged copy is deleted whatever the outcome.
        QFile::remove(staged[i]);
        const bool done = run.outcome.ok() && looksComplete(expected(i), target);
        if (!done)
            QFile::remove(expected(i));
        result.outputs.append(done ? expected(i) : QString());
    }
    return result;
}

} // namespace pv
