/*
 * The main window. The constructor builds the widgets, then the user-interface port and the FTP
 * facade. The facade's handlers call into listing and connection objects that are only created on
 * the first show, so those handlers must not run before then. The first show loads settings, makes
 * folders and session parts, and fills the local list. Closing passes FormCloseQuery before
 * FormClose saves the layout and clears temporary copies. Menu and event handlers stay thin: they
 * pass the lists, settings and port to core routines.
 */
#include "gui/app/main_form.h"

#include "core/companions/voice_player.h"
#include "core/documents/word_processor.h"
#include "core/ftp/ftp_facade.h"
#include "core/jobs/archive_folder.h"
#include "core/jobs/archive_pass.h"
#include "core/jobs/archive_purge.h"
#include "core/jobs/job_list_commands.h"
#include "core/jobs/remote_listing.h"
#include "core/settings/data_folder.h"
#include "core/settings/job_type_suffix.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "core/settings/text_editor_setting.h"
#include "core/transfer/connect_command.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/download_command.h"
#include "core/transfer/job_folder_connection.h"
#include "core/transfer/server_folder_names.h"
#include "core/ui/job_columns.h"
#include "core/ui/product_texts.h"
#include "gui/app/first_window_size.h"
#include "gui/app/local_files_splitter.h"
#include "gui/app/window_while_editing.h"
#include "gui/companions/login_form.h"
#include "gui/companions/tips_window.h"
#include "gui/reports/status_window.h"
#include "gui/ui/qt_user_interface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>

namespace pv {

namespace {
// The window never gets shorter than this, whatever the user drags.
constexpr int MinimumHeight = 300;
// ChangeSize never shrinks the server list below this, however small the window becomes.
constexpr int ServerListMinimumHeight = 100;
} // namespace

TfrmMainForm::TfrmMainForm(QString dataFolder, QWidget* parent)
    : QMainWindow(parent), m_localList(localColumnCaptions()), m_serverList(serverColumnCaptions()),
      m_dataFolder(std::move(dataFolder)) {
    setWindowTitle(MainWindowCaption);
    setMinimumHeight(MinimumHeight);
    createActions();
    createMenus();
    createToolBar();
    createCentralArea();
    createPopupMenus();
    createStatusBars();
    addDesktopConveniences();
    resize(612, 434);

    // The port is made after the widgets it drives, and the facade after the port and server list
    // it is given.
    m_ui = std::make_unique<QtUserInterface>(*this, m_cancelFlags);
    FtpFacadeHandlers handlers;
    handlers.writeLog = [this](const QString& line) { writeLog(line); };
    // m_connection and m_listing are still null here. These lambdas dereference them, so they must
    // not run before FormShow has called createSessionParts.
    handlers.connectJobFolders = [this] { return ConnectJobFolders(*m_connection); };
    handlers.dirList = [this](const QString& folder, const FtpListEntry& entry) {
        return m_listing->ipsFTPS1DirList(folder, entry);
    };
    handlers.fileFound = [this](const QString& folder, const FtpFileEntry& entry) {
        return m_listing->WinInetFileFound(folder, entry);
    };
    handlers.listingEnded = [this](const QString& folder) {
        return m_listing->listingEnded(folder);
    };
    m_ftp = std::make_unique<FtpFacade>(m_settings, *m_ui, m_serverList, std::move(handlers));
    // The port's interrupt reaches the facade, which exists only from the line above.
    m_ui->setInterrupt([this] { m_ftp->FtpInterrupt(); });
    createStatusWindow();
}

// The models and the small windows refer to members, which die before the window's children:
// hide everything and take the lists' views and models down while the members still live.
TfrmMainForm::~TfrmMainForm() {
    hide();
    delete Splitter1;
    delete m_statusWindow;
}

UserInterface& TfrmMainForm::ui() {
    return *m_ui;
}

void TfrmMainForm::setStatusPanelText(StatusPanel panel, const QString& text) {
    m_statusPanels.value(int(panel))->setText(text);
}

void TfrmMainForm::setFtpStatusLine(const QString& text) {
    m_ftpPanels[1]->setText(text);
}

void TfrmMainForm::setConnectionLine(const QString& text) {
    m_ftpPanels[2]->setText(text);
}

void TfrmMainForm::setConnectButtonChecked(bool checked) {
    ConnectButton->setChecked(checked);
}

void TfrmMainForm::setConnectMenuCaption(const QString& caption) {
    mnuConnectToFTP->setText(caption);
}

// The status bars are left enabled, so the panels stay readable while the rest is disabled.
void TfrmMainForm::setWindowEnabled(bool enabled) {
    centralWidget()->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
    ToolBar1->setEnabled(enabled);
}

void TfrmMainForm::setServerListEnabled(bool enabled) {
    m_server.stack->setEnabled(enabled);
}

void TfrmMainForm::setLocalListEnabled(bool enabled) {
    m_local.stack->setEnabled(enabled);
}

void TfrmMainForm::setConnectButtonEnabled(bool enabled) {
    ConnectButton->setEnabled(enabled);
}

void TfrmMainForm::setProgressBarVisible(bool visible) {
    ProgressBar1->setVisible(visible);
}

void TfrmMainForm::setProgressBarPosition(int percent) {
    ProgressBar1->setValue(percent);
}

void TfrmMainForm::restoreAndRaise() {
    restoreAndActivate(*this);
}

void TfrmMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only; later shows, such as after minimising, skip it.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    applyDesktopState();
}

void TfrmMainForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; FormClose runs only after the close is confirmed.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ChangeSize();
}

// The server list never grows with the window; it shrinks when the window leaves it less
// than 200 pixels of room.
void TfrmMainForm::ChangeSize() {
    if (!Splitter1)
        return;
    // Example: a window 450 high gives a limit of 250. A server list of 300 then shrinks to 250,
    // and the lower list takes the freed 50. A window 250 high gives a limit of 50, which is
    // raised to the minimum of 100.
    const int limit = height() - 200;
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && limit < sizes[0]) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = std::max(limit, ServerListMinimumHeight);
        sizes[1] = total - sizes[0];
        Splitter1->setSizes(sizes);
    }
}

void TfrmMainForm::FormShow() {
    // The log comes first so that every later step can write to it; writeLog drops lines while
    // m_log is null.
    m_log = std::make_unique<TransferLog>(m_dataFolder, *m_ui);
    m_cancelFlags.transferCancel = false;
    // Settings are loaded before anything that reads m_settings: the archive check, the session
    // parts and the window layout.
    loadStartupSettings();
    QString failed;
    if (!createLocalFolders(m_dataFolder, &failed))
        m_ui->showMessage(
            ShortProductName,
            tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(failed)),
            MessageIcon::Warning);
    warnWhenArchiveFolderIsMissing();
    // Session parts are built here rather than in the constructor, because they need the loaded
    // settings and the job-type folder count.
    createSessionParts(countJobTypeFolders(m_dataFolder));
    ArchiveOldFiles(*m_localStore);
    ReadPermissionList(m_permissions, QDir(m_dataFolder).filePath(QStringLiteral("perm.dat")));
    applySettingsToWindow();
    LoadLocalFiles(*m_localStore, QString());
    mnuShowTips->setVisible(false);
}

bool TfrmMainForm::FormCloseQuery() {
    // While m_endingAfterMove is set, the close goes through with no question.
    if (m_endingAfterMove)
        return true;
    // While the transfer window is open, the close is refused and that window is brought forward
    // instead.
    if (m_ui->isProgressVisible()) {
        m_ui->raiseProgress();
        return false;
    }
    return ConfirmExit();
}

bool TfrmMainForm::ConfirmExit() {
    if (!m_ftp->FtpIsConnected())
        return true;
    // Dismissing the box returns its default, Ok, so a dismissed box disconnects and exits; only
    // Cancel keeps the program running.
    if (m_ui->showMessage(tr("Exit Program"), tr("Do you wish to disconnect and exit?"),
                          MessageIcon::Question, Ok | Cancel, Ok) != Ok)
        return false;
    m_ftp->FtpLogoff();
    return true;
}

void TfrmMainForm::FormClose() {
    SaveSettingsAndTrimLog();
    saveListFocus();
    saveDocumentDir(iniPath(), m_settings.DocumentDir);
    ClearServerAttachments(m_serverAttachments);
    ClearVoiceCopies(m_dataFolder);
}

