#pragma once
// The attachments window's four document icons: pending review, signed, word-processor
// document and any other file.

#include "core/documents/attachment_list.h"

#include <QIcon>

namespace pv {

QIcon attachmentIconImage(AttachmentIcon icon);

} // namespace pv
