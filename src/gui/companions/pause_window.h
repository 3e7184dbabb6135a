#pragma once
// The pause window: an animation and the name of the file being imported, shown (not modal)
// while dropped files are copied into a job's attachments. Created for one import.

#include <QDialog>

class QLabel;

namespace pv {

class CopyFilesAnimation;

class TfrmPause : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPause(QWidget* owner);

    // "File:  " + the name of the file being imported.
    void setCurrentFile(const QString& fileName);

    CopyFilesAnimation* anmPause = nullptr;
    QLabel* lblCurFile = nullptr;
};

} // namespace pv
