/*
 * Runs the attachments window for one local job: a single-column list of the job's documents, a
 * menu bar, tool bar and context menu sharing one set of actions, and a status line. The window
 * holds an AttachmentJob that the core command routines work on. Each command slot passes that job
 * and the selected item to its routine, then refreshes the list when the routine reports a change.
 * List rows store indexes into m_items, so the two are always rebuilt together. After an edit
 * starts in the word processor, the status line waits for the document to open or close, or for a
 * one-minute timeout.
 */
#include "gui/documents/attachments_form.h"

#include "core/documents/word_processor.h"
#include "core/jobs/local_store.h"
#include "core/ui/job_list.h"
#include "gui/companions/copy_files_animation.h"
#include "gui/companions/pause_window.h"
#include "gui/documents/attachment_icons.h"
#include "gui/ui/themed_icon.h"
#include "gui/ui/tool_bar_overflow.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

namespace pv {

namespace {

constexpr auto OpeningTimeout = std::chrono::seconds(60);
constexpr int ItemIndexRole = Qt::UserRole;

} // namespace

// The job starts with row -1 and no name until openForJob sets them. Its status callback writes to
// StatusBar1, which is created later in this constructor, so the callback must not run before
// then.
TfrmAttachments::TfrmAttachments(AttachmentsServices services, QWidget* parent)
    : QDialog(parent),
      m_services(std::move(services)), m_job{m_services.store,
                                             m_services.settings,
                                             m_services.textEditorIni,
                                             m_services.wordProcessor,
                                             m_services.busyCancel,
                                             -1,
                                             {},
                                             [this](const QString& text) { setStatusText(text); }} {
    setObjectName(QStringLiteral("TfrmAttachments"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(520, 340);
    setAcceptDrops(true);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(tr("Attached Documents"));
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("File Name")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setIconSize(QSize(16, 16));
    // The filter lets Enter on the list edit the selected document instead of reaching the
    // dialog's default-button handling.
    ListView1->installEventFilter(this);

    // The actions must exist before createMenus places them in the menus, tool bar and popup.
    createActions();
    createMenus();

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setTextFormat(Qt::PlainText);
    auto* statusBar = new QStatusBar(this);
    statusBar->addWidget(StatusBar1, 1);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // createMenus makes the only QMenuBar child, which findChild fetches for the layout's menu-bar
    // slot.
    layout->setMenuBar(findChild<QMenuBar*>());
    layout->addWidget(ToolBar1);
    layout->addWidget(ListView1, 1);
    layout->addWidget(statusBar);

    connect(ListView1, &QTreeWidget::itemClicked, this, &TfrmAttachments::ListView1Click);
    // A selection change, e.g. by the arrow keys, updates the status line just as a click does.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TfrmAttachments::ListView1Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfrmAttachments::mnuEditClick);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
    });

    m_openingTimeout = new QTimer(this);
    m_openingTimeout->setSingleShot(true);
    m_openingTimeout->setInterval(OpeningTimeout);
    // On timeout the awaited document is handed to editorReady as if it had opened, which ends the
    // wait and restores the hint.
    connect(m_openingTimeout, &QTimer::timeout, this, [this] { editorReady(m_opening); });
}

void TfrmAttachments::createActions() {
    const auto command = [this](const QString& caption, const QString& hint, const char* name,
                                void (TfrmAttachments::*slot)(), const QKeySequence& shortcut,
                                const char* icon) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setIcon(themedIcon(QLatin1String(icon)));
        connect(action, &QAction::triggered, this, slot);
        // Adding the action to the dialog makes its shortcut work anywhere in the window, whatever
        // menu or overflow it sits in.
        addAction(action);
        return action;
    };
    mnuAdd = command(tr("&Add External Document"), tr("Add External Document"), "mnuAdd",
                     &TfrmAttachments::mnuAddClick, QKeySequence(Qt::CTRL | Qt::Key_A), "list-add");
    mnuNew =
        command(tr("Create &New Document"), tr("Create New Document"), "mnuNew",
                &TfrmAttachments::mnuNewClick, QKeySequence(Qt::CTRL | Qt::Key_N), "document-new");
    mnuEdit = command(tr("&Edit Document"), tr("Edit Document"), "mnuEdit",
                      &TfrmAttachments::mnuEditClick, QKeySequence(Qt::CTRL | Qt::Key_E),
                      "document-edit");
    mnuDelete =
        command(tr("&Delete Document"), tr("Delete Document"), "mnuDelete",
                &TfrmAttachments::mnuDeleteClick, QKeySequence(Qt::Key_Delete), "edit-delete");
    mnuPrint =
        command(tr("&Print"), tr("Print Document"), "mnuPrint", &TfrmAttachments::mnuPrintClick,
                QKeySequence(Qt::CTRL | Qt::Key_P), "document-print");
    mnuProp =
        command(tr("P&roperties"), tr("File Properties"), "mnuProp", &TfrmAttachments::mnuPropClick,
                QKeySequence(Qt::CTRL | Qt::Key_R), "document-properties");
    mnuPlay = command(tr("Play &Sound File"), tr("Play Sound File"), "mnuPlay",
                      &TfrmAttachments::mnuPlayClick, QKeySequence(Qt::CTRL | Qt::Key_S),
                      "media-playback-start");
    mnuSettings = command(tr("&Settings"), tr("Settings"), "mnuSettings",
                          &TfrmAttachments::mnuSettingsClick, {}, "preferences-system");
    pmnuShowFolder = command(tr("Show in &Folder"), tr("Show in Folder"), "pmnuShowFolder",
                             &TfrmAttachments::pmnuShowFolderClick, {}, "folder-open");
    mnuExit = command(tr("E&xit"), tr("Close Window"), "mnuExit", &TfrmAttachments::mnuExitClick,
                      {}, "window-close");
}

