#pragma once
// The status summary window (TfrmStatus): five tabs over the summary's tables, a tool bar with
// the summary and detail reports, help and close, and the three totals in its status bar.
// Created once at start-up and shown non-modally; it only shows, sorts and reports what the
// last rebuild made.

#include "core/reports/report_file.h"
#include "core/reports/status_summary.h"

#include <QMainWindow>
#include <array>
#include <functional>

class QLabel;
class QTabWidget;
class QTreeView;

namespace pv {

class JobList;
class SummaryTableModel;

// What the window works on, all owned by the main window for the program's life.
struct StatusWindowParts {
    StatusSummary& summary;
    JobList& serverList;
    const Settings& settings;
    const QString& dataFolder;
    UserInterface& ui;
    std::function<bool()> isConnected;
};

class TfrmStatus : public QMainWindow {
    Q_OBJECT

public:
    TfrmStatus(StatusWindowParts parts, QWidget* mainWindow);
    ~TfrmStatus() override;

    QTabWidget* PageControl1 = nullptr;
    std::array<QTreeView*, SummaryTabCount> ListViews{}; // ListView1 ... ListView5
    QAction* btnSummaryReport = nullptr;
    QAction* btnDetailReport = nullptr;
    QAction* btnHelp = nullptr;
    QAction* btnClose = nullptr;

    SummaryTab currentTab() const;

public slots:
    void ListView1ColumnClick(SummaryTab list, int column);
    // ListView1DblClick ... ListView5DblClick: the detail report without asking for a connection.
    void ListViewDblClick(SummaryTab list);
    void btnSummaryReportClick();
    void btnDetailReportClick();
    void btnHelpClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createToolBar();
    QTreeView* createList(SummaryTab tab);
    void createStatusBar();
    void showPanels();
    // After a reset (a rebuild or a sort) the view shows the table's selected row again.
    void showTableSelection(SummaryTab tab);
    ReportContext reportContext() const;

    StatusWindowParts m_parts;
    std::array<SummaryTableModel*, SummaryTabCount> m_models{};
    std::array<QLabel*, 3> m_panels{};
    QMenu* m_popup = nullptr;
    bool m_placed = false;
};

} // namespace pv
