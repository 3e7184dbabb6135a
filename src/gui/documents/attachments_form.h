#pragma once
// The attachments window: the documents of one local job, with commands to add, create, edit,
// delete, print and inspect them, and files dropped from the file manager imported. One window
// for the whole run, shown modally for the job selected in the main window. Its commands are
// the core routines of attachment_commands.h and attach_document.h; the window keeps the list,
// the status line and the pause window of an import.

#include "core/documents/attach_document.h"
#include "core/documents/word_processor.h"
#include "gui/companions/pause_window.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pv {

struct AttachmentsServices {
    LocalStore& store;
    Settings& settings;
    QString textEditorIni; // filebinder.ini
    std::function<WordProcessor&()> wordProcessor;
    const bool* busyCancel = nullptr;
    // The main window's routines on its selected job.
    std::function<void()> createDocument; // the new-document dialog in create mode
    std::function<void()> showProperties; // the same dialog in properties mode
    std::function<void()> playVoiceFile;
};

class TfrmAttachments : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAttachments(AttachmentsServices services, QWidget* parent = nullptr);

    // Shows the window modally for the job in `row` of the local list.
    int showForJob(int row);
    // Takes the job in `row` and fills the window, without showing it.
    void openForJob(int row);
    const AttachmentJob& job() const { return m_job; }
    // The pause window while dropped files are imported.
    TfrmPause* pauseWindow() const { return m_pause; }
    QString statusText() const;

    QTreeWidget* ListView1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuProp = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuPlay = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* pmnuShowFolder = nullptr;

public slots:
    void FormShow();
    void RefreshAttachmentList();
    void ListView1Click();
    void mnuAddClick();
    void mnuNewClick();
    void mnuEditClick();
    void mnuDeleteClick();
    void mnuPrintClick();
    void mnuPropClick();
    void mnuPlayClick();
    void mnuSettingsClick();
    void pmnuShowFolderClick();
    void mnuExitClick();
    // Imports files dropped on the window (their addresses as the file manager gave them).
    void FormDropFiles(const QList<QUrl>& urls);

protected:
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void setStatusText(const QString& text);
    AttachmentItem* selectedItem();
    void followEditing(const QString& document);
    void editorReady(const QString& document);

    AttachmentsServices m_services;
    AttachmentJob m_job;
    std::vector<AttachmentItem> m_items;
    QPointer<TfrmPause> m_pause;
    QTimer* m_openingTimeout = nullptr;
    QString m_opening; // the document the word processor is opening
    QPointer<WordProcessor> m_followed;
};

} // namespace pv
