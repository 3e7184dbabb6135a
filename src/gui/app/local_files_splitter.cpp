/*
 * A vertical splitter whose handles are LocalFilesHandle objects made by createHandle. The handle
 * width and each handle's size hint both use HandleHeight, so the label fits.
 */
#include "gui/app/local_files_splitter.h"

namespace pv {

namespace {
constexpr int HandleHeight = 18;
}

LocalFilesHandle::LocalFilesHandle(QSplitter* parent)
    : QSplitterHandle(Qt::Vertical, parent), lblLocalFiles(new QLabel(tr("Local Files"), this)) {
    lblLocalFiles->move(8, 3);
    lblLocalFiles->adjustSize();
    // Clicks pass through the label, so dragging on it still moves the handle.
    lblLocalFiles->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::SizeVerCursor);
}

QSize LocalFilesHandle::sizeHint() const {
    return {QSplitterHandle::sizeHint().width(), HandleHeight};
}

LocalFilesSplitter::LocalFilesSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setHandleWidth(HandleHeight);
    setChildrenCollapsible(false);
}

QSplitterHandle* LocalFilesSplitter::createHandle() {
    return new LocalFilesHandle(this);
}

} // namespace pv
