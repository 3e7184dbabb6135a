#pragma once
// The pictures of the job lists, drawn at run time. Status images (the row's small image and
// the header's sort arrows) and state images (attachments) keep the indexes the job-name
// routines give.

#include <QPixmap>

namespace pv {

enum StatusImageIndex : int {
    StatNewImage = 0,
    NewImage = 1,
    DownloadedImage = 2,
    LaterStageImage = 3,
    LockedImage = 4,
    SortAscendingImage = 5,
    SortDescendingImage = 6,
    StatusImageCount = 7
};

enum StateImageIndex : int {
    OneAttachmentImage = 0,
    SeveralAttachmentsImage = 1,
    MarkedForQaImage = 2,
    SentForQaImage = 3,
    BeingReviewedImage = 4,
    SignaturePendingImage = 5,
    OneDocumentImage = 6,
    SignedImage = 7,
    StateImageCount = 8
};

inline constexpr QSize StatusImageSize(16, 16);
inline constexpr QSize StateImageSize(12, 16);

// A null pixmap for an index outside the image list.
QPixmap statusImage(int index);
QPixmap stateImage(int index);

// A row's decoration: the state image (or its blank space) followed by the small image.
QPixmap jobRowDecoration(int smallImage, int stateImage);

// What each picture says, for those who do not see it (a screen reader); empty for an index
// outside the image list.
QString statusImageText(int index);
QString stateImageText(int index);
// The decoration's pictures in the order they show, separated by commas.
QString jobRowDecorationText(int smallImage, int stateImage);

} // namespace pv
