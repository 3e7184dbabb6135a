/*
 * Manages the Templates subfolder of a data folder, where each template is one file named by the
 * user. Every public operation first passes each name through templateNameProblem, and only then
 * builds a path with templatePath, so a refused name never becomes a path. Copies go through
 * copyWhole, which reads the source whole and writes it with savePrivateFile.
 */
#include "core/settings/template_folder.h"

#include "core/settings/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pv {

namespace {

constexpr qsizetype maxNameBytes = 255;

QString templatePath(const QString& dataFolder, const QString& name) {
    return QDir(templatesFolder(dataFolder)).filePath(name);
}

// Rejects a missing source or a directory up front. The whole file is read into memory before the
// target is written.
bool copyWhole(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile())
        return false;
    QFile in(source);
    return in.open(QIODevice::ReadOnly) && savePrivateFile(target, in.readAll());
}

} // namespace

QString templatesFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("Templates"));
}

QString templateNameProblem(const QString& name) {
    bool plain = !name.isEmpty() && !name.startsWith(u'.') && !name.startsWith(u'-') &&
                 QFile::encodeName(name).size() <= maxNameBytes &&
                 QFile::decodeName(QFile::encodeName(name)) == name;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c))
            plain = false;
    if (plain)
        return {};
    // Control characters in the name are shown as "?" inside the message.
    return QCoreApplication::translate(
               "pv::TemplateFolder",
               "\"%1\" cannot be a template name.  A template name is a file name of at most 255 "
               "bytes that does not begin with \".\" or \"-\" and holds none of / \\ : * ? \" < "
               "> | or control characters.")
        .arg(QString(name).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")),
                                   QStringLiteral("?")));
}

bool addTemplate(const QString& dataFolder, const QString& masterPath, const QString& name) {
    return templateNameProblem(name).isEmpty() &&
           copyWhole(masterPath, templatePath(dataFolder, name));
}

bool renameTemplate(const QString& dataFolder, const QString& name, const QString& newName) {
    // QFile::rename returns false when newName already exists, so a rename never replaces another
    // template.
    return templateNameProblem(name).isEmpty() && templateNameProblem(newName).isEmpty() &&
           QFile::rename(templatePath(dataFolder, name), templatePath(dataFolder, newName));
}

bool copyTemplate(const QString& dataFolder, const QString& name, const QString& newName) {
    return templateNameProblem(name).isEmpty() && templateNameProblem(newName).isEmpty() &&
           copyWhole(templatePath(dataFolder, name), templatePath(dataFolder, newName));
}

bool deleteTemplate(const QString& dataFolder, const QString& name) {
    return templateNameProblem(name).isEmpty() && QFile::remove(templatePath(dataFolder, name));
}

bool importTemplate(const QString& dataFolder, const QString& sourcePath) {
    // Only the last component of sourcePath is kept as the template's name; the folders before it
    // play no part in the target path.
    const QString name = QFileInfo(sourcePath).fileName();
    return templateNameProblem(name).isEmpty() &&
           copyWhole(sourcePath, templatePath(dataFolder, name));
}

} // namespace pv