void TfrmMainForm::SaveSettingsAndTrimLog() {
    // A list never sorted in this session still has column -1. The saved sort is then left as it
    // was, so a session without sorting does not overwrite it.
    if (m_localList.sortColumn() >= 0) {
        m_settings.CurSort1 = m_localList.sortColumn();
        m_settings.Ascending1 = m_localList.sortAscending() ? 1 : 0;
    }
    if (m_serverList.sortColumn() >= 0) {
        m_settings.CurSort2 = m_serverList.sortColumn();
        m_settings.Ascending2 = m_serverList.sortAscending() ? 1 : 0;
    }
    m_settings.Height = height();
    m_settings.Width = width();
    // The splitter position is stored as the server pane's height, the first part of the splitter.
    m_settings.Splitter = m_server.stack->height();
    m_settings.List1Col1Width = m_local.report->header()->sectionSize(ColFileName);
    m_settings.List2Col1Width = m_server.report->header()->sectionSize(ColFileName);
    saveWindowLayout(iniPath(), m_settings);
    // m_log is null when the window closes before its first show.
    if (m_log)
        m_log->TrimLog();
}

void TfrmMainForm::writeLog(const QString& line) {
    if (m_log)
        m_log->WriteLog(line);
}

JobListPane* TfrmMainForm::focusedPane() {
    QWidget* focused = QApplication::focusWidget();
    // Focus on either the report view or the names view counts as that pane; focus anywhere else
    // gives nullptr.
    for (JobListPane* pane : {&m_local, &m_server})
        if (focused && (focused == pane->report || focused == pane->names))
            return pane;
    return nullptr;
}

// A local list is shown in report view after every full scan.
void TfrmMainForm::pmnuRefresh1Click() {
    setPaneView(m_local, true);
    LoadLocalFiles(*m_localStore, QString());
}

void TfrmMainForm::ListView1ColumnClick(JobListPane& pane, int column) {
    // Each header click sorts by that column in the reverse of the list's stored direction, even
    // when the column differs from the one last sorted.
    SortList(*pane.list, !pane.list->sortAscending(), column);
}

void TfrmMainForm::ListView1Click(JobListPane& pane) {
    ShowSelectionSummary(*pane.list, m_settings, *m_ui);
}

void TfrmMainForm::SelectAll1Click() {
    JobListPane* pane = focusedPane();
    // With no list focused, the routine gets nullptr.
    SelectAllJobs(pane ? pane->list : nullptr, m_settings, *m_ui);
}

void TfrmMainForm::pmnuViewAttachment2Click() {
    ShowServerAttachments(m_serverList, m_serverAttachments, m_settings, *m_ui);
}

void TfrmMainForm::ViewLog1Click() {
    // The text editor setting is read afresh from its own ini file on each use.
    m_log->ViewLog(loadTextEditor(textEditorIniPath()));
}

void TfrmMainForm::ClearLog1Click() {
    m_log->ClearLog(loadTextEditor(textEditorIniPath()));
}

// The Documents folder in the desktop's file manager.
void TfrmMainForm::ViewAllAttachments1Click() {
    m_ui->openWithDesktop(QDir(m_dataFolder).filePath(QStringLiteral("Documents")),
                          DesktopHandler::FileManager);
}

QString TfrmMainForm::textEditorIniPath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("filebinder.ini"));
}

void TfrmMainForm::mnuShowTipsClick() {
    // The tips window reports its show-tips choice through the callback, which saves it in the
    // main ini file.
    TfrmTips tips(
        m_settings, *m_ui, [this](bool show) { saveShowTips(iniPath(), show); }, this);
    tips.exec();
}

void TfrmMainForm::mnuPurgeFilesClick() {
    pv::mnuPurgeFilesClick(*m_localStore, m_ftp->FtpIsConnected(), serverFolderNames(*m_ftp));
}

void TfrmMainForm::pmnuDeleteFiles1Click() {
    pv::pmnuDeleteFiles1Click(*m_localStore, m_ftp->FtpIsConnected(), serverFolderNames(*m_ftp));
}

void TfrmMainForm::mnuDnldNewFilesClick() {
    pv::mnuDnldNewFilesClick(*m_connection);
}

void TfrmMainForm::mnuDnldSelFilesClick() {
    pv::mnuDnldSelFilesClick(*m_connection);
}

