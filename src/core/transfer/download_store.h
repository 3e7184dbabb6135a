#pragma once
// Where a download puts its files: the local type folder of a server folder, fetching a file
// into its transfer file, and moving a complete transfer file into place.

#include <QString>

namespace pv {

struct ConnectionContext;
class TransferFile;

// The local folder of a "Type" column text such as "type3" (absolute); empty when the text does
// not name a job-type folder.
QString localTypeFolder(const QString& dataFolder, const QString& typeText);

// Fetches a server file into the transfer file and checks that all of it arrived. False when it
// did not, or when the transfer file could not be made (the user is told).
bool fetchToTransferFile(ConnectionContext& context, const QString& remote,
                         const TransferFile& transferFile);

// Puts the temporary file's content under `destination`, decrypted when `encrypted`. An older
// file there is replaced in one step, so the destination holds either the old file or the whole
// new one. The temporary file is gone afterwards. False (already shown) when nothing was stored.
bool storeTransferFile(ConnectionContext& context, const QString& temporaryFile,
                       const QString& destination, bool encrypted);

} // namespace pv
