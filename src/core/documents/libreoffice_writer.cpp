/*
 * Implements the word-processor operations for LibreOffice. Merges, printing and statistics go to
 * shared helpers, which all use the one OfficeRunner. openForEditing finds the program through the
 * runner, clears a stale lock and starts the editor detached. It then hands the document to the
 * EditingWatch, whose opened and closed signals are forwarded as the WordProcessor's own. Failures
 * come back as outcomes that carry a text for the user, and most are also written to the transfer
 * log.
 */
#include "core/documents/libreoffice_writer.h"

#include "core/documents/document_merge.h"
#include "core/documents/document_printer.h"
#include "core/documents/office_environment.h"
#include "core/documents/statistics_reader.h"
#include "core/documents/word_processor_texts.h"
#include "core/jobs/office_lock.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace pv {

LibreOfficeWriter::LibreOfficeWriter(const Settings& settings, Log log, const QString& workFolder,
                                     QObject* parent)
    : WordProcessor(parent), m_settings(settings), m_log(std::move(log)),
      m_runner([this] { return m_settings.WordProcessor; }, workFolder, m_log) {
    connect(&m_watch, &EditingWatch::opened, this, &WordProcessor::documentOpened);
    connect(&m_watch, &EditingWatch::closed, this, &WordProcessor::documentClosed);
}

DocumentOutcome LibreOfficeWriter::mergeDocument(const MergeRequest& request,
                                                 const DocumentTask& task) {
    return mergeDocumentFromTemplate(request, m_runner, task, m_log);
}

DocumentOutcome LibreOfficeWriter::openForEditing(const QString& path) {
    const std::optional<OfficeInstallation> office = m_runner.installation();
    if (!office) {
        log(QStringLiteral("%1 was not found").arg(WordProcessorName));
        return DocumentOutcome::failure(wordProcessorMissingText(m_runner.setting()));
    }
    // Made absolute so that the lock path, the watch key and isOpenForEditing all refer to the
    // same name.
    const QString document = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(document).isFile())
        return DocumentOutcome::failure(QStringLiteral("The document \"%1\" does not exist.")
                                            .arg(QDir::toNativeSeparators(document)));
    // Left by an editor that was killed; the editor would take the document for open elsewhere.
    if (const std::optional<OfficeLock> lock = readOfficeLock(document);
        lock && isOfficeLockStale(*lock)) {
        log(QStringLiteral("Stale editing lock of %1 removed").arg(QFileInfo(document).fileName()));
        QFile::remove(officeLockPath(document));
    }
    // The user's own profile (dictionaries, autocorrection); never a shell or the desktop's
    // opener, which may wait for the editor to quit or pick another program.
    QProcess editor;
    editor.setProgram(office->program);
    // --writer opens the document in Writer, and --norestore keeps the editor from reopening
    // documents of an earlier crashed session.
    editor.setArguments({QStringLiteral("--writer"), QStringLiteral("--norestore"), document});
    editor.setWorkingDirectory(QFileInfo(document).absolutePath());
    editor.setProcessEnvironment(officeEnvironment());
    // startDetached returns without waiting, and the editor keeps running on its own.
    if (!editor.startDetached()) {
        log(QStringLiteral("%1 could not be started (%2): %3")
                .arg(WordProcessorName, office->program, editor.errorString()));
        return DocumentOutcome::failure(
            wordProcessorStartFailedText(office->program, editor.errorString()));
    }
    // Watched only after a successful start. A document whose lock never appears is reported
    // closed after the watch's opening timeout.
    m_watch.watch(document);
    return {};
}

bool LibreOfficeWriter::isOpenForEditing(const QString& path) const {
    return isOpenInOffice(QFileInfo(path).absoluteFilePath());
}

PrintOutcome LibreOfficeWriter::printDocument(const QString& path, const DocumentTask& task) {
    PrintOutcome outcome = printWithOffice(m_runner, path, task);
    // A cancelled print is not logged, though its outcome still goes back to the caller.
    if (!outcome.ok() && !outcome.cancelled)
        log(QStringLiteral("%1 not printed: %2").arg(QFileInfo(path).fileName(), outcome.error));
    return outcome;
}

StatisticsRun
LibreOfficeWriter::readStatistics(const QStringList& paths, StatisticsDepth depth,
                                  const DocumentTask& task,
                                  const std::function<void(qsizetype)>& documentDone) {
    return readDocumentStatistics(m_runner, paths, depth, task, documentDone);
}

void LibreOfficeWriter::log(const QString& line) const {
    // The log writer may be empty, and then lines are dropped.
    if (m_log)
        m_log(line);
}

} // namespace pv
