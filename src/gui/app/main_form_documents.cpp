// The main window's commands on one local job and the companion programs: Transcribe (also a
// double click or Enter in the local list), Play Voice File, Create New Document, Properties,
// Show in Folder, the document manager and the online help; the new-document dialog and the
// word processor they use.

#include "core/companions/companion_programs.h"
#include "core/companions/job_document_commands.h"
#include "core/companions/transcribe.h"
#include "core/companions/voice_player.h"
#include "core/documents/libreoffice_writer.h"
#include "core/settings/private_files.h"
#include "core/transfer/connection_context.h"
#include "gui/app/main_form.h"
#include "gui/app/window_while_editing.h"
#include "gui/documents/new_doc_form.h"
#include "gui/ui/qt_user_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace pv {

void TfrmMainForm::createDocumentActions() {
    // The lambda gives each action an object name and hands the same pointer back, so the creation
    // and the naming fit in one assignment.
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };
    // Most commands get up to three actions: a menu item (mnu*), a tool bar button (btn*) and a
    // pop-up item (pmnu* or PlaySoundFile1). They share one handler, so all three behave the same.
    mnuTranscribe = named(addCommand(tr("&Transcribe File"), &TfrmMainForm::mnuTranscribeClick,
                                     QKeySequence(Qt::CTRL | Qt::Key_T)),
                          "mnuTranscribe");
    btnTranscribe = named(addCommand(tr("Transcribe File"), &TfrmMainForm::mnuTranscribeClick),
                          "btnTranscribe");
    mnuOpenSoundDeck =
        named(addCommand(tr("&Play Voice File"), &TfrmMainForm::mnuOpenSoundDeckClick,
                         QKeySequence(Qt::CTRL | Qt::Key_P)),
              "mnuOpenSoundDeck");
    btnSoundDeck = named(addCommand(tr("Play Voice File"), &TfrmMainForm::mnuOpenSoundDeckClick),
                         "btnSoundDeck");
    PlaySoundFile1 = named(addCommand(tr("&Play Sound File"), &TfrmMainForm::mnuOpenSoundDeckClick),
                           "PlaySoundFile1");
    mnuNewWordDoc = named(addCommand(tr("Create &New Document"), &TfrmMainForm::mnuNewWordDocClick,
                                     QKeySequence(Qt::CTRL | Qt::Key_N)),
                          "mnuNewWordDoc");
    btnNewWordDoc = named(addCommand(tr("Create New Document"), &TfrmMainForm::mnuNewWordDocClick),
                          "btnNewWordDoc");
    pmnuNewWordDoc =
        named(addCommand(tr("Create &New Document"), &TfrmMainForm::mnuNewWordDocClick),
              "pmnuNewWordDoc");
    mnuProperties = named(addCommand(tr("P&roperties"), &TfrmMainForm::mnuPropertiesClick,
                                     QKeySequence(Qt::CTRL | Qt::Key_R)),
                          "mnuProperties");
    btnProperties =
        named(addCommand(tr("Properties"), &TfrmMainForm::mnuPropertiesClick), "btnProperties");
    pmnuProperties =
        named(addCommand(tr("P&roperties"), &TfrmMainForm::mnuPropertiesClick), "pmnuProperties");
    mnuShowFolder = named(addCommand(tr("&Show in Folder"), &TfrmMainForm::mnuShowFolderClick),
                          "mnuShowFolder");
    pmnuShowFolder = named(addCommand(tr("&Show in Folder"), &TfrmMainForm::mnuShowFolderClick),
                           "pmnuShowFolder");
    mnuFilebinder = named(addCommand(tr("&Document Manager"), &TfrmMainForm::mnuFilebinderClick),
                          "mnuFilebinder");
    btnFilebinder = named(addCommand(tr("Document Manager"), &TfrmMainForm::mnuFilebinderClick),
                          "btnFilebinder");
    mnuOnlineHelp =
        named(addCommand(tr("&Online Help"), &TfrmMainForm::mnuOnlineHelpClick), "mnuOnlineHelp");
}

