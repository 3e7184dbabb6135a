/*
 * Resolves soffice from the setting, or else from the PATH and then LibreOffice's program folder,
 * and reads the version from the bootstraprc beside the program's resolved location.
 */
#include "core/documents/office_installation.h"

#include "core/ui/program_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pv {

namespace {

const QString ProgramName = QStringLiteral("soffice");
const QString ProgramFolder = QStringLiteral("/usr/lib/libreoffice/program");

// A folder (given by its full path) holds soffice; anything else names the program itself.
QString programAt(const QString& setting) {
    // Only an absolute path to an existing folder is searched inside; anything else is treated as
    // a program name.
    if (QDir::isAbsolutePath(setting) && QFileInfo(setting).isDir())
        return findProgram(QDir(setting).filePath(ProgramName));
    return findProgram(setting);
}

// bootstraprc beside the real program says "ProductKey=LibreOffice 7.4".
QString versionBeside(const QString& program) {
    // canonicalFilePath follows links, so a soffice link on the PATH leads to the installation's
    // own folder.
    const QString folder = QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
    const QString bootstrap = QDir(folder).filePath(QStringLiteral("bootstraprc"));
    if (!QFileInfo::exists(bootstrap))
        return {};
    const QSettings values(bootstrap, QSettings::IniFormat);
    const QString key = values.value(QStringLiteral("Bootstrap/ProductKey")).toString();
    // Takes the last space-separated word; a missing key gives an empty version.
    return key.section(u' ', -1);
}

} // namespace

std::optional<OfficeInstallation> findOffice(const QString& setting) {
    QString program;
    if (!setting.trimmed().isEmpty()) {
        program = programAt(setting.trimmed());
    } else {
        program = findProgram(ProgramName);
        if (program.isEmpty())
            program = programAt(ProgramFolder);
    }
    if (program.isEmpty())
        return std::nullopt;
    return OfficeInstallation{program, versionBeside(program)};
}

} // namespace pv
