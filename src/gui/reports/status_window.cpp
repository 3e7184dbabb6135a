/*
 * Builds the Status Summary window: a tool bar and a pop-up menu for the reports, one tab per
 * summary table shown through a SummaryTableModel, and a row of status panels. The window works on
 * the shared summary in m_parts. It sets panelsChanged to refresh the panels and clears it in the
 * destructor, so the summary no longer calls back into a window that is gone. It copies list
 * selections into each table's selected row and puts them back after each model reset. Column
 * clicks sort the table, and double clicks and Detail Report write a group detail report from the
 * current tab's table.
 */
#include "gui/reports/status_window.h"

#include "core/reports/status_summary_reports.h"
#include "core/ui/user_interface.h"
#include "gui/keyboard/mnemonics.h"
#include "gui/reports/summary_table_model.h"
#include "gui/ui/themed_icon.h"
#include "gui/ui/tool_bar_overflow.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

namespace pv {

namespace {

const QString HelpTitle = QStringLiteral("What is the Status Summary window?");
const QString HelpText = QStringLiteral(
    "The Status Summary window displays a summary view of files on the FTP server.  Parlevox "
    "must be connected to the FTP site to display the status summary.  Columns can be sorted "
    "by clicking on the column header.  Detail reports can be run by clicking on items in the "
    "list or by clicking on the Detail Report button in the tool bar.  Summary reports can be "
    "run by clicking on the Summary Report button in the tool bar.");

constexpr int CaptionWidth = 110;
constexpr int NameWidth = 150;
constexpr int NumberWidth = 95;

} // namespace

TfrmStatus::TfrmStatus(StatusWindowParts parts, QWidget* mainWindow)
    : QMainWindow(mainWindow, Qt::Window), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("frmStatus"));
    setWindowTitle(QStringLiteral("Status Summary"));
    setMinimumSize(100, 100);
    resize(600, 340);
    createToolBar();
    m_popup = new QMenu(this);
    // The pop-up menu offers the same two reports as the tool bar.
    m_popup->addAction(QStringLiteral("Summary Report"), this, &TfrmStatus::btnSummaryReportClick);
    m_popup->addAction(QStringLiteral("Detail Report"), this, &TfrmStatus::btnDetailReportClick);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Summaries"));
    // The same number is the tab index, the ListViews and m_models slot and the SummaryTab value
    // of each table. Lookups by tab rely on this.
    for (int tab = 0; tab < SummaryTabCount; ++tab) {
        QTreeView* list = createList(SummaryTab(tab));
        ListViews[size_t(tab)] = list;
        PageControl1->addTab(list, m_parts.summary.table(SummaryTab(tab)).tabCaption());
    }
    setCentralWidget(PageControl1);
    createStatusBar();
    giveMnemonics(this);
    // Focus starts in the first tab's list.
    PageControl1->currentWidget()->setFocus();
    // Set last, once the panels exist, because showPanels writes to them.
    m_parts.summary.panelsChanged = [this] { showPanels(); };
}

TfrmStatus::~TfrmStatus() {
    m_parts.summary.panelsChanged = nullptr;
}

void TfrmStatus::createToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Status Summary"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto button = [&](const char* icon, const QString& text, auto slot) {
        QAction* action = bar->addAction(themedIcon(QLatin1String(icon)), text, this, slot);
        // Object names are the text without spaces, so Summary Report becomes btnSummaryReport.
        action->setObjectName(QStringLiteral("btn") + QString(text).remove(u' '));
        return action;
    };
    btnSummaryReport = button("x-office-document", QStringLiteral("Summary Report"),
                              &TfrmStatus::btnSummaryReportClick);
    btnDetailReport = button("x-office-spreadsheet", QStringLiteral("Detail Report"),
                             &TfrmStatus::btnDetailReportClick);
    btnHelp = button("help-contents", QStringLiteral("Help"), &TfrmStatus::btnHelpClick);
    btnClose = button("window-close", QStringLiteral("Close"), &TfrmStatus::btnCloseClick);
    // The platform's standard Cancel key triggers Close, which hides the window.
    btnClose->setShortcut(QKeySequence::Cancel);
    nameOverflowButton(*bar);
}

