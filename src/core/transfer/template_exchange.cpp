/*
 * Moves templates and the two shared lists between the data folder and the server's "templates"
 * folder. Downloads and uploads run inside withProgress, which shows the progress window only for
 * the length of the transfer. Uploads go through PutComplete. Template names are checked by
 * templateNameProblem before any question is asked. The two SharedList values are built once, on
 * first use, and hold every path and message text for their list.
 */
#include "core/transfer/template_exchange.h"

#include "core/ftp/ftp_facade.h"
#include "core/settings/template_folder.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/connection_context.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pv {

namespace {

// These are free functions, not QObject members, so this supplies a fixed translation context for
// their strings.
QString tr(const char* text) {
    return QCoreApplication::translate("pv::TemplateExchange", text);
}

const QString serverFolder = QStringLiteral("templates");

// Joins a name onto the relative server folder: "a.dot" becomes "templates/a.dot".
QString serverPath(const QString& name) {
    return serverFolder + u'/' + name;
}

// The progress window around one transfer.
template <typename Transfer>
bool withProgress(UserInterface& ui, const QString& label, Transfer transfer) {
    ui.showProgress();
    ui.setProgressFileName(label);
    ui.setProgressFileNumber(tr("Transferring File:  1 of 1"));
    // Lets the progress window paint before the transfer runs. The window is hidden again whatever
    // the transfer returned.
    ui.processEvents();
    const bool done = transfer();
    ui.hideProgress();
    return done;
}

// An empty problem text means the name is acceptable. Otherwise the text itself is shown as the
// warning.
bool nameAccepted(UserInterface& ui, const QString& name) {
    const QString problem = templateNameProblem(name);
    if (!problem.isEmpty())
        ui.showMessage(ShortProductName, problem, MessageIcon::Warning);
    return problem.isEmpty();
}

// Every question and result message is filled in from the two wordings. "physician list" gives "Do
// you wish to download the physician list from the FTP site?", and "Physician list" gives
// "Physician list successfully downloaded." The values appear in the same order as SharedList's
// members.
SharedList makeSharedList(const char* fileName, const char* temporaryName, const char* label,
                          const char* what, const char* whatCapital) {
    const QString name = QLatin1String(what);
    const QString capital = QLatin1String(whatCapital);
    return {QLatin1String(fileName),
            QLatin1String(temporaryName),
            QLatin1String(label),
            tr("Do you wish to download the %1 from the FTP site?").arg(name),
            tr("%1 successfully downloaded.").arg(capital),
            tr("Unable to download %1.").arg(name),
            tr("Do you wish to upload the %1 for others to share?").arg(name),
            tr("%1 successfully uploaded.").arg(capital),
            tr("Unable to upload %1.").arg(name)};
}

// A line that is no name is left out rather than refusing the whole list; the user is told how
// many, as they are missing from the merged list.
QString skippedLinesNote(const SharedList& list, int lines) {
    // Singular and plural wordings. For 3 skipped lines of DocList.txt the text starts "3 lines of
    // the server's DocList.txt could not be taken as names".
    if (lines == 1)
        return tr("1 line of the server's %1 could not be taken as a name (a control character, "
                  "more than 255 characters or a character outside Windows-1252) and was left "
                  "out.")
            .arg(list.fileName);
    return tr("%1 lines of the server's %2 could not be taken as names (a control character, "
              "more than 255 characters or a character outside Windows-1252) and were left out.")
        .arg(lines)
        .arg(list.fileName);
}

} // namespace

bool requireConnection(ConnectionContext& context) {
    if (context.facade.FtpIsConnected())
        return true;
    context.ui.showMessage(ShortProductName,
                           tr("You must be connected to the FTP site in order to use this "
                              "function."),
                           MessageIcon::Information);
    return false;
}

bool listServerTemplates(ConnectionContext& context, QStringList& offered) {
    // Cleared first, so every false return leaves the offer list empty.
    offered.clear();
    if (!requireConnection(context))
        return false;
    context.facade.FtpMakeDir(serverFolder); // usually there already
    context.facade.FtpListFolder(serverFolder);
    if (!offered.isEmpty())
        return true;
    context.ui.showMessage(tr("Import Templates"), tr("No templates were found."),
                           MessageIcon::Information);
    return false;
}

bool downloadServerTemplate(ConnectionContext& context, const QString& name) {
    UserInterface& ui = context.ui;
    const QString title = tr("Download Files");
    // An empty name stands for no selection in the dialog.
    if (name.isEmpty()) {
        ui.showMessage(ShortProductName, tr("No files have been selected."),
                       MessageIcon::Information);
        return false;
    }
    // An unacceptable name shows its warning and ends here, with no question. No is the default
    // answer.
    if (!nameAccepted(ui, name) ||
        ui.showMessage(title, tr("Do you wish to download the selected file from the FTP site?"),
                       MessageIcon::Question, Yes | No, No) != Yes)
        return false;
    // The download goes straight into the local templates folder under the server's name,
    // replacing any file there.
    const bool done = withProgress(ui, tr("FileName:  ") + name, [&] {
        return context.facade.FtpGetFile(serverPath(name),
                                         QDir(templatesFolder(context.dataFolder)).filePath(name));
    });
    if (done)
        ui.showMessage(title, name + tr(" was downloaded."), MessageIcon::Information);
    else
        ui.showMessage(tr("Error Downloading"), tr("Unable to download") + name,
                       MessageIcon::Warning);
    return done;
}

