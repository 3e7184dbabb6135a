// What makes the main window at home on a Linux desktop without changing its commands: the
// standard keys F1, F5 and Ctrl+Q, icons from the desktop's theme (the program's own where the
// theme has none), cut cell texts shown whole in tooltips, columns as wide as their contents,
// and the list that had the focus remembered from one run to the next.

#include "core/settings/ini_file.h"
#include "core/settings/setting_keys.h"
#include "core/ui/job_columns.h"
#include "gui/app/main_form.h"
#include "gui/jobs/cell_tool_tips.h"
#include "gui/jobs/column_fit.h"
#include "gui/ui/themed_icon.h"

#include <QApplication>
#include <QSettings>

namespace pv {

namespace {

const QString FocusedListKey = QStringLiteral("Desktop/FocusedList");

// The user's own settings store, where the data folder's choice is kept too.
QSettings desktopSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvantek"),
                     QStringLiteral("Parlevox Transcriptionist"));
}
const QString ServerListName = QStringLiteral("server");
const QString LocalListName = QStringLiteral("local");

} // namespace

void TfrmMainForm::addDesktopConveniences() {
    mnuContents->setShortcut(QKeySequence::HelpContents);
    // Ctrl+Q by name: not every platform theme binds the standard Quit key.
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    RefreshFocusedList = addCommand(tr("Refresh"), &TfrmMainForm::refreshFocusedList,
                                    QKeySequence(QKeySequence::Refresh));
    RefreshFocusedList->setShortcutContext(Qt::WindowShortcut);
    addAction(RefreshFocusedList); // a key only: the pop-up menus keep their own Refresh items

    setThemedIcons({
        {ConnectButton, "network-connect"},
        {mnuConnectToFTP, "network-connect"},
        {btnDownloadAll, "go-down"},
        {mnuDnldNewFiles, "go-down"},
        {btnDownloadSel, "document-save"},
        {mnuDnldSelFiles, "document-save"},
        {btnUploadAll, "go-up"},
        {mnuUploadAll, "go-up"},
        {btnUploadSel, "document-send"},
        {mnuUploadSel, "document-send"},
        {btnStatus, "view-statistics"},
        {mnuStatusSummary, "view-statistics"},
        {PurgeButton, "edit-delete"},
        {mnuPurgeFiles, "edit-delete"},
        {btnFind, "edit-find"},
        {mnuFind, "edit-find"},
        {btnQuickReport, "x-office-document"},
        {mnuQuickReport, "x-office-document"},
        {btnTips, "dialog-information"},
        {mnuShowTips, "dialog-information"},
        {btnHelp, "help-contents"},
        {mnuContents, "help-contents"},
        {btnAbout, "help-about"},
        {mnuAbout, "help-about"},
        {mnuExit, "application-exit"},
        {pmnuRefresh1, "view-refresh"},
        {pmnuRefresh2, "view-refresh"},
        {btnTranscribe, "document-edit"},
        {mnuTranscribe, "document-edit"},
        {btnSoundDeck, "media-playback-start"},
        {mnuOpenSoundDeck, "media-playback-start"},
        {btnNewWordDoc, "document-new"},
        {mnuNewWordDoc, "document-new"},
        {btnProperties, "document-properties"},
        {mnuProperties, "document-properties"},
        {mnuShowFolder, "folder-open"},
        {mnuOnlineHelp, "help-browser"},
        {btnEditWordDoc, "mail-attachment"},
        {mnuEditWordDoc, "mail-attachment"},
        {pmnuEditWordDoc, "mail-attachment"},
        {pmnuAttachFile, "list-add"},
        {ViewAllAttachments1, "folder-open"},
        {btnFilebinder, "system-file-manager"},
        {mnuFilebinder, "system-file-manager"},
        {btnCustomReport, "x-office-spreadsheet"},
        {mnuCustomReport, "x-office-spreadsheet"},
        {btnSettings, "preferences-system"},
        {mnuSettings, "preferences-system"},
    });

    for (JobListPane* pane : {&m_server, &m_local}) {
        new ColumnFit(pane->report, {ColFileName}); // the name column's width is a setting
        new CellToolTips(pane->report);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (JobListPane* pane : {&m_server, &m_local})
            if (now && (now == pane->report || now == pane->names))
                m_lastFocusedPane = pane;
    });
}

JobListPane* TfrmMainForm::listWithFocus() {
    if (JobListPane* pane = focusedPane())
        return pane;
    return m_lastFocusedPane;
}

// F5: Refresh of the list with the focus, or of the one that had it last.
void TfrmMainForm::refreshFocusedList() {
    JobListPane* pane = listWithFocus();
    if (pane == &m_server)
        pmnuRefresh2Click();
    else if (pane == &m_local)
        pmnuRefresh1Click();
}

void TfrmMainForm::applyDesktopState() {
    // The name columns' widths are settings; until the first run saves them they fit too.
    const IniFile ini(iniPath());
    for (auto [pane, key] : {std::pair{&m_local, "List1Col1Width"}, {&m_server, "List2Col1Width"}})
        if (!ini.value(startupSection(), QLatin1String(key)))
            pane->report->findChild<ColumnFit*>()->include(ColFileName);
    restoreListFocus();
}

void TfrmMainForm::restoreListFocus() {
    const QString name = desktopSettings().value(FocusedListKey).toString();
    JobListPane* pane = name == ServerListName  ? &m_server
                        : name == LocalListName ? &m_local
                                                : nullptr;
    if (!pane)
        return;
    m_lastFocusedPane = pane;
    pane->stack->currentWidget()->setFocus(Qt::OtherFocusReason);
}

void TfrmMainForm::saveListFocus() {
    if (m_lastFocusedPane)
        desktopSettings().setValue(FocusedListKey,
                                   m_lastFocusedPane == &m_server ? ServerListName : LocalListName);
}

} // namespace pv
