/*
 * Returns a callable that lists a type folder afresh on each call; it holds the facade by
 * reference, so the facade must outlive it.
 */
#include "core/transfer/server_folder_names.h"

#include "core/ftp/ftp_facade.h"

namespace pv {

ServerFolderNames serverFolderNames(FtpFacade& facade) {
    return [&facade](const QString& typeFolder) -> std::optional<QStringList> {
        QStringList names;
        if (!facade.FtpListNames(typeFolder, names))
            return std::nullopt;
        return names;
    };
}

} // namespace pv
