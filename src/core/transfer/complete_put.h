#pragma once
// Storing a file on the server complete or not at all. A file stored straight under its final
// name is half a file there when the connection dies mid-way, and a reviewer, the service or the
// next status synchronisation would take it as whole. So the file goes up under a temporary name
// in the same folder and takes its final name by a rename once all of it has arrived.
//
// The temporary name begins with "." (many servers hide such names), has no job's shape (nothing
// SameJob or JobFilePattern matches) and no voice or document extension. Every such name is noted
// in the data folder while it is in use (leftover_puts.h), so one a dead connection left behind is
// settled at the next logon.

#include <QString>

namespace pv {

class FtpFacade;

// A fresh temporary name, unique for each call.
QString temporaryPutName();
// Whether a name has the form temporaryPutName() gives.
bool isTemporaryPutName(const QString& name);

// Stores `localFile` under `remotePath` ("folder/name", as the facade's routines take it). A
// server that refuses to rename onto an existing name gets the old copy moved aside first and
// deleted after the rename, so the name is briefly absent but never half; when the new copy
// cannot take the name, the old one is put back. On failure (Cancel included) the temporary name
// is deleted; the facade has logged why.
bool PutComplete(FtpFacade& facade, const QString& dataFolder, const QString& localFile,
                 const QString& remotePath);

} // namespace pv
