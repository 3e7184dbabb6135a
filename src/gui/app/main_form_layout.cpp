// How the main window is put together: actions, menus, tool bar, the two job lists with their
// pop-up menus, and the status bars.

#include "core/ui/job_columns.h"
#include "gui/app/elided_label.h"
#include "gui/app/local_files_splitter.h"
#include "gui/app/main_form.h"
#include "gui/jobs/job_selection_sync.h"
#include "gui/jobs/job_table_model.h"
#include "gui/ui/tool_bar_overflow.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>

namespace pv {

namespace {

// This is the smallest size of the server list's stack, set in createCentralArea. It stops the
// splitter from squeezing that list away.
constexpr int ServerListMinimumHeight = 100;
constexpr int ServerListMinimumWidth = 200;

// Fixed keeps the panel at exactly its width. GrowsToItsText sets only a minimum width with no
// stretch. ToTheRightEdge adds stretch 1, so the panel takes the rest of the bar.
enum class PanelEnd { Fixed, GrowsToItsText, ToTheRightEdge };

// A panel of the design's width, widened where the desktop's font needs more for its first
// text; the last panel of a bar reaches the bar's right edge, as a Windows status bar's does.
QLabel* addPanel(QStatusBar* bar, const QString& text, int width, PanelEnd end = PanelEnd::Fixed) {
    auto* panel = new ElidedLabel(text, bar);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // For example, a design width of 90 with a first text that needs 110 pixels in the desktop
    // font gives 110. A text that needs 60 keeps 90.
    width = qMax(width, panel->wholeTextWidth());
    if (end == PanelEnd::Fixed) {
        panel->setFixedWidth(width);
        bar->addWidget(panel);
    } else if (end == PanelEnd::GrowsToItsText) {
        // Its text whole where the window has the room, down to the design's width.
        panel->setMinimumWidth(width);
        bar->addWidget(panel);
    } else {
        panel->setMinimumWidth(width);
        // Stretch factor 1 makes this panel take all the width left over in the bar.
        bar->addWidget(panel, 1);
    }
    return panel;
}

// Both views of each pane get the same settings. The rows are read-only and draggable, and a right
// click sends customContextMenuRequested, which createPopupMenus connects to the pane's pop-up.
void setUpJobView(QAbstractItemView* view) {
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

// A screen reader names a list by what it holds, in either of its views.
void nameViews(const JobListPane& pane, const QString& name) {
    pane.report->setAccessibleName(name);
    pane.names->setAccessibleName(name);
}

} // namespace

// Every command action is owned by the form, and its triggered signal calls the given member. The
// same member may sit behind several actions.
QAction* TfrmMainForm::addCommand(const QString& text, void (TfrmMainForm::*slot)(),
                                  const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TfrmMainForm::createActions() {
    mnuConnectToFTP = addCommand(tr("Connect to &FTP"), &TfrmMainForm::mnuConnectToFTPClick);
    // This action is checkable, so it is built by hand instead of through addCommand.
    // showSettingTexts later replaces its tool tip with one that names the host.
    ConnectButton = new QAction(tr("Connect"), this);
    ConnectButton->setCheckable(true);
    ConnectButton->setToolTip(tr("Connect to FTP"));
    connect(ConnectButton, &QAction::triggered, this, &TfrmMainForm::ConnectButtonClick);

    SelectAll1 =
        addCommand(tr("Select All"), &TfrmMainForm::SelectAll1Click, QKeySequence::SelectAll);
    // A window-wide context lets Select All work in either list, even though its menu item is
    // hidden.
    SelectAll1->setShortcutContext(Qt::WindowShortcut);
    addAction(SelectAll1); // the menu item is hidden; only its shortcut works
    ViewLog1 = addCommand(tr("&View Log"), &TfrmMainForm::ViewLog1Click);
    ClearLog1 = addCommand(tr("&Clear Log"), &TfrmMainForm::ClearLog1Click);
    ViewAllAttachments1 =
        addCommand(tr("View Document &Folder"), &TfrmMainForm::ViewAllAttachments1Click);
    mnuExit = addCommand(tr("E&xit"), &TfrmMainForm::mnuExitClick);
    mnuContents = addCommand(tr("&Contents"), &TfrmMainForm::mnuContentsClick);
    mnuShowTips = addCommand(tr("Show &Tips"), &TfrmMainForm::mnuShowTipsClick);
    mnuAbout = addCommand(tr("&About"), &TfrmMainForm::mnuAboutClick);

    btnTips = addCommand(tr("Tips"), &TfrmMainForm::mnuShowTipsClick);
    btnHelp = addCommand(tr("Help"), &TfrmMainForm::mnuContentsClick);
    btnAbout = addCommand(tr("About"), &TfrmMainForm::mnuAboutClick);

    mnuDnldNewFiles =
        addCommand(tr("&Download All New Dictations"), &TfrmMainForm::mnuDnldNewFilesClick);
    mnuDnldSelFiles =
        addCommand(tr("Download &Selected Dictations"), &TfrmMainForm::mnuDnldSelFilesClick);
    btnDownloadAll = addCommand(tr("Download New Files"), &TfrmMainForm::mnuDnldNewFilesClick);
    btnDownloadSel = addCommand(tr("Download Selected Files"), &TfrmMainForm::mnuDnldSelFilesClick);
    pmnuDownloadNew = addCommand(tr("Download New Files"), &TfrmMainForm::mnuDnldNewFilesClick);
    pmnuDownloadSel =
        addCommand(tr("Download Selected Files"), &TfrmMainForm::mnuDnldSelFilesClick);
    mnuPurgeFiles = addCommand(tr("&Purge Files"), &TfrmMainForm::mnuPurgeFilesClick);
    PurgeButton = addCommand(tr("Purge Files"), &TfrmMainForm::mnuPurgeFilesClick);
    pmnuDeleteFiles1 =
        addCommand(tr("Delete Selected Files"), &TfrmMainForm::pmnuDeleteFiles1Click);
    pmnuRefresh1 = addCommand(tr("Refresh"), &TfrmMainForm::pmnuRefresh1Click);
    pmnuRefresh2 = addCommand(tr("Refresh"), &TfrmMainForm::pmnuRefresh2Click);
    pmnuViewAttachment2 =
        addCommand(tr("View Attachments"), &TfrmMainForm::pmnuViewAttachment2Click);
    // The remaining command groups are created here. createActions must run before createMenus,
    // createToolBar and createPopupMenus, because they only add actions that already exist.
    createReportActions();
    createUploadAndStatusActions();
    createDocumentActions();
    createCustomReportActions();
    createAttachmentActions();
    createSettingsActions();
}

void TfrmMainForm::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(mnuTranscribe);
    file->addAction(mnuOpenSoundDeck);
    file->addAction(mnuShowFolder);
    file->addAction(mnuNewWordDoc);
    file->addAction(mnuEditWordDoc);
    file->addAction(mnuProperties);
    file->addAction(mnuFind);
    file->addAction(mnuFindNext);
    file->addAction(mnuQuickReport);
    file->addAction(mnuCustomReport);
    file->addAction(mnuExit);
    QMenu* connection = menuBar()->addMenu(tr("&Connection"));
    connection->addAction(mnuConnectToFTP);
    connection->addAction(SelectAll1);
    // Hiding the item leaves its shortcut working, because the action was also added to the form
    // itself.
    SelectAll1->setVisible(false);
    QMenu* transfer = menuBar()->addMenu(tr("File T&ransfer"));
    transfer->addAction(mnuDnldNewFiles);
    transfer->addAction(mnuDnldSelFiles);
    transfer->addAction(mnuUploadAll);
    transfer->addAction(mnuUploadSel);
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    tools->addAction(mnuFilebinder);
    tools->addAction(ViewAllAttachments1);
    tools->addAction(mnuStatusSummary);
    tools->addAction(mnuPurgeFiles);
    tools->addAction(ViewLog1);
    tools->addAction(ClearLog1);
    tools->addAction(mnuSettings);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(mnuContents);
    help->addAction(mnuOnlineHelp);
    help->addAction(mnuShowTips);
    help->addAction(mnuAbout);
}

// The separators split the buttons into groups: connection, download, upload, manager and status,
// transcription, documents, purge, find and reports, settings and help, and About.
void TfrmMainForm::createToolBar() {
    ToolBar1 = addToolBar(tr("Tools"));
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->addAction(ConnectButton);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnDownloadAll);
    ToolBar1->addAction(btnDownloadSel);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnUploadAll);
    ToolBar1->addAction(btnUploadSel);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnFilebinder);
    ToolBar1->addAction(btnStatus);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnTranscribe);
    ToolBar1->addAction(btnSoundDeck);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnNewWordDoc);
    ToolBar1->addAction(btnEditWordDoc);
    ToolBar1->addAction(btnProperties);
    ToolBar1->addSeparator();
    ToolBar1->addAction(PurgeButton);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnFind);
    ToolBar1->addAction(btnQuickReport);
    ToolBar1->addAction(btnCustomReport);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnSettings);
    ToolBar1->addAction(btnTips);
    ToolBar1->addAction(btnHelp);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnAbout);
    nameOverflowButton(*ToolBar1);
}