void TfrmAttachments::createMenus() {
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(tr("&File"));
    file->addActions({mnuAdd, mnuNew, mnuEdit, mnuDelete, mnuPrint, mnuProp});
    file->addSeparator();
    file->addAction(mnuExit);
    QMenu* tools = menuBar->addMenu(tr("&Tools"));
    tools->addActions({mnuPlay, mnuSettings});

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->addActions({mnuAdd, mnuNew, mnuEdit, mnuDelete, mnuPrint, mnuProp});
    ToolBar1->addSeparator();
    ToolBar1->addActions({mnuPlay, mnuSettings});
    ToolBar1->addSeparator();
    ToolBar1->addAction(mnuExit);
    nameOverflowButton(*ToolBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({mnuAdd, mnuNew, mnuEdit, mnuDelete, mnuPrint, mnuProp});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(pmnuShowFolder);
}

int TfrmAttachments::showForJob(int row) {
    openForJob(row);
    // exec runs a local event loop and returns once done has run.
    return exec();
}

void TfrmAttachments::openForJob(int row) {
    m_job.row = row;
    // The job name is the list caption of that row, and the title, hint and list are all derived
    // from it.
    m_job.jobName = m_services.store.localList.caption(row);
    FormShow();
}

QString TfrmAttachments::statusText() const {
    return StatusBar1->text();
}

void TfrmAttachments::FormShow() {
    setWindowTitle(QStringLiteral("Attachments for ") + m_job.jobName);
    setStatusText(dragAndDropHint());
    RefreshAttachmentList();
}

void TfrmAttachments::setStatusText(const QString& text) {
    StatusBar1->setText(text);
}

void TfrmAttachments::RefreshAttachmentList() {
    m_items =
        pv::RefreshAttachmentList(m_services.store.dataFolder, m_services.settings, m_job.jobName);
    // Blocking signals keeps clear() from firing itemSelectionChanged into ListView1Click while
    // m_items and the rows disagree.
    const QSignalBlocker quiet(ListView1);
    ListView1->clear();
    for (int index = 0; index < int(m_items.size()); ++index) {
        auto* item = new QTreeWidgetItem(ListView1, {m_items[size_t(index)].caption});
        item->setIcon(0, attachmentIconImage(m_items[size_t(index)].icon));
        // The row keeps its index into m_items, and selectedItem reads it back.
        item->setData(0, ItemIndexRole, index);
    }
}

AttachmentItem* TfrmAttachments::selectedItem() {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int index = selected.first()->data(0, ItemIndexRole).toInt();
    // An index outside m_items gives null, the same as no selection.
    return index >= 0 && index < int(m_items.size()) ? &m_items[size_t(index)] : nullptr;
}

void TfrmAttachments::ListView1Click() {
    if (const AttachmentItem* item = selectedItem())
        setStatusText(attachmentStatusText(*item));
}

void TfrmAttachments::mnuAddClick() {
    if (pv::mnuAddClick(m_job))
        RefreshAttachmentList();
}

void TfrmAttachments::mnuNewClick() {
    if (m_services.createDocument)
        m_services.createDocument();
    // The header is read again after the dialog, since creating a document can change it; the list
    // then shows any new file.
    ReadJobHeader(m_services.store, m_job.row);
    RefreshAttachmentList();
}

void TfrmAttachments::mnuEditClick() {
    AttachmentItem* item = selectedItem();
    // The routine is called even with nothing selected; the row below is updated only if there was
    // a selection.
    const EditStarted started = pv::mnuEditClick(m_job, item);
    if (!item)
        return;
    // A pending document was renamed reviewed: its row follows.
    if (QTreeWidgetItem* row = ListView1->selectedItems().value(0)) {
        // The row is changed in place instead of rebuilding the list, so the selection and its
        // index into m_items stay as they were.
        row->setText(0, item->caption);
        row->setIcon(0, attachmentIconImage(item->icon));
    }
    if (started == EditStarted::WordProcessor)
        followEditing(item->path);
}

// The hint returns once the word processor shows the document, or gives up on it.
void TfrmAttachments::followEditing(const QString& document) {
    WordProcessor& wordProcessor = m_services.wordProcessor();
    // Connections are made once per word-processor object. The QPointer goes null if that object
    // is destroyed, so a later one is connected afresh.
    if (m_followed != &wordProcessor) {
        m_followed = &wordProcessor;
        connect(&wordProcessor, &WordProcessor::documentOpened, this,
                &TfrmAttachments::editorReady);
        connect(&wordProcessor, &WordProcessor::documentClosed, this,
                &TfrmAttachments::editorReady);
    }
    // Comparing absolute paths makes a relative and an absolute name for the same file match.
    m_opening = QFileInfo(document).absoluteFilePath();
    // start() restarts a running timer, so a second edit replaces the wait for the first document.
    m_openingTimeout->start();
}

void TfrmAttachments::editorReady(const QString& document) {
    // Signals for other documents, or arriving when nothing is awaited, change nothing.
    if (m_opening.isEmpty() || QFileInfo(document).absoluteFilePath() != m_opening)
        return;
    m_opening.clear();
    m_openingTimeout->stop();
    setStatusText(dragAndDropHint());
}

void TfrmAttachments::mnuDeleteClick() {
    // When the routine asks for CloseWindow the window closes without a refresh; otherwise the
    // list is rebuilt even if nothing was deleted.
    if (pv::mnuDeleteClick(m_job, selectedItem()) == DeleteOutcome::CloseWindow)
        close();
    else
        RefreshAttachmentList();
}

void TfrmAttachments::mnuPrintClick() {
    pv::mnuPrintClick(m_job, selectedItem());
}

void TfrmAttachments::mnuPropClick() {
    if (m_services.showProperties)
        m_services.showProperties();
}

void TfrmAttachments::mnuPlayClick() {
    if (m_services.playVoiceFile)
        m_services.playVoiceFile();
}

void TfrmAttachments::mnuSettingsClick() {
    pv::mnuSettingsClick(m_job);
}

void TfrmAttachments::pmnuShowFolderClick() {
    pv::pmnuShowFolderClick(m_job, selectedItem());
}

void TfrmAttachments::mnuExitClick() {
    close();
}

// FormClose: every way of closing passes here.
void TfrmAttachments::done(int result) {
    // The core close routine runs before QDialog sets the result and hides the window.
    AttachmentsFormClose(m_job);
    QDialog::done(result);
}

bool TfrmAttachments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Return and Enter are taken; other keys go on to the list.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            mnuEditClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAttachments::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted; whether they are usable files is left to the import.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmAttachments::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// The drop is taken at once, so the file manager is not held while the user answers.
void TfrmAttachments::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    // The URLs are copied out because the mime data belongs to the drag and is not kept after the
    // event.
    const QList<QUrl> urls = event->mimeData()->urls();
    QTimer::singleShot(0, this, [this, urls] { FormDropFiles(urls); });
}

void TfrmAttachments::FormDropFiles(const QList<QUrl>& urls) {
    // Raising and activating brings the window, and any question the import asks, in front of the
    // application the files came from.
    raise();
    activateWindow();
    DropHooks hooks;
    hooks.started = [this] {
        // The pause window deletes itself when closed, and m_pause is a QPointer that then goes
        // null, which is why the other hooks check it.
        m_pause = new TfrmPause(this);
        m_pause->setAttribute(Qt::WA_DeleteOnClose);
        m_pause->anmPause->play();
        m_pause->show();
    };
    hooks.importing = [this](const QString& name) {
        if (m_pause)
            m_pause->setCurrentFile(name);
    };
    hooks.finished = [this] {
        // The list is rebuilt however the import ended, before the pause window goes.
        RefreshAttachmentList();
        if (m_pause) {
            m_pause->anmPause->stop();
            m_pause->close();
        }
    };
    pv::FormDropFiles(m_job, urls, hooks);
}

} // namespace pv