bool TfrmMainForm::isViewOf(const JobListPane& pane, const QObject* object) const {
    return object == pane.report || object == pane.names;
}

// ListView1DragOver accepts only rows from the server list; ListView1DragDrop downloads them.
bool TfrmMainForm::ListView1DragEvent(QEvent* event) {
    auto* drag = static_cast<QDropEvent*>(event);
    // A drag that started anywhere but a server view is refused. Returning true stops the event
    // whether or not it is accepted.
    if (!isViewOf(m_server, drag->source())) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    // DragEnter and DragMove only accept the drag. The download runs on Drop, after both lists
    // have been repainted.
    if (event->type() == QEvent::Drop) {
        m_local.stack->repaint();
        m_server.stack->repaint();
        mnuDnldSelFilesClick();
    }
    return true;
}

// ListView1KeyDown: Delete deletes the selected local jobs, Enter transcribes. Drags onto the
// local list.
bool TfrmMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Mouse and drag events are matched by the watched object's parent, key presses by the
        // watched object itself. Only a left-button release counts as a click.
        for (JobListPane* pane : {&m_local, &m_server})
            if (isViewOf(*pane, watched->parent()) &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ListView1Click(*pane);
        break;
    case QEvent::KeyPress:
        if (isViewOf(m_local, watched)) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Delete:
                pmnuDeleteFiles1Click();
                // Handled keys return true, so the view does not act on them as well.
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                mnuTranscribeClick();
                return true;
            default:
                break;
            }
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (isViewOf(m_local, watched->parent()))
            return ListView1DragEvent(event);
        if (isViewOf(m_server, watched->parent()))
            return ListView2DragEvent(event);
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The parts of a session that need the data folder: the local store, the listing handlers and
// the connection context.
void TfrmMainForm::createSessionParts(int jobTypeFolderCount) {
    // The store, the listing and the connection all log through writeLog, which drops lines while
    // m_log is null.
    m_localStore = std::make_unique<LocalStore>(
        LocalStore{m_dataFolder, m_settings, m_permissions.list, m_localList, *m_ui,
                   jobTypeFolderCount, [this](const QString& line) { writeLog(line); }});
    m_listing = std::make_unique<RemoteListing>(
        m_settings, m_permissions.list,
        ListingTargets{m_serverList, m_serverAttachments, m_templateImports}, *m_ui,
        [this](const QString& line) { writeLog(line); });
    // The facade counts each listed entry, and the listing gets the running count back.
    m_listing->countListedEntry = [this] {
        m_ftp->countListedEntry();
        return m_ftp->listedEntryCount();
    };
    // The connection context takes the local store, so it must be made after it.
    m_connection = std::make_unique<ConnectionContext>(
        m_dataFolder, m_settings, *m_ui, *m_ftp, m_cancelFlags, m_permissions, m_serverAttachments,
        m_serverList, *m_localStore, [this](const QString& line) { writeLog(line); });
    m_connection->RebuildStatusSummary = [this] {
        RebuildStatusSummary(m_serverList, m_statusSummary);
    };
}

bool TfrmMainForm::runLoginDialog() {
    // The dialog works on the settings and the secret store directly; only whether it was accepted
    // comes back.
    TfrmLogin login(m_settings, m_dataFolder, m_secrets, this);
    return login.exec() == QDialog::Accepted;
}

// The button is already toggled when this runs: down means connect.
void TfrmMainForm::ConnectButtonClick() {
    finishConnectCommand(int(pv::ConnectButtonClick(*m_connection, ConnectButton->isChecked(),
                                                    [this] { return runLoginDialog(); })));
}

void TfrmMainForm::mnuConnectToFTPClick() {
    finishConnectCommand(int(pv::mnuConnectToFTPClick(*m_connection, ConnectButton->isChecked(),
                                                      [this] { return runLoginDialog(); })));
}

// An unreadable permission file ends the program; the user has been told why.
void TfrmMainForm::finishConnectCommand(int outcome) {
    // The button is set from the real connection state, which undoes the click's toggle when
    // connecting failed or was cancelled.
    ConnectButton->setChecked(m_ftp->FtpIsConnected());
    // Only EndProgram closes the window; every other outcome leaves it open.
    if (ConnectOutcome(outcome) == ConnectOutcome::EndProgram)
        close();
}

