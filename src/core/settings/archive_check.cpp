/*
 * Checks a proposed archive folder against the data folder and reports the first problem it finds
 * as a message. archiveFolderProblem tests, in order, for an empty folder, a path that is not
 * absolute, the data folder itself once links are resolved, a place inside one of the data
 * folder's own folders, an existing file, and a folder that cannot be written.
 * confirmArchiveFolder shows that message; when archiving is on and the folder is missing, it asks
 * whether to create the folder.
 */
#include "core/settings/archive_check.h"

#include "core/settings/private_files.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pv {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("pv::ArchiveCheck", text);
}

QString invalidFolderText() {
    return tr("Archive folder is invalid.  Please enter a valid archive folder.");
}

// The path with links resolved as far as the folders exist, so a link cannot hide where it lies.
QString resolvedPath(const QString& path) {
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Walks up to an existing folder or the root, collecting the missing tail: for /a/link/new/x
    // where only /a/link exists, the tail is new/x.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        existing = info.path();
    }
    // canonicalFilePath resolves links in the existing part, and the missing tail is put back as
    // written, so /a/link pointing at /srv gives /srv/new/x.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString base = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? base : QDir::cleanPath(base + u'/' + rest);
}

// The data folder's own folders, whose files the start-up pass would otherwise move around.
bool isStoreFolder(const QString& firstName) {
    // The match ignores case, so Type3, HEADERS and voice all match; typeN takes any number of
    // digits.
    static const QRegularExpression storeFolder(
        QStringLiteral("^(type[0-9]+|headers|documents|voice|templates)$"),
        QRegularExpression::CaseInsensitiveOption);
    return storeFolder.match(firstName).hasMatch();
}

} // namespace

QString archiveFolderProblem(const QString& folder, const QString& dataFolder, bool doArchive) {
    // With archiving off, an empty folder is accepted.
    if (folder.trimmed().isEmpty())
        return doArchive ? invalidFolderText() : QString();
    if (!QDir::isAbsolutePath(folder))
        return tr("The archive folder \"%1\" is not a full path.  Please enter a folder that "
                  "begins with \"/\".")
            .arg(folder);
    const QString archive = resolvedPath(folder);
    const QString data = resolvedPath(dataFolder);
    if (archive == data)
        return tr("The archive folder cannot be the data folder.  Please enter another folder.");
    // The added slash keeps a sibling such as /data2 from counting as inside /data. Only the first
    // folder below the data folder is tested, so its other subfolders are allowed.
    if (archive.startsWith(data + u'/') &&
        isStoreFolder(archive.mid(data.size() + 1).section(u'/', 0, 0)))
        return tr("The archive folder cannot lie inside the data folder's job, Headers, "
                  "Documents, Voice or Templates folders.  Please enter another folder.");
    const QFileInfo info(archive);
    if (info.exists() && !info.isDir())
        return tr("\"%1\" is a file, not a folder.  Please enter a valid archive folder.")
            .arg(folder);
    if (info.isDir() && !info.isWritable())
        return tr("The archive folder \"%1\" cannot be written.  Please enter a valid archive "
                  "folder.")
            .arg(folder);
    return {};
}

bool confirmArchiveFolder(UserInterface& ui, const QString& folder, const QString& dataFolder,
                          bool doArchive) {
    const QString& title = ShortProductName;
    const QString problem = archiveFolderProblem(folder, dataFolder, doArchive);
    if (!problem.isEmpty()) {
        ui.showMessage(title, problem, MessageIcon::Information);
        return false;
    }
    // With archiving off, a missing folder is accepted and not created.
    if (!doArchive || QFileInfo(folder).isDir())
        return true;
    // The question defaults to No; answering No and failing to create the folder both end in the
    // same invalid-folder message.
    if (ui.showMessage(title,
                       tr("The archive folder does not exist.  Do you wish to create folder "
                          "\"%1\"?")
                           .arg(folder),
                       MessageIcon::Question, Yes | No, No) != Yes ||
        !makePrivateFolder(folder)) {
        ui.showMessage(title, invalidFolderText(), MessageIcon::Information);
        return false;
    }
    return true;
}

} // namespace pv
