#pragma once
// The shared routines of an upload: one local file to the server through the temporary transfer
// file, what follows a header or document upload on the server (stale copies removed, the
// server attachment list kept current), and the server row of a re-uploaded voice file.

#include "core/transfer/download_job.h"

#include <QString>

namespace pv {

struct ConnectionContext;

// Stores the local file on the server complete or not at all: as it is, or with EncryptFiles
// encrypted through the temporary transfer file. A file that cannot be read or encrypted is
// shown and logged and nothing is sent. `count` is the progress window's "n of m".
bool UploadLocalFile(ConnectionContext& context, const QString& localPath,
                     const QString& remotePath, TransferCount count);

// After a header or document of the job at `localRow` went up as `uploadedName`: logs it, deletes
// the job's stale copies in its server folder (the other variant, plain or "_", and the copies a
// review replaces) and records the new file in the server attachment list.
void AfterAttachmentUpload(ConnectionContext& context, int localRow, const QString& uploadedName);

// After the voice file of the job at `localRow` went up as `uploadedName`: its server row.
void AddUploadedVoice(ConnectionContext& context, int localRow, const QString& uploadedName);

// Equal once one final "_" is dropped from each.
bool SameIgnoringUnderscore(const QString& a, const QString& b);

} // namespace pv
