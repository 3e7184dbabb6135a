#pragma once
// Where LibreOffice is: the program that starts it (soffice) and the version its profiles carry.

#include <QString>
#include <optional>

namespace pv {

struct OfficeInstallation {
    QString program; // absolute path of soffice
    QString version; // "7.4"; empty when the installation does not say
};

// The WordProcessor setting names soffice (by full path or by a name on the PATH) or the folder
// holding it; an empty setting means soffice on the PATH, then LibreOffice's own program folder.
// Nothing when it is not there.
std::optional<OfficeInstallation> findOffice(const QString& setting);

} // namespace pv
