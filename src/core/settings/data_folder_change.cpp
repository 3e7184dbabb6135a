/*
 * Checks, prepares and records a move of the data folder. Every path is compared or returned
 * through withTrailingSlash, so "a/b" and "a/b/" count as one folder. prepareMovedDataFolder makes
 * the new folder writable, copies the two list files and carries over the Startup keys that the
 * new ftpb.ini lacks. recordDataFolder writes the two registry values. Each step returns at its
 * first failure.
 */
#include "core/settings/data_folder_change.h"

#include "core/settings/data_folder.h"
#include "core/settings/ini_file.h"
#include "core/settings/private_files.h"
#include "core/settings/registry.h"
#include "core/settings/setting_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pv {

namespace {

// cleanPath drops a trailing slash and doubled separators, so one slash is added back. For
// example, "/data//x/" and "/data/x" both become "/data/x/".
QString withTrailingSlash(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

QString settingsFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("ftpb.ini"));
}

// A key that the new file already holds keeps the new file's value, even when that value is empty,
// because only a missing key (nullopt) is copied. The values go across as stored text. The file is
// not touched when nothing is missing.
bool carryMissingKeys(const QString& oldFolder, const QString& newFolder) {
    const IniFile old(settingsFile(oldFolder));
    IniFile fresh(settingsFile(newFolder));
    QList<std::pair<QString, QString>> missing;
    for (const auto& entry : old.entries(startupSection()))
        if (!fresh.value(startupSection(), entry.first))
            missing.append(entry);
    return missing.isEmpty() || fresh.writeStrings(startupSection(), missing);
}

} // namespace

DataFolderTarget dataFolderTarget(const QString& field, bool useInstallDir,
                                  const QString& programDir) {
    // appDataDir always holds the field's folder, even when the folder in use is the program's
    // own.
    return {withTrailingSlash(useInstallDir ? programDir : field), withTrailingSlash(field),
            useInstallDir};
}

bool dataFolderChanges(const QString& currentFolder, bool currentUseInstallDir,
                       const QString& field, bool useInstallDir) {
    // Both sides are compared after cleaning, so a trailing slash or a "./" segment alone does not
    // count as a change.
    return withTrailingSlash(field) != withTrailingSlash(currentFolder) ||
           useInstallDir != currentUseInstallDir;
}

QString dataFolderChangeQuestion(const QString& folder) {
    return QCoreApplication::translate(
               "pv::DataFolderChange",
               "You are about to change the location of the data folder to \"%1\".  All data in "
               "the previous location will not be visible and some settings will be lost and "
               "must be reentered.  The application will close and need to be restarted.  Do "
               "you with to proceed?")
        .arg(QDir::toNativeSeparators(folder));
}

// Each problem is a phrase that follows the folder's name. A list file that the old folder does
// not have is skipped, not treated as a failure.
QString prepareMovedDataFolder(const QString& oldFolder, const QString& newFolder) {
    if (QString problem = makeWritableFolder(newFolder); !problem.isEmpty())
        return problem;
    for (const char* list : {"AcctList.txt", "DocList.txt"}) {
        const QString source = QDir(oldFolder).filePath(QLatin1String(list));
        const QString target = QDir(newFolder).filePath(QLatin1String(list));
        if (QFileInfo::exists(source) && !QFileInfo::exists(target) && !copyPrivate(source, target))
            return QStringLiteral("%1 could not be copied into it").arg(QLatin1String(list));
    }
    // Runs after the copies, so a failed ini write leaves any list files already copied in the new
    // folder.
    if (!carryMissingKeys(oldFolder, newFolder))
        return QStringLiteral("its ftpb.ini could not be written");
    return {};
}

bool recordDataFolder(const DataFolderTarget& target) {
    return registry::writeAppDataDir(target.appDataDir) &&
           registry::writeUseInstallDir(target.useInstallDir);
}

} // namespace pv
