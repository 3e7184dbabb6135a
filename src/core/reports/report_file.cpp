/*
 * Writes a report through a QSaveFile in the data folder. open starts writing the private file,
 * writeLine appends UTF-8 lines ending in CR LF, and publish commits the file and opens it with
 * the editor named in filebinder.ini. open must succeed before any line is written, and nothing
 * replaces the earlier report until publish commits.
 */
#include "core/reports/report_file.h"

#include "core/jobs/text_viewer.h"
#include "core/settings/private_files.h"
#include "core/settings/text_editor_setting.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QDir>

namespace pv {

ReportFile::ReportFile(const ReportContext& context, const QString& fileName,
                       const QString& errorTitle)
    : m_context(context), m_errorTitle(errorTitle),
      m_file(QDir(context.dataFolder).filePath(fileName)) {}

bool ReportFile::open() {
    if (openPrivate(m_file))
        return true;
    // cancelWriting discards whatever temporary file open may have left, so the earlier report
    // stays untouched.
    m_file.cancelWriting();
    showWriteError();
    return false;
}

void ReportFile::writeLine(const QString& line) {
    m_file.write(line.toUtf8() + "\r\n");
}

bool ReportFile::publish() {
    if (!commitWhole(m_file)) {
        m_context.ui.showMessage(m_errorTitle,
                                 QStringLiteral("The report %1 could not be written: %2")
                                     .arg(QDir::toNativeSeparators(path()), m_file.errorString()),
                                 MessageIcon::Warning);
        return false;
    }
    // The viewer program is read from filebinder.ini in the data folder each time a report is
    // published.
    const QString editor =
        loadTextEditor(QDir(m_context.dataFolder).filePath(QStringLiteral("filebinder.ini")));
    // A viewer that cannot be started only produces a warning. The report is in place, so publish
    // still returns true.
    if (!openInTextViewer(m_context.ui, path(), editor))
        m_context.ui.showMessage(ShortProductName,
                                 QStringLiteral("The report %1 was written, but no program "
                                                "could be started to show it.")
                                     .arg(QDir::toNativeSeparators(path())),
                                 MessageIcon::Warning);
    return true;
}

void ReportFile::showWriteError() {
    m_context.ui.showMessage(m_errorTitle, QStringLiteral("Error opening file"), MessageIcon::None);
}

} // namespace pv