void TfrmMainForm::pmnuRefresh2Click() {
    RefreshConnection(*m_connection);
}

QString TfrmMainForm::iniPath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("ftpb.ini"));
}

void TfrmMainForm::loadStartupSettings() {
    // Connected first: the keyring's prompt may be answered while a message below is open.
    connect(&m_secrets, &SecretStore::keyArrived, this, [this] {
        loadUnreadSecrets(iniPath(), m_secrets, m_settings);
        protectClearSecrets(iniPath(), m_secrets);
        writeLog(tr("The stored passwords were read: the keyring gave their key."));
    });
    QStringList problems;
    m_settings = loadSettings(iniPath(), m_secrets, [&](const QString& line) { problems << line; });
    // This is also called inside the keyArrived handler above, once the key comes.
    protectClearSecrets(iniPath(), m_secrets);
    applyJobTypeSuffix(m_settings, iniPath());
    for (const QString& problem : problems)
        writeLog(problem);
    // A keyring that is locked or does not answer: the passwords stay as stored and are read
    // once the key comes (a locked keyring asks for its password meanwhile).
    if (!m_secrets.unavailableReason().isEmpty())
        m_ui->showMessage(ShortProductName,
                          tr("The stored passwords cannot be read now: %1.  Nothing was changed; "
                             "they are read as soon as their key can be had.")
                              .arg(m_secrets.unavailableReason()),
                          MessageIcon::Warning);
}

void TfrmMainForm::applySettingsToWindow() {
    showSettingTexts();
    if (m_settings.FMS)
        m_localList.setColumnCaption(ColPatientNo, tr("Consultant ID"));
    // The built-in layout is too small for the tool bar and the lists' rows of today.
    const Settings builtIn;
    // The window is sized from its contents only when width, height and splitter all still hold
    // the built-in values; if any one differs, the saved layout is restored.
    if (m_settings.Width == builtIn.Width && m_settings.Height == builtIn.Height &&
        m_settings.Splitter == builtIn.Splitter) {
        // This runs from the first showEvent, so the window is shown and laid out, as
        // fitFirstWindowSize requires.
        fitFirstWindowSize(*this, *ToolBar1, *Splitter1, *m_server.report, *m_local.report);
    } else {
        resize(m_settings.Width, m_settings.Height);
        QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            sizes[0] = m_settings.Splitter;
            // Example: parts of 180 and 220 with a saved 250 give 250 and 150; a saved 500 gives
            // 500 and 0.
            sizes[1] = std::max(0, total - m_settings.Splitter);
            Splitter1->setSizes(sizes);
        }
    }
    // The file-name column widths are restored in both cases.
    m_local.report->header()->resizeSection(ColFileName, m_settings.List1Col1Width);
    m_server.report->header()->resizeSection(ColFileName, m_settings.List2Col1Width);
    // The server list has no rows yet; its first header click reverses the saved direction.
    SetSortState(m_serverList, m_settings.Ascending2 != 0, m_settings.CurSort2);
}

void TfrmMainForm::warnWhenArchiveFolderIsMissing() {
    // The folder is checked only when archiving is switched on.
    if (m_settings.DoArchive && !archiveFolderIsReady(m_dataFolder, m_settings))
        m_ui->showMessage(ShortProductName,
                          tr("The archive folder does not exist or is invalid.  Please check "
                             "the settings."),
                          MessageIcon::Warning);
}

void TfrmMainForm::mnuExitClick() {
    close();
}

void TfrmMainForm::mnuAboutClick() {
    QMessageBox::about(this, tr("About %1").arg(MainWindowCaption),
                       tr("<b>%1</b><br>Version %2<br><br>The transcriptionist's client of the "
                          "dictation service.")
                           .arg(MainWindowCaption, QCoreApplication::applicationVersion()));
}

void TfrmMainForm::mnuContentsClick() {
    // The help page is looked for beside the executable, not in the data folder.
    const QString help =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("parlevox-help.html"));
    if (QFileInfo::exists(help))
        m_ui->openWithDesktop(help, DesktopHandler::WebBrowser);
    else
        m_ui->showMessage(
            ShortProductName,
            tr("The help page %1 could not be opened.").arg(QDir::toNativeSeparators(help)),
            MessageIcon::Warning);
}

} // namespace pv