bool deleteServerTemplate(ConnectionContext& context, const QString& name) {
    UserInterface& ui = context.ui;
    const QString title = tr("Delete Files");
    if (name.isEmpty()) {
        ui.showMessage(ShortProductName, tr("No files have been selected."),
                       MessageIcon::Information);
        return false;
    }
    if (!nameAccepted(ui, name) ||
        ui.showMessage(title,
                       tr("Do you wish to permanently delete ") + name + tr(" from the FTP site?"),
                       MessageIcon::Question, Yes | No, No) != Yes)
        return false;
    // Deletion has no progress window; its result decides which message is shown.
    const bool deleted = context.facade.FtpDelete(serverPath(name));
    if (deleted)
        ui.showMessage(title, tr("Template was deleted."), MessageIcon::Information);
    else
        ui.showMessage(title, tr("Unable to delete template."), MessageIcon::Warning);
    return deleted;
}

bool uploadTemplate(ConnectionContext& context, const QString& name) {
    UserInterface& ui = context.ui;
    // The question's opening quote is never closed; the text is the service's own.
    if (!nameAccepted(ui, name) ||
        ui.showMessage(ShortProductName,
                       tr("Do you wish to upload \"") + name + tr(" for others to share?"),
                       MessageIcon::Question, Yes | No, Yes) != Yes)
        return false;
    // The folder is made before the put, in case it is missing on the server.
    context.facade.FtpMakeDir(serverFolder);
    const bool done = withProgress(ui, tr("FileName:  ") + name, [&] {
        return PutComplete(context.facade, context.dataFolder,
                           QDir(templatesFolder(context.dataFolder)).filePath(name),
                           serverPath(name));
    });
    // Success and failure are both shown with the Information icon.
    ui.showMessage(tr("Export Templates"),
                   done ? tr("Template successfully uploaded.") : tr("Unable to upload template."),
                   MessageIcon::Information);
    return done;
}

const SharedList& sharedPhysicianList() {
    // Built on the first call and returned unchanged afterwards. C++ makes that first
    // initialisation happen only once.
    static const SharedList list =
        makeSharedList("DocList.txt", "DocList.tmp", "FileName:  (Physician List)",
                       "physician list", "Physician list");
    return list;
}

const SharedList& sharedAccountList() {
    static const SharedList list =
        makeSharedList("AcctList.txt", "AcctList.tmp", "FileName:  (Accounts List)",
                       "accounts list", "Accounts list");
    return list;
}

bool downloadSharedList(ConnectionContext& context, const SharedList& list,
                        const std::function<ListMerge(const QString& copyPath)>& merge) {
    UserInterface& ui = context.ui;
    // Ends here without a connection or without a Yes. Yes is the default button.
    if (!requireConnection(context) || ui.showMessage(ShortProductName, list.downloadQuestion,
                                                      MessageIcon::Question, Yes | No, Yes) != Yes)
        return false;
    const QString copy = QDir(context.dataFolder).filePath(list.temporaryName);
    const bool downloaded = withProgress(ui, list.progressLabel, [&] {
        return context.facade.FtpGetFile(serverPath(list.fileName), copy);
    });
    // A copy that is no list is refused as a failed download: nothing of it is merged.
    const ListMerge outcome = downloaded ? merge(copy) : ListMerge{};
    // The temporary copy is removed after a failed download as well as after a merge, so the data
    // folder never keeps it.
    QFile::remove(copy);
    // A failed download gives a default ListMerge whose merged is false, so it takes the same path
    // as a copy that is not a list.
    if (!outcome.merged) {
        ui.showMessage(ShortProductName, list.notDownloaded, MessageIcon::Information);
        return false;
    }
    QString message = list.downloaded;
    if (outcome.skippedLines > 0) {
        const QString skipped = skippedLinesNote(list, outcome.skippedLines);
        // Appended after two spaces to the success text. It is logged only when a log function is
        // set.
        message += QStringLiteral("  ") + skipped;
        if (context.log)
            context.log(skipped);
    }
    ui.showMessage(ShortProductName, message, MessageIcon::Information);
    return true;
}

bool uploadSharedList(ConnectionContext& context, const SharedList& list) {
    UserInterface& ui = context.ui;
    if (!requireConnection(context) || ui.showMessage(ShortProductName, list.uploadQuestion,
                                                      MessageIcon::Question, Yes | No, Yes) != Yes)
        return false;
    context.facade.FtpMakeDir(serverFolder);
    const QString local = QDir(context.dataFolder).filePath(list.fileName);
    const bool done = withProgress(ui, list.progressLabel, [&] {
        // A missing local file fails inside the progress window, without any put.
        return QFileInfo(local).isFile() &&
               PutComplete(context.facade, context.dataFolder, local, serverPath(list.fileName));
    });
    ui.showMessage(ShortProductName, done ? list.uploaded : list.notUploaded,
                   MessageIcon::Information);
    return done;
}

} // namespace pv
