// The main window's report commands: the quick report, the file reports of both pop-ups,
// Find and Find Next over the local list, and the status summary window with its rebuild.

#include "core/ftp/ftp_facade.h"
#include "core/reports/file_reports.h"
#include "core/transfer/connection_context.h"
#include "gui/app/main_form.h"
#include "gui/reports/status_window.h"
#include "gui/ui/qt_user_interface.h"

#include <QMenu>

namespace pv {

namespace {
const QString LocalFilesReportCaption = QStringLiteral("&Report of Local Files");
} // namespace

void TfrmMainForm::createReportActions() {
    mnuQuickReport = addCommand(tr("&Quick Report"), &TfrmMainForm::mnuQuickReportClick);
    btnQuickReport = addCommand(tr("Quick Report"), &TfrmMainForm::mnuQuickReportClick);
    pmnuReport1 = addCommand(LocalFilesReportCaption, &TfrmMainForm::pmnuReport2Click);
    pmnuReport2 = addCommand(tr("&Report of FTP Files"), &TfrmMainForm::pmnuReport2Click);
    mnuFind =
        addCommand(tr("&Find"), &TfrmMainForm::mnuFindClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    btnFind = addCommand(tr("Find"), &TfrmMainForm::mnuFindClick);
    mnuFindNext =
        addCommand(tr("F&ind Next"), &TfrmMainForm::mnuFindNextClick, QKeySequence(Qt::Key_F3));
    mnuStatusSummary = addCommand(tr("S&tatus Summary"), &TfrmMainForm::mnuStatusSummaryClick);
    btnStatus = addCommand(tr("Status Summary"), &TfrmMainForm::mnuStatusSummaryClick);
}

// Created at start-up and kept for the program run; the synchronisation of the server names
// rebuilds what it shows.
void TfrmMainForm::createStatusWindow() {
    m_statusWindow =
        new TfrmStatus(StatusWindowParts{m_statusSummary, m_serverList, m_settings, m_dataFolder,
                                         *m_ui, [this] { return m_ftp->FtpIsConnected(); }},
                       this);
}

ReportContext TfrmMainForm::reportContext() {
    return ReportContext{m_dataFolder, m_settings, *m_ui};
}

void TfrmMainForm::mnuQuickReportClick() {
    WriteQuickReport(m_localList, reportContext());
}

// Serves both pop-ups: the caption of the item used says which list.
void TfrmMainForm::pmnuReport2Click() {
    const auto* item = qobject_cast<const QAction*>(sender());
    const bool local = item && item->text() == LocalFilesReportCaption;
    WriteSelectionReport(local ? m_localList : m_serverList, reportContext());
}

void TfrmMainForm::mnuFindClick() {
    if (m_ui->isProgressVisible()) {
        m_ui->raiseProgress();
        return;
    }
    FindJobs(true, m_findState, m_localList, m_settings, *m_ui);
}

void TfrmMainForm::mnuFindNextClick() {
    if (m_ui->isProgressVisible()) {
        m_ui->raiseProgress();
        return;
    }
    FindJobs(false, m_findState, m_localList, m_settings, *m_ui);
}

void TfrmMainForm::mnuStatusSummaryClick() {
    m_statusWindow->show();
    m_statusWindow->raise();
    m_statusWindow->activateWindow();
}

} // namespace pv
