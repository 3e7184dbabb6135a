#pragma once
// The documents attached to one job, as the attachments window lists them: those in
// Documents/Done first (their captions say "done/"), then those in Documents, each with the icon
// of its state letter. Lock and temporary files of the editors and of this program are never
// listed. Nothing here writes into Done.

#include "core/settings/settings.h"

#include <QString>
#include <vector>

namespace pv {

enum class AttachmentIcon { Pending, Signed, WordDocument, OtherFile };

struct AttachmentItem {
    QString caption;  // the file name, "done/" + file name for documents in Done
    QString fileName; // the file name alone
    QString path;     // absolute, built from the folders' real names
    bool inDone = false;
    AttachmentIcon icon = AttachmentIcon::OtherFile;
};

inline const QString DoneCaptionPrefix = QStringLiteral("done/");

// The first character of a document's name is its state: P pending review, S signed.
AttachmentIcon attachmentIcon(const QString& fileName, const Settings& settings);

// Documents of the job named `jobName`, sorted by caption as the window shows them.
std::vector<AttachmentItem> RefreshAttachmentList(const QString& dataFolder,
                                                  const Settings& settings, const QString& jobName);

// The status line for a selected document: state prefix, size in whole KB (rounded down) and
// last-modified time; empty when the file is gone.
QString attachmentStatusText(const AttachmentItem& item);

} // namespace pv
