#pragma once
// The row images of the status summary: the status images of the job lists for the Status
// tab, and the pictures of a job type, a dictator and a transcriptionist for theirs.

#include <QPixmap>

namespace pv {

// A null pixmap for an index without a picture.
QPixmap summaryRowImage(int index);
// What that picture says, for a screen reader; empty where there is no picture.
QString summaryRowImageText(int index);

} // namespace pv