QTreeView* TfrmStatus::createList(SummaryTab tab) {
    SummaryTable& table = m_parts.summary.table(tab);
    auto* list = new QTreeView(this);
    // Tab 0 is named ListView1, tab 1 ListView2, and so on.
    list->setObjectName(QStringLiteral("ListView%1").arg(int(tab) + 1));
    list->setAccessibleName(table.tabCaption());
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* model = new SummaryTableModel(table, list);
    m_models[size_t(tab)] = model;
    list->setModel(model);
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    // Widths in pixels. Number columns get 95, column 0 otherwise gets 110 as the caption column,
    // and all other columns get 150. A number column at index 0 still gets 95.
    for (int column = 0; column < table.columnCount(); ++column)
        header->resizeSection(column, table.isNumberColumn(column) ? NumberWidth
                                      : column == 0                ? CaptionWidth
                                                                   : NameWidth);

    // A header click sorts the table itself through SortStatusList rather than through the view's
    // own sorting.
    connect(header, &QHeaderView::sectionClicked, this,
            [this, tab](int column) { ListView1ColumnClick(tab, column); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, tab] { ListViewDblClick(tab); });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { m_popup->popup(list->viewport()->mapToGlobal(at)); });
    // Keeps the table's selected row in step with the view: -1 for an empty selection, otherwise
    // the first selected row.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, list, &table] {
                const QModelIndexList rows = list->selectionModel()->selectedRows();
                table.setSelectedRow(rows.isEmpty() ? -1 : rows.first().row());
            });
    // A model reset loses the view's selection, so it is restored from the table's selected row.
    connect(model, &QAbstractItemModel::modelReset, this, [this, tab] { showTableSelection(tab); });
    return list;
}

void TfrmStatus::createStatusBar() {
    // The size of m_panels decides how many panels appear, and each gets an equal stretch.
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i], 1);
    }
    showPanels();
}

void TfrmStatus::showPanels() {
    for (size_t i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setText(m_parts.summary.panels().value(int(i)));
}

void TfrmStatus::showTableSelection(SummaryTab tab) {
    QTreeView* list = ListViews[size_t(tab)];
    const int row = m_parts.summary.table(tab).selectedRow();
    // With no selected row (-1) the view's selection is left as it is.
    if (row >= 0)
        list->selectionModel()->select(m_models[size_t(tab)]->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect |
                                           QItemSelectionModel::Rows);
}

SummaryTab TfrmStatus::currentTab() const {
    // An index of -1, when there are no tabs, reads as the first tab.
    return SummaryTab(std::max(0, PageControl1->currentIndex()));
}

ReportContext TfrmStatus::reportContext() const {
    return ReportContext{m_parts.dataFolder, m_parts.settings, m_parts.ui};
}

void TfrmStatus::ListView1ColumnClick(SummaryTab list, int column) {
    SummaryTable& table = m_parts.summary.table(list);
    // Each click reverses the table's current direction, whichever column was sorted before.
    SortStatusList(table, !table.sortAscending(), column);
}

void TfrmStatus::ListViewDblClick(SummaryTab list) {
    WriteGroupDetailReport(m_parts.summary.table(list), m_parts.serverList, reportContext());
}

void TfrmStatus::btnDetailReportClick() {
    // The check gets the connection state and the ui. When it fails, nothing more happens here.
    if (!DetailReportAllowed(m_parts.isConnected(), m_parts.ui))
        return;
    ListViewDblClick(currentTab());
}

void TfrmStatus::btnSummaryReportClick() {
    WriteStatusSummaryReport(m_parts.summary, currentTab(), reportContext());
}

void TfrmStatus::btnHelpClick() {
    m_parts.ui.showMessage(HelpTitle, HelpText, MessageIcon::Information);
}

void TfrmStatus::btnCloseClick() {
    // Close only hides the window, so it keeps its tables, tabs and position for the next time it
    // is shown.
    hide();
}

// Opens centred on the main window the first time; afterwards where the user left it.
void TfrmStatus::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // With no parent there is nothing to centre on, and the window stays where the system puts it.
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    // Centring the frame rather than the client area counts the title bar and borders.
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->frameGeometry().center());
    move(frame.topLeft());
}

} // namespace pv
