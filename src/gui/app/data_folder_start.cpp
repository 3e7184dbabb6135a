/*
 * Settles the data folder at start-up. resolveDataFolder picks the path from the registry values,
 * the per-user data location and the program's folder. prepareDataFolder then makes and enters
 * that path. Only when that succeeds is a newly chosen AppDataDir written back, so a folder that
 * cannot be used is never stored as the choice.
 */
#include "gui/app/data_folder_start.h"

#include "core/settings/data_folder.h"
#include "core/settings/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace pv {

DataFolderStart enterDataFolder() {
    const DataFolderChoice choice =
        resolveDataFolder(registry::readAppDataDir(), registry::readUseInstallDir(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                          QCoreApplication::applicationDirPath());
    const QString problem = prepareDataFolder(choice.path);
    if (!problem.isEmpty()) {
        // The settings dialog needs a data folder too, so the message names the one place
        // the folder can be changed without the program.
        return {QString(),
                QCoreApplication::translate("pv", "The data folder %1 cannot be used: %2.\n\n"
                                                  "Parlevox Transcriptionist will close. Make "
                                                  "the folder writable, or name another folder "
                                                  "as AppDataDir in %3.")
                    .arg(QDir::toNativeSeparators(choice.path), problem,
                         QDir::toNativeSeparators(registry::location()))};
    }
    // Only a non-empty appDataDirToWrite is stored; an empty one leaves the registry as it is.
    if (!choice.appDataDirToWrite.isEmpty())
        registry::writeAppDataDir(choice.appDataDirToWrite);
    return {choice.path, QString()};
}

} // namespace pv
