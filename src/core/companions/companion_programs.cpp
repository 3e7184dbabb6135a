/*
 * Hands a job or the user over to other programs through UserInterface: the selected local job's
 * voice file is shown in its folder, the document manager is looked up beside the program and then
 * on a search path before it is started, and a help page address is built from SupportHost and
 * opened in the browser. A missing selection, program or address ends the command with a warning
 * message. RunDocumentManager also sends a missing program or a failed start to the log hook when
 * one is given.
 */
#include "core/companions/companion_programs.h"

#include "core/companions/local_job.h"
#include "core/settings/registry.h"
#include "core/ui/product_texts.h"
#include "core/ui/program_lookup.h"
#include "core/ui/user_interface.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace pv {

namespace {

const QString DocumentManagerName = QStringLiteral("filebinder");

} // namespace

void ShowInFolder(const QString& dataFolder, const JobList& localList, UserInterface& ui) {
    const int row = firstSelectedRow(localList);
    if (row < 0) {
        ui.showMessage(QStringLiteral("Show in Folder"),
                       QStringLiteral("Please select a file to view."), MessageIcon::Warning);
        return;
    }
    ui.showInFolder(QFileInfo(localVoicePath(dataFolder, localList, row)).absoluteFilePath());
}

QString findDocumentManager(const QString& programFolder, const QStringList& searchPath) {
    // The program folder is tried first, so a copy beside the program wins over one on the PATH; a
    // non-executable or non-file entry there is passed over.
    const QFileInfo beside(QDir(programFolder).filePath(DocumentManagerName));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return findProgram(DocumentManagerName, searchPath);
}

void RunDocumentManager(const QString& dataFolder, const QString& programFolder, UserInterface& ui,
                        const LogLine& log, const QStringList& searchPath) {
    if (registry::readUseInstallDir()) {
        QString folder = QDir(dataFolder).absolutePath();
        // Keeps the stored folder ending in exactly one slash, whether or not the data folder's
        // absolute path already had one.
        if (!folder.endsWith(u'/'))
            folder += u'/';
        registry::writeAppDataDir(folder);
    }
    const QString program = findDocumentManager(programFolder, searchPath);
    if (program.isEmpty()) {
        const QString text =
            QStringLiteral("The document manager (%1) was not found in %2 or on the PATH.")
                .arg(DocumentManagerName, QDir::toNativeSeparators(programFolder));
        ui.showMessage(ShortProductName, text, MessageIcon::Warning);
        // The log hook is a std::function that may be empty, so it is checked before each call.
        if (log)
            log(text);
        return;
    }
    // A failed start is only logged, with no message box, unlike the not-found case above.
    if (!ui.launchProgram(program, {}) && log)
        log(QStringLiteral("The document manager %1 could not be started")
                .arg(QDir::toNativeSeparators(program)));
}

QString onlineHelpAddress(const Settings& settings) {
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    // Surrounding spaces are trimmed, and StrictMode makes a malformed name invalid, so an
    // unusable SupportHost gives an empty string and OpenOnlineHelp shows its warning.
    address.setHost(settings.SupportHost.trimmed(), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return {};
    address.setPath(QStringLiteral("/support/index.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("title"), ShortProductName);
    address.setQuery(query);
    return address.toString();
}

void OpenOnlineHelp(const Settings& settings, UserInterface& ui) {
    const QString address = onlineHelpAddress(settings);
    if (address.isEmpty()) {
        ui.showMessage(ShortProductName,
                       QStringLiteral("The online help's address is not set: the SupportHost "
                                      "setting in ftpb.ini must name the support site's host."),
                       MessageIcon::Warning);
        return;
    }
    ui.openWithDesktop(address, DesktopHandler::WebBrowser);
}

} // namespace pv