void TfrmMainForm::createPane(JobListPane& pane, JobList& list, QWidget* parent,
                              const QString& name) {
    // The pane holds a stack with a report tree and a names list. Both show one model, and
    // switching between them keeps the same rows and selection.
    pane.list = &list;
    pane.stack = new QStackedWidget(parent);
    // The model lives with its views, so both go before the job list does.
    pane.model = new JobTableModel(list, pane.stack);
    pane.report = new QTreeView(pane.stack);
    pane.report->setObjectName(name);
    pane.report->setRootIsDecorated(false);
    pane.report->setUniformRowHeights(true);
    pane.report->setAllColumnsShowFocus(true);
    pane.report->setModel(pane.model);
    pane.report->header()->setSectionsClickable(true);
    pane.report->header()->setStretchLastSection(false);
    setUpJobView(pane.report);
    const QList<int> widths = columnWidths();
    // Columns past the end of the saved widths get 100 pixels. For example, five saved widths and
    // seven columns leave columns 5 and 6 at 100.
    for (int column = 0; column < list.columnCount(); ++column)
        pane.report->header()->resizeSection(column, widths.value(column, 100));
    pane.report->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    pane.names = new QListView(pane.stack);
    pane.names->setModel(pane.model);
    // The list view uses the tree's selection model, so a selection made in either view shows in
    // the other.
    pane.names->setSelectionModel(pane.report->selectionModel());
    pane.names->setFlow(QListView::TopToBottom);
    // Names flow top to bottom and wrap into new columns. Adjust reflows them whenever the view is
    // resized.
    pane.names->setWrapping(true);
    pane.names->setResizeMode(QListView::Adjust);
    setUpJobView(pane.names);
    // The selection summary follows every change of the selection, whoever makes it.
    auto* sync = new JobSelectionSync(*pane.model, *pane.report->selectionModel(), pane.stack);
    // The pane is captured by reference, so it must live as long as the form's connections do, as
    // the members m_server and m_local do.
    connect(sync, &JobSelectionSync::selectionChanged, this,
            [this, &pane] { ListView1Click(pane); });

    // The report is added first, so it is the stack's starting page, which matches viewReport
    // being checked.
    pane.stack->addWidget(pane.report);
    pane.stack->addWidget(pane.names);

    pane.viewReport = new QAction(tr("Report"), this);
    pane.viewList = new QAction(tr("List"), this);
    for (QAction* view : {pane.viewReport, pane.viewList})
        view->setCheckable(true);
    // setPaneView keeps the two actions exclusive: it checks one and unchecks the other.
    pane.viewReport->setChecked(true);
    connect(pane.viewReport, &QAction::triggered, this, [this, &pane] { setPaneView(pane, true); });
    connect(pane.viewList, &QAction::triggered, this, [this, &pane] { setPaneView(pane, false); });

    // Clicking a header sends the pane and the column to the column-click handler.
    connect(pane.report->header(), &QHeaderView::sectionClicked, this,
            [this, &pane](int column) { ListView1ColumnClick(pane, column); });
    // A click anywhere in the list shows the summary, also on empty space or an empty list.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(pane.report),
                                    static_cast<QAbstractItemView*>(pane.names)}) {
        // Clicks on the viewport reach the form's eventFilter even where no row is hit.
        view->viewport()->installEventFilter(this);
        // When the model asks for a row to be shown, both views scroll to it, whichever one is
        // visible.
        connect(pane.model, &JobTableModel::rowToBeShown, view,
                [view](const QModelIndex& index) { view->scrollTo(index); });
    }
}

