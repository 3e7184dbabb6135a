#pragma once
// The main window: the server list on top, the local list below, the tool bar, the menus and
// the two status bars. It owns the in-memory settings and the two job lists for the program's
// life and runs the start-up and closing sequences.

#include "core/settings/settings.h"
#include "core/ui/cancel_flags.h"
#include "core/ui/job_list.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace pv {

class LocalFilesSplitter;

class TfrmMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMainForm(QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    const QString& dataFolder() const { return m_dataFolder; }
    int jobTypeFolderCount() const { return m_jobTypeFolderCount; }
    const Settings& settings() const { return m_settings; }
    JobList& localList() { return m_localList; }
    JobList& serverList() { return m_serverList; }

    // Brings the window back from minimised and to the front (a second start asks for it).
    void restoreAndRaise();

public slots:
    void mnuExitClick();
    void mnuAboutClick();
    void mnuContentsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createCentralArea();
    void createStatusBars();

    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ChangeSize();
    bool ConfirmExit();

    bool resolveAndEnterDataFolder();
    void loadStartupSettings();
    void applySettingsToWindow();
    void warnWhenArchiveFolderIsMissing();
    void emptyVoiceFolder();
    void saveWindowLayoutToSettings();
    QString iniPath() const;

    Settings m_settings;
    CancelFlags m_cancelFlags;
    JobList m_localList;
    JobList m_serverList;
    QString m_dataFolder;
    int m_jobTypeFolderCount = 9;
    bool m_shown = false;

    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBarFTP = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTreeView* ListView2 = nullptr;
    LocalFilesSplitter* Splitter1 = nullptr;
    QTreeView* ListView1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QList<QLabel*> m_ftpPanels;
    QList<QLabel*> m_statusPanels;

    QAction* mnuExit = nullptr;
    QAction* mnuContents = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* btnHelp = nullptr;
    QAction* btnAbout = nullptr;
};

} // namespace pv
