#pragma once
// The main window: the server list on top, the local list below, the tool bar, the menus and
// the two status bars. It owns the in-memory settings, the two job lists, the server
// attachment records, the permission list and the cancel flags for the program's life, runs
// the start-up and closing sequences, and wires every command to its core routine.

#include "core/jobs/attachment_state.h"
#include "core/jobs/local_store.h"
#include "core/jobs/permissions.h"
#include "core/jobs/transfer_log.h"
#include "core/reports/find_jobs.h"
#include "core/reports/report_file.h"
#include "core/reports/status_summary.h"
#include "core/settings/data_folder_lock.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_list.h"
#include "gui/ui/main_window_view.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>
#include <memory>
#include <vector>

namespace pv {

class FtpFacade;
class JobTableModel;
class RemoteListing;
struct ConnectionContext;
class LocalFilesSplitter;
class QtUserInterface;
class TfrmStatus;
class TfrmNewDoc;
class TfrmAttachments;
class TfrmSettings;
class WordProcessor;

// One job list on screen: its report view (a table) and its list view (names only) share one
// model and one selection.
struct JobListPane {
    JobList* list = nullptr;
    JobTableModel* model = nullptr;
    QStackedWidget* stack = nullptr;
    QTreeView* report = nullptr;
    QListView* names = nullptr;
    QAction* viewReport = nullptr;
    QAction* viewList = nullptr;
};

class TfrmMainForm : public QMainWindow, public MainWindowView {
    Q_OBJECT

public:
    // dataFolder: the prepared data folder (see enterDataFolder), already the current directory.
    explicit TfrmMainForm(QString dataFolder, QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    const QString& dataFolder() const { return m_dataFolder; }
    int jobTypeFolderCount() const { return m_localStore->jobTypeFolderCount; }
    const Settings& settings() const { return m_settings; }
    JobList& localList() { return m_localList; }
    JobList& serverList() { return m_serverList; }
    UserInterface& ui();
    QTreeView* localView() const { return m_local.report; }
    QTreeView* serverView() const { return m_server.report; }
    StatusSummary& statusSummary() { return m_statusSummary; }
    TfrmStatus* statusWindow() const { return m_statusWindow; }

    // Brings the window back from minimised and to the front (a second start asks for it).
    void restoreAndRaise();
    // Holds a data folder's lock while the program runs: the folder it started on, and the one
    // the settings dialog moves it to.
    void keepDataFolderLock(std::unique_ptr<DataFolderLock> lock);

    // MainWindowView
    QWidget* window() override { return this; }
    void setStatusPanelText(StatusPanel panel, const QString& text) override;
    void setFtpStatusLine(const QString& text) override;
    void setConnectionLine(const QString& text) override;
    void setConnectButtonChecked(bool checked) override;
    void setConnectMenuCaption(const QString& caption) override;
    void setWindowEnabled(bool enabled) override;
    void setServerListEnabled(bool enabled) override;
    void setLocalListEnabled(bool enabled) override;
    void setConnectButtonEnabled(bool enabled) override;
    void setProgressBarVisible(bool visible) override;
    void setProgressBarPosition(int percent) override;

public slots:
    void mnuExitClick();
    void mnuAboutClick();
    void mnuContentsClick();
    void mnuShowTipsClick();
    void ConnectButtonClick();
    void mnuConnectToFTPClick();
    void pmnuRefresh2Click();
    void ViewLog1Click();
    void ClearLog1Click();
    void ViewAllAttachments1Click();
    void SelectAll1Click();
    void pmnuRefresh1Click();
    void pmnuViewAttachment2Click();
    void mnuPurgeFilesClick();
    void mnuDnldNewFilesClick();
    void mnuDnldSelFilesClick();
    void pmnuDeleteFiles1Click();
    void mnuUploadAllClick();
    void mnuUploadSelClick();
    void StatusToClick(QAction* item);
    void pmnuChangetoNewClick();
    void pmnuMarkQAClick();
    // Whether a drag onto the server list may drop there (rows of the local list only), and
    // the drop itself: both lists repainted, then Upload Selected Attachments.
    bool ListView2DragOver(const QObject* source) const;
    void ListView2DragDrop();
    void ListView1ColumnClick(JobListPane& pane, int column);
    void ListView1Click(JobListPane& pane);
    // Reports, find and the status summary (main_form_reports.cpp).
    void mnuQuickReportClick();
    void pmnuReport2Click();
    void mnuFindClick();
    void mnuFindNextClick();
    void mnuStatusSummaryClick();
    // Commands on one local job and the companion programs (main_form_documents.cpp).
    void mnuTranscribeClick();
    void mnuOpenSoundDeckClick();
    void mnuNewWordDocClick();
    void mnuPropertiesClick();
    void mnuShowFolderClick();
    void mnuFilebinderClick();
    void mnuOnlineHelpClick();
    void ShowJobAttachments();
    // The custom report dialog (main_form_custom_report.cpp).
    void mnuCustomReportClick();
    // View Attached Documents and Attach External Document (main_form_attachments.cpp).
    void mnuEditWordDocClick();
    void pmnuAttachFileClick();
    // The settings dialog and what follows it (main_form_settings.cpp).
    void mnuSettingsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window construction (main_form_layout.cpp).
    void createActions();
    void createMenus();
    void createToolBar();
    void createCentralArea();
    void createStatusBars();
    void createPopupMenus();
    void createPane(JobListPane& pane, JobList& list, QWidget* parent, const QString& name);
    void setPaneView(JobListPane& pane, bool report);
    QAction* addCommand(const QString& text, void (TfrmMainForm::*slot)(),
                        const QKeySequence& shortcut = {});
    void createReportActions();
    void createStatusWindow();
    ReportContext reportContext();
    // Standard keys, theme icons, column fitting, cell tooltips and the remembered list
    // focus (main_form_desktop.cpp).
    void addDesktopConveniences();
    void refreshFocusedList();
    JobListPane* listWithFocus();
    // After the first show: name columns without saved widths fit, the list focus returns.
    void applyDesktopState();
    void restoreListFocus();
    void saveListFocus();
    // The upload and status commands (main_form_upload.cpp).
    void createUploadAndStatusActions();
    void addUploadAndStatusItems(QMenu* localPopup, QAction* before);
    void createDocumentActions();
    void addDocumentPopupItems(QMenu* localPopup);
    TfrmNewDoc& newDocumentForm();
    WordProcessor& wordProcessor();
    int showNewDocumentDialog(bool createDocument);
    void createCustomReportActions();
    void createAttachmentActions();
    void addAttachmentPopupItems(QMenu* localPopup);
    TfrmAttachments& attachmentsForm();
    // The Settings command (main_form_settings.cpp).
    void createSettingsActions();
    TfrmSettings& settingsForm();
    bool openSettingsDialog(int page);
    bool showSettingsDialog(int page);
    // The texts that show settings the dialog edits: the connect tool tip, the misc captions.
    void showSettingTexts();
    void endAfterDataFolderMove(const QString& folder);
    void showSettingsListTab(int tab);
    void editTemplate(const QString& path);

    // Start-up and closing (main_form.cpp).
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ChangeSize();
    bool ConfirmExit();
    void loadStartupSettings();
    void applySettingsToWindow();
    void warnWhenArchiveFolderIsMissing();
    void SaveSettingsAndTrimLog();
    void writeLog(const QString& line);
    bool runLoginDialog();
    void createSessionParts(int jobTypeFolderCount);
    void finishConnectCommand(int outcome);
    QString iniPath() const;
    QString textEditorIniPath() const;
    JobListPane* focusedPane();
    bool isViewOf(const JobListPane& pane, const QObject* object) const;
    bool ListView1DragEvent(QEvent* event);
    bool ListView2DragEvent(QEvent* event);

    Settings m_settings;
    CancelFlags m_cancelFlags;
    JobList m_localList;
    JobList m_serverList;
    ServerAttachmentList m_serverAttachments;
    Permissions m_permissions;
    QString m_dataFolder;
    bool m_shown = false;

    std::unique_ptr<QtUserInterface> m_ui;
    std::unique_ptr<TransferLog> m_log;
    std::unique_ptr<FtpFacade> m_ftp;
    SecretStore m_secrets;
    QStringList m_templateImports;
    std::unique_ptr<LocalStore> m_localStore;
    std::unique_ptr<RemoteListing> m_listing;
    std::unique_ptr<ConnectionContext> m_connection;
    std::unique_ptr<WordProcessor> m_wordProcessor;
    TfrmNewDoc* m_newDoc = nullptr;
    TfrmAttachments* m_attachments = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBarFTP = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    LocalFilesSplitter* Splitter1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QList<QLabel*> m_ftpPanels;
    QList<QLabel*> m_statusPanels;
    JobListPane m_server; // ListView2
    JobListPane m_local;  // ListView1
    QMenu* m_localPopup = nullptr;
    QMenu* m_serverPopup = nullptr;

    QAction* ConnectButton = nullptr;
    QAction* mnuConnectToFTP = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* ViewLog1 = nullptr;
    QAction* ClearLog1 = nullptr;
    QAction* ViewAllAttachments1 = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuContents = nullptr;
    QAction* mnuShowTips = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* btnTips = nullptr;
    QAction* btnHelp = nullptr;
    QAction* btnAbout = nullptr;
    QAction* pmnuRefresh1 = nullptr;
    QAction* pmnuRefresh2 = nullptr;
    QAction* pmnuViewAttachment2 = nullptr;
    QAction* mnuPurgeFiles = nullptr;
    QAction* mnuDnldNewFiles = nullptr;
    QAction* mnuDnldSelFiles = nullptr;
    QAction* btnDownloadAll = nullptr;
    QAction* btnDownloadSel = nullptr;
    QAction* pmnuDownloadNew = nullptr;
    QAction* pmnuDownloadSel = nullptr;
    QAction* PurgeButton = nullptr;
    QAction* pmnuDeleteFiles1 = nullptr;

    StatusSummary m_statusSummary;
    FindState m_findState;
    TfrmStatus* m_statusWindow = nullptr;
    QAction* btnQuickReport = nullptr;
    QAction* mnuQuickReport = nullptr;
    QAction* pmnuReport1 = nullptr;
    QAction* pmnuReport2 = nullptr;
    QAction* btnFind = nullptr;
    QAction* mnuFind = nullptr;
    QAction* mnuFindNext = nullptr;
    QAction* btnStatus = nullptr;
    QAction* mnuStatusSummary = nullptr;
    QAction* mnuUploadAll = nullptr;
    QAction* mnuUploadSel = nullptr;
    QAction* btnUploadAll = nullptr;
    QAction* btnUploadSel = nullptr;
    QAction* pmnuUploadAll = nullptr;
    QAction* pmnuUploadSel = nullptr;
    QMenu* pmnuChangeStatus = nullptr;
    QAction* Completed1 = nullptr;
    QAction* Downloaded1 = nullptr;
    QAction* pmnuChangetoNew = nullptr;
    QAction* pmnuMarkQA = nullptr;
    QAction* mnuTranscribe = nullptr;
    QAction* btnTranscribe = nullptr;
    QAction* mnuOpenSoundDeck = nullptr;
    QAction* btnSoundDeck = nullptr;
    QAction* PlaySoundFile1 = nullptr;
    QAction* mnuNewWordDoc = nullptr;
    QAction* btnNewWordDoc = nullptr;
    QAction* pmnuNewWordDoc = nullptr;
    QAction* mnuProperties = nullptr;
    QAction* btnProperties = nullptr;
    QAction* pmnuProperties = nullptr;
    QAction* mnuShowFolder = nullptr;
    QAction* pmnuShowFolder = nullptr;
    QAction* mnuFilebinder = nullptr;
    QAction* btnFilebinder = nullptr;
    QAction* mnuOnlineHelp = nullptr;
    QAction* btnCustomReport = nullptr;
    QAction* mnuCustomReport = nullptr;
    QAction* mnuEditWordDoc = nullptr;
    QAction* btnEditWordDoc = nullptr;
    QAction* pmnuEditWordDoc = nullptr;
    QAction* pmnuAttachFile = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* btnSettings = nullptr;
    TfrmSettings* m_settingsForm = nullptr;
    bool m_endingAfterMove = false;
    std::vector<std::unique_ptr<DataFolderLock>> m_dataFolderLocks;
    QAction* RefreshFocusedList = nullptr;
    JobListPane* m_lastFocusedPane = nullptr;
};

} // namespace pv
