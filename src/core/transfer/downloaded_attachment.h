#pragma once
// Where a downloaded header or document goes. A download never replaces a local copy that
// differs from the server's, since the local one may hold work the user has not sent: the
// server's copy is stored beside it under a numbered name instead, and the caller says so. A
// header's copy also gets ".txt" after its ".hdr", so it is never taken for the job's header.

#include <QString>

namespace pv {

struct ConnectionContext;

struct AttachmentTarget {
    QString destination; // the path the server's name gives, in Headers or Documents
    // The local file the server's copy must not replace: the destination itself, or for a
    // header the job's header whatever its name; empty when the job has none.
    QString localCopy;
    bool header = false;
    bool encrypted = false; // the transfer file is to be deciphered
};

enum class Placement {
    Stored,       // under the destination, where nothing was
    AlreadyHere,  // the local copy (or one kept beside it earlier) is the same
    StoredBeside, // the local copy differs and stays; the server's is beside it
    Failed,       // the user has been told
};

struct PlacedAttachment {
    Placement placement = Placement::Failed;
    QString path; // where the server's copy now is
};

// Moves the transfer file's content into place; the transfer file is gone afterwards.
PlacedAttachment placeDownloadedAttachment(ConnectionContext& context, const QString& transferFile,
                                           const AttachmentTarget& target);

} // namespace pv