// Report1Click / List1Click and Report2Click / List2Click.
void TfrmMainForm::setPaneView(JobListPane& pane, bool report) {
    // The cast gives both branches of the conditional the same type, QWidget*.
    pane.stack->setCurrentWidget(report ? static_cast<QWidget*>(pane.report) : pane.names);
    pane.viewReport->setChecked(report);
    pane.viewList->setChecked(!report);
}

void TfrmMainForm::createCentralArea() {
    // The central area stacks the server status strip above the splitter, with no margins or
    // spacing between them.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* Panel1 = new QWidget(central);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    StatusBarFTP = new QStatusBar(Panel1);
    StatusBarFTP->setSizeGripEnabled(false);
    // The first panel is a fixed 90-pixel caption, the status grows to fit its text, and the last
    // panel fills to the edge.
    m_ftpPanels << addPanel(StatusBarFTP, tr("FTP Server Files"), 90)
                << addPanel(StatusBarFTP, tr("Status:  Not Connected"), 250,
                            PanelEnd::GrowsToItsText)
                << addPanel(StatusBarFTP, QString(), 100, PanelEnd::ToTheRightEdge);
    panelLayout->addWidget(StatusBarFTP);
    // 20 pixels high, or as high as the desktop's font needs: a lower bar cuts off the
    // underscores of the job names it shows.
    Panel1->setFixedHeight(qMax(20, StatusBarFTP->sizeHint().height()));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setRange(0, 100);
    // The bar is not in panelLayout. It is placed by hand at the left end of the strip, inside the
    // 20-pixel height, and stays hidden until progress is shown.
    ProgressBar1->setGeometry(0, 1, 88, 17);
    ProgressBar1->hide();
    layout->addWidget(Panel1);

    Splitter1 = new LocalFilesSplitter(central);
    // The server pane goes in first and becomes splitter widget 0, with the local pane as widget
    // 1. That is why setStretchFactor(1, 1) gives any extra room to the local list.
    createPane(m_server, m_serverList, Splitter1, QStringLiteral("ListView2"));
    createPane(m_local, m_localList, Splitter1, QStringLiteral("ListView1"));
    nameViews(m_server, tr("FTP Server Files"));
    nameViews(m_local, tr("Local Files"));
    m_server.stack->setMinimumSize(ServerListMinimumWidth, ServerListMinimumHeight);
    Splitter1->addWidget(m_server.stack);
    Splitter1->addWidget(m_local.stack);
    Splitter1->setStretchFactor(1, 1);
    // These are the starting sizes: 152 for the server list and 200 for the local list.
    Splitter1->setSizes({152, 200});
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    // Only the server report view opens attachments on a double click. Its names view does not.
    connect(m_server.report, &QAbstractItemView::doubleClicked, this,
            &TfrmMainForm::pmnuViewAttachment2Click);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_local.report),
                                    static_cast<QAbstractItemView*>(m_local.names)})
        connect(view, &QAbstractItemView::doubleClicked, this, &TfrmMainForm::mnuTranscribeClick);
    // Rows dragged from one list and dropped on the other are downloaded or uploaded.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_local.report),
                                    static_cast<QAbstractItemView*>(m_local.names),
                                    static_cast<QAbstractItemView*>(m_server.report),
                                    static_cast<QAbstractItemView*>(m_server.names)}) {
        // Both the view and its viewport are filtered, since Qt delivers drag and drop events to a
        // scroll area's viewport.
        view->installEventFilter(this);
        view->setAcceptDrops(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->viewport()->installEventFilter(this);
    }
}

