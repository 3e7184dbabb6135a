#pragma once
// The splitter between the server list and the local list. Its 18-pixel handle carries the
// "Local Files" label, 8 pixels from the left and 3 pixels below the handle's top edge.

#include <QLabel>
#include <QSplitter>
#include <QSplitterHandle>

namespace pv {

class LocalFilesHandle : public QSplitterHandle {
    Q_OBJECT

public:
    explicit LocalFilesHandle(QSplitter* parent);
    QSize sizeHint() const override;

    QLabel* lblLocalFiles;
};

class LocalFilesSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit LocalFilesSplitter(QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace pv
