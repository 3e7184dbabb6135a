#pragma once
// Where a download puts its files: the temporary transfer file every file passes through, the
// local type folder of a server folder, and moving a complete transfer file into place.

#include <QString>

namespace pv {

struct ConnectionContext;

// "x.tmp" in the data folder, or "x_.tmp" when an old "x.tmp" cannot be deleted.
QString chooseTemporaryFile(const QString& dataFolder);

// The local folder of a "Type" column text such as "type3" (absolute); empty when the text does
// not name a job-type folder.
QString localTypeFolder(const QString& dataFolder, const QString& typeText);

// Fetches a server file into the temporary file and checks that all of it arrived. A failed or
// short transfer leaves no temporary file behind.
bool fetchToTemporaryFile(ConnectionContext& context, const QString& remote,
                          const QString& temporaryFile);

// Puts the temporary file's content under `destination`, decrypted when `encrypted`. An older
// file there is replaced in one step, so the destination holds either the old file or the whole
// new one. The temporary file is gone afterwards. False (already shown) when nothing was stored.
bool storeTransferFile(ConnectionContext& context, const QString& temporaryFile,
                       const QString& destination, bool encrypted);

} // namespace pv