void TfrmMainForm::addDocumentPopupItems(QMenu* localPopup) {
    // If the pop-up is still empty, value(0) gives nullptr and insertAction appends instead.
    QAction* first = localPopup->actions().value(0);
    // Each item goes in before the same original first action, so the four keep this order at the
    // top of the menu.
    for (QAction* item : {PlaySoundFile1, pmnuShowFolder, pmnuNewWordDoc, pmnuProperties})
        localPopup->insertAction(first, item);
}

TfrmNewDoc& TfrmMainForm::newDocumentForm() {
    // The dialog is built on first use and then reused. It is parented to the main window, which
    // owns and deletes it.
    if (!m_newDoc) {
        // Building the services calls wordProcessor(), so the first new-document dialog also
        // creates the word processor.
        NewDocumentServices services{
            m_dataFolder,
            m_settings,
            m_permissions.list,
            m_localList,
            *m_ui,
            &wordProcessor(),
            &m_cancelFlags.busyCancel,
            [this](const QString& line) { writeLog(line); },
            [this](const QString& document) {
                // While a document is being edited, the main window is minimised for the given
                // document.
                minimiseWhileEditing(*this, wordProcessor(), document);
            },
            [this](NewDocumentServices::ListTab tab) { showSettingsListTab(int(tab)); }};
        m_newDoc = new TfrmNewDoc(std::move(services), this);
    }
    return *m_newDoc;
}

WordProcessor& TfrmMainForm::wordProcessor() {
    // The word processor is created on first use and kept for the rest of the form's life. Both
    // the template editor and the new-document dialog use this same instance.
    if (!m_wordProcessor) {
        const QString work = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                 .filePath(QStringLiteral("office"));
        // The private work folder is made before the writer is given its path.
        makePrivateFolder(work);
        m_wordProcessor = std::make_unique<LibreOfficeWriter>(
            m_settings, [this](const QString& line) { writeLog(line); }, work);
    }
    return *m_wordProcessor;
}

int TfrmMainForm::showNewDocumentDialog(bool createDocument) {
    TfrmNewDoc& dialog = newDocumentForm();
    // The flag must be set before every exec(), because one dialog object serves both Create New
    // Document (true) and Properties (false).
    dialog.CreateDocument = createDocument;
    return dialog.exec();
}

void TfrmMainForm::mnuTranscribeClick() {
    // The hooks let Transcribe run the form's own commands, for example playing the voice file or
    // opening Properties, without knowing the form.
    TranscribeHooks hooks;
    hooks.PlayVoiceFile = [this] { mnuOpenSoundDeckClick(); };
    hooks.CreateNewDocument = [this] { mnuNewWordDocClick(); };
    hooks.ShowJobAttachments = [this] { ShowJobAttachments(); };
    hooks.ShowProperties = [this] { mnuPropertiesClick(); };
    Transcribe(m_dataFolder, m_settings, m_localList, *m_ui, hooks);
}

void TfrmMainForm::mnuOpenSoundDeckClick() {
    PlayVoiceFile(m_dataFolder, m_localList, *m_ui, playerPlaces(m_settings),
                  [this](const QString& line) { writeLog(line); });
}

void TfrmMainForm::mnuNewWordDocClick() {
    // CreateNewDocument decides, using the connection, whether to run the callback that shows the
    // dialog in create mode.
    CreateNewDocument(*m_connection, [this] { showNewDocumentDialog(true); });
}

void TfrmMainForm::mnuPropertiesClick() {
    // Properties reuses the new-document dialog with CreateDocument set to false.
    pv::ShowProperties(*m_localStore, [this] { showNewDocumentDialog(false); });
}

void TfrmMainForm::mnuShowFolderClick() {
    ShowInFolder(m_dataFolder, m_localList, *m_ui);
}

void TfrmMainForm::mnuFilebinderClick() {
    // The document manager is looked up relative to the program's own folder.
    RunDocumentManager(m_dataFolder, QCoreApplication::applicationDirPath(), *m_ui,
                       [this](const QString& line) { writeLog(line); });
}

void TfrmMainForm::mnuOnlineHelpClick() {
    OpenOnlineHelp(m_settings, *m_ui);
}

} // namespace pv
