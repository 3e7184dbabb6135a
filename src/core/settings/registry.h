#pragma once
// The two per-user registry values of the client, kept in the platform's native settings store (a
// config file on this platform, the registry on Windows) under the same organisation and
// application names.

#include <QString>

namespace pv::registry {

// The data folder as last chosen; empty when never written.
QString readAppDataDir();
bool writeAppDataDir(const QString& folder);

// Whether the program's own folder is the data folder; false when never written.
bool readUseInstallDir();
bool writeUseInstallDir(bool use);

// Where the two values are kept, to name it to the user.
QString location();

} // namespace pv::registry
