// The main window's Settings command: the settings dialog (one object for the program's life),
// what follows its closing, and the end of the program after the data folder moved.

#include "core/documents/attach_document.h"
#include "core/documents/word_processor.h"
#include "core/ftp/ftp_facade.h"
#include "core/transfer/connection_context.h"
#include "core/transfer/settings_aftermath.h"
#include "core/ui/job_columns.h"
#include "core/ui/product_texts.h"
#include "gui/app/main_form.h"
#include "gui/documents/new_doc_form.h"
#include "gui/settings/settings_form.h"
#include "gui/ui/qt_user_interface.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace pv {

void TfrmMainForm::createSettingsActions() {
    mnuSettings = addCommand(tr("&Settings"), &TfrmMainForm::mnuSettingsClick);
    mnuSettings->setObjectName(QStringLiteral("mnuSettings"));
    btnSettings = addCommand(tr("Settings"), &TfrmMainForm::mnuSettingsClick);
    btnSettings->setObjectName(QStringLiteral("btnSettings"));
}

TfrmSettings& TfrmMainForm::settingsForm() {
    if (!m_settingsForm) {
        SettingsFormContext context{
            m_settings,
            m_dataFolder,
            m_secrets,
            *m_ui,
            QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            [this] { return m_connection.get(); },
            &m_templateImports,
            [this](const QString& path) { editTemplate(path); },
            [this] { return attachDialogFolder(m_settings.DocumentDir); },
            [this](std::unique_ptr<DataFolderLock> lock) { keepDataFolderLock(std::move(lock)); }};
        m_settingsForm = new TfrmSettings(std::move(context), this);
    }
    return *m_settingsForm;
}

// A template opens in the user's own word processor.
void TfrmMainForm::editTemplate(const QString& path) {
    const DocumentOutcome outcome = wordProcessor().openForEditing(path);
    if (!outcome.ok())
        m_ui->showMessage(ShortProductName, outcome.error, MessageIcon::Warning);
}

// Both openers of the dialog go through the same steps before and after it.
bool TfrmMainForm::openSettingsDialog(int page) {
    return runSettingsDialog(*m_connection, [this, page] { return showSettingsDialog(page); });
}

// The dialog on one page; false when the data folder moved and the program is ending.
bool TfrmMainForm::showSettingsDialog(int page) {
    TfrmSettings& form = settingsForm();
    form.execOn(TfrmSettings::Page(page));
    if (!form.movedDataFolder().isEmpty()) {
        endAfterDataFolderMove(form.movedDataFolder());
        return false;
    }
    // Saved settings show even when the dialog was then cancelled (after a declined move).
    if (form.settingsApplied())
        showSettingTexts();
    return true;
}

void TfrmMainForm::showSettingTexts() {
    ConnectButton->setToolTip(tr("Connect to ") + m_settings.Host);
    m_localList.setColumnCaption(ColMiscField1, m_settings.MiscField1);
    m_localList.setColumnCaption(ColMiscField2, m_settings.MiscField2);
}

// The new-document dialog's Edit List buttons (accounts, templates, physicians).
void TfrmMainForm::showSettingsListTab(int tab) {
    static constexpr TfrmSettings::Page pages[] = {
        TfrmSettings::AccountsPage, TfrmSettings::TemplatesPage, TfrmSettings::PhysiciansPage};
    if (!openSettingsDialog(pages[tab]))
        m_newDoc->reject(); // the program is ending on its new data folder
}

void TfrmMainForm::mnuSettingsClick() {
    openSettingsDialog(TfrmSettings::FtpPage);
}

void TfrmMainForm::keepDataFolderLock(std::unique_ptr<DataFolderLock> lock) {
    m_dataFolderLocks.push_back(std::move(lock));
}

// The program holds absolute paths into its data folder and must not run on in a half-switched
// one: a session is ended without the exit question and the closing steps write into the new
// folder.
void TfrmMainForm::endAfterDataFolderMove(const QString& folder) {
    if (m_ftp->FtpIsConnected())
        m_ftp->FtpLogoff();
    m_dataFolder = folder;
    m_endingAfterMove = true;
    close();
}

} // namespace pv
