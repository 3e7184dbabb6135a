/*
 * Turns a program name into the path of an executable and, when that fails, into a reason for the
 * user. findProgram sorts a name into one of three cases: an absolute path, a bare name, or a
 * relative path with a folder in it. programNotFoundReason follows the same three cases, so its
 * clause matches why the lookup came back empty. settingProgramNotFoundText puts that clause into
 * a whole sentence.
 */
#include "core/ui/program_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pv {

namespace {

// A bare name has no slash: "player" is bare, while "bin/player" and "./player" are not. The empty
// name is not bare, so it finds nothing.
bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/');
}

// The absolute folders keep their order, so the first match in the list still wins.
QStringList absoluteOnly(const QStringList& folders) {
    QStringList absolute;
    for (const QString& folder : folders)
        if (QDir::isAbsolutePath(folder))
            absolute << folder;
    return absolute;
}

QStringList absolutePathFolders() {
    return absoluteOnly(qEnvironmentVariable("PATH").split(QDir::listSeparator()));
}

} // namespace

QString findProgram(const QString& name, const QStringList& searchPath) {
    if (QDir::isAbsolutePath(name))
        return QStandardPaths::findExecutable(name);
    if (!isBareName(name))
        return {};
    // A search path that is given replaces the PATH entirely, and it is filtered the same way.
    const QStringList folders =
        searchPath.isEmpty() ? absolutePathFolders() : absoluteOnly(searchPath);
    // findExecutable searches the whole PATH, relative entries too, when it is given no folder.
    if (folders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, folders);
}

QString programNotFoundReason(const QString& name) {
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name) ? QStringLiteral("it is not a program that can run")
                                       : QStringLiteral("there is no such file");
    if (isBareName(name))
        return QStringLiteral("no folder of the PATH holds a program of that name");
    return QStringLiteral("a program is named by its full path or by a name found on the PATH");
}

QString settingProgramNotFoundText(const QString& role, const QString& name) {
    return QStringLiteral("The %1 \"%2\" set in the settings was not found: %3.")
        .arg(role, QDir::toNativeSeparators(name), programNotFoundReason(name));
}

} // namespace pv