// The order of the calls matters. addUploadAndStatusItems puts its items above Delete, and
// addDocumentPopupItems then puts its four items above everything. The local menu starts Play
// Sound File, Show in Folder, Create New Document, Properties, Mark for QA, the two uploads,
// Change Status To, then Delete.
void TfrmMainForm::createPopupMenus() {
    m_localPopup = new QMenu(this);
    m_localPopup->addAction(pmnuDeleteFiles1);
    addUploadAndStatusItems(m_localPopup, pmnuDeleteFiles1);
    QMenu* localView = m_localPopup->addMenu(tr("View"));
    localView->addAction(m_local.viewReport);
    localView->addAction(m_local.viewList);
    m_localPopup->addAction(pmnuReport1);
    m_localPopup->addAction(pmnuRefresh1);
    addDocumentPopupItems(m_localPopup);
    addAttachmentPopupItems(m_localPopup);

    m_serverPopup = new QMenu(this);
    m_serverPopup->addAction(pmnuDownloadNew);
    m_serverPopup->addAction(pmnuDownloadSel);
    m_serverPopup->addAction(pmnuViewAttachment2);
    QMenu* serverView = m_serverPopup->addMenu(tr("View"));
    serverView->addAction(m_server.viewReport);
    serverView->addAction(m_server.viewList);
    m_serverPopup->addAction(pmnuReport2);
    m_serverPopup->addAction(pmnuChangetoNew);
    m_serverPopup->addAction(pmnuRefresh2);

    // Each pane's two views open that pane's own pop-up menu.
    for (const auto& [pane, menu] :
         {std::pair{&m_local, m_localPopup}, {&m_server, m_serverPopup}}) {
        QMenu* popup = menu; // clang 14 cannot capture a structured binding in a lambda
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(pane->report),
                                        static_cast<QAbstractItemView*>(pane->names)})
            connect(view, &QWidget::customContextMenuRequested, this,
                    [view, popup](const QPoint& at) {
                        // For a scroll area the requested position is in viewport coordinates, so
                        // it is mapped to global coordinates from the viewport.
                        popup->popup(view->viewport()->mapToGlobal(at));
                    });
    }
}

void TfrmMainForm::createStatusBars() {
    StatusBar1 = statusBar();
    // The bottom bar has fixed panels for jobs, size and length, and the FTP panel reaches the
    // right edge.
    m_statusPanels << addPanel(StatusBar1, tr("Jobs:"), 170)
                   << addPanel(StatusBar1, tr("Size:"), 120)
                   << addPanel(StatusBar1, tr("Length:"), 150)
                   << addPanel(StatusBar1, tr("FTP:"), 50, PanelEnd::ToTheRightEdge);
}

} // namespace pv
