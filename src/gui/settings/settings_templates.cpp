// The settings dialog's Templates tab: the files of the Templates folder, made, edited, renamed,
// copied, deleted, imported and shared through the server.

#include "core/documents/report_templates.h"
#include "core/settings/template_folder.h"
#include "core/transfer/template_exchange.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"
#include "gui/settings/import_template_form.h"
#include "gui/settings/settings_form.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <tuple>

namespace pv {

// Builds the tab. The template list fills column 0 over rows 0 to 8, and the default label sits in
// row 9. Each of the nine buttons takes one row of column 1, so the buttons run from row 0 to row
// 8 beside the list.
QWidget* TfrmSettings::createTemplatesPage() {
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    lstTemplates = new QListWidget(page);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    lstTemplates->setAccessibleName(tr("Templates"));
    // With sorting on, every name added later lands in alphabetical place rather than at the end,
    // which is why listOnce looks an item up again after adding it.
    lstTemplates->setSortingEnabled(true);
    // A double-click on a name does the same as Edit.
    connect(lstTemplates, &QListWidget::itemDoubleClicked, this, &TfrmSettings::bbtnEditClick);
    lblDefaultTemplate = new QLabel(tr("Default:"), page);
    lblDefaultTemplate->setObjectName(QStringLiteral("lblDefaultTemplate"));
    layout->addWidget(lstTemplates, 0, 0, 9, 1);
    layout->addWidget(lblDefaultTemplate, 9, 0);
    // Each entry holds the caption, the object name and the slot its clicked signal runs. The
    // order here is the order of the buttons from the top.
    const std::initializer_list<std::tuple<QString, const char*, void (TfrmSettings::*)()>> buttons{
        {tr("Add"), "bbtnAdd", &TfrmSettings::bbtnAddClick},
        {tr("Edit"), "bbtnEdit", &TfrmSettings::bbtnEditClick},
        {tr("Rename"), "btnRename", &TfrmSettings::btnRenameClick},
        {tr("Copy"), "bbtnCopy", &TfrmSettings::bbtnCopyClick},
        {tr("Delete"), "bbtnDelete", &TfrmSettings::bbtnDeleteClick},
        {tr("Set Default"), "btnDefault", &TfrmSettings::btnDefaultClick},
        {tr("Import"), "bbtnImport", &TfrmSettings::bbtnImportClick},
        {tr("Download"), "btnDownloadTemplate", &TfrmSettings::btnDownloadTemplateClick},
        {tr("Upload"), "btnUploadTemplate", &TfrmSettings::btnUploadTemplateClick}};
    int row = 0;
    for (const auto& [text, name, slot] : buttons) {
        auto* push = new QPushButton(text, page);
        push->setObjectName(QLatin1String(name));
        // Keeps a focused button from becoming the default button, so Enter in the settings dialog
        // does not press it.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, slot);
        layout->addWidget(push, row++, 1);
    }
    return page;
}

// Rebuilds the list from the files on disk rather than adjusting it, so names whose files are gone
// drop out. The label shows the default from the settings even when no such file is listed.
void TfrmSettings::fillTemplates() {
    lstTemplates->clear();
    lstTemplates->addItems(listReportTemplates(m_context.dataFolder));
    lblDefaultTemplate->setText(tr("Default: ") + m_context.settings.DefaultTemplate);
}

QStringList TfrmSettings::templates() const {
    QStringList names;
    // Names come back in the list's sorted order, not the order the files were found.
    for (int row = 0; row < lstTemplates->count(); ++row)
        names << lstTemplates->item(row)->text();
    return names;
}

QString TfrmSettings::selectedTemplate(const char* missingText) const {
    const QListWidgetItem* item = lstTemplates->currentItem();
    // A current item that is not selected counts as no choice. The caller's text is then
    // translated and shown, and the empty result tells the caller to stop.
    if (item && item->isSelected())
        return item->text();
    m_context.ui.showMessage(ShortProductName, tr(missingText), MessageIcon::Information);
    return {};
}

QString TfrmSettings::templatePath(const QString& name) const {
    return QDir(templatesFolder(m_context.dataFolder)).filePath(name);
}

// A name the user typed or chose; a refused one is explained.
static bool acceptedName(UserInterface& ui, const QString& name) {
    // An empty problem text means the name is accepted. Any other text is shown as a warning and
    // the name is refused.
    const QString problem = templateNameProblem(name);
    if (!problem.isEmpty())
        ui.showMessage(ShortProductName, problem, MessageIcon::Warning);
    return problem.isEmpty();
}

static void listOnce(QListWidget* list, const QString& name) {
    // Adds the name only when no exact match is listed, so renaming or copying onto a listed name
    // leaves a single entry. The second lookup finds the item wherever sorting put it and makes it
    // current.
    if (list->findItems(name, Qt::MatchExactly).isEmpty())
        list->addItem(name);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    list->setCurrentItem(found.first());
}

void TfrmSettings::bbtnAddClick() {
    QFileDialog dialog(this, tr("Add"), templatesFolder(m_context.dataFolder),
                       tr("Word Files (*.doc *.docx)"));
    // A save dialog lets the user type a name that does not exist yet. When no suffix is typed,
    // ".docx" is added, so "Letter" becomes "Letter.docx".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("docx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the file name is kept. addTemplate is handed the program folder's Master.docx as the
    // source for the new template.
    const QString name = QFileInfo(dialog.selectedFiles().first()).fileName();
    if (!acceptedName(m_context.ui, name))
        return;
    if (!addTemplate(m_context.dataFolder,
                     QDir(m_context.programDir).filePath(QStringLiteral("Master.docx")), name)) {
        m_context.ui.showMessage(ShortProductName, tr("Error creating template."),
                                 MessageIcon::Warning);
        return;
    }
    listOnce(lstTemplates, name);
}

void TfrmSettings::bbtnEditClick() {
    const QString name = selectedTemplate("Please select template to edit.");
    if (name.isEmpty())
        return;
    const QString path = templatePath(name);
    // A listed name whose file has since gone is reported instead of being handed to the editor.
    if (!QFileInfo(path).isFile()) {
        m_context.ui.showMessage(ShortProductName,
                                 tr("File \"%1\" not found.").arg(QDir::toNativeSeparators(path)),
                                 MessageIcon::Warning);
        return;
    }
    // The editor is an optional callback; without one, Edit does nothing further.
    if (m_context.editDocument)
        m_context.editDocument(path);
}

void TfrmSettings::btnRenameClick() {
    const QString name = selectedTemplate("Please select template to rename.");
    if (name.isEmpty())
        return;
    const std::optional<QString> newName =
        m_context.ui.askText(tr("Rename File"), tr("Rename \"%1\" as ").arg(name), name);
    // Cancel, an empty name, the unchanged name or a refused name ends the rename without touching
    // the disk or the list.
    if (!newName || newName->isEmpty() || *newName == name || !acceptedName(m_context.ui, *newName))
        return;
    if (renameTemplate(m_context.dataFolder, name, *newName)) {
        // value(0) yields null when nothing matches, and deleting null does nothing. The old entry
        // goes only after the file was renamed.
        delete lstTemplates->findItems(name, Qt::MatchExactly).value(0);
        listOnce(lstTemplates, *newName);
    }
}

void TfrmSettings::bbtnCopyClick() {
    const QString name = selectedTemplate("Please select template to copy.");
    if (name.isEmpty())
        return;
    const std::optional<QString> newName =
        m_context.ui.askText(tr("Copy File"), tr("Copy \"%1\" as ").arg(name), name);
    if (!newName || newName->isEmpty() || *newName == name || !acceptedName(m_context.ui, *newName))
        return;
    // The original stays listed, and the copy is listed once beside it.
    if (copyTemplate(m_context.dataFolder, name, *newName))
        listOnce(lstTemplates, *newName);
}

void TfrmSettings::bbtnDeleteClick() {
    const QString name = selectedTemplate("Please select template to delete.");
    if (name.isEmpty())
        return;
    // The last listed template can never be deleted.
    if (lstTemplates->count() == 1) {
        m_context.ui.showMessage(ShortProductName,
                                 tr("Cannot delete this template.  You must have at least one "
                                    "template in the template list."),
                                 MessageIcon::Warning);
        return;
    }
    // A listed name without a file on disk is left alone, with no message.
    if (!QFileInfo::exists(templatePath(name)))
        return;
    if (m_context.ui.showMessage(ShortProductName, tr("Do you wish to delete \"%1\"?").arg(name),
                                 MessageIcon::Question, Yes | No, Yes) != Yes)
        return;
    if (deleteTemplate(m_context.dataFolder, name))
        delete lstTemplates->findItems(name, Qt::MatchExactly).value(0);
}

void TfrmSettings::btnDefaultClick() {
    const QString name = selectedTemplate("Please select template to set as default.");
    if (name.isEmpty())
        return;
    // Only the settings value in memory and the label change here.
    m_context.settings.DefaultTemplate = name;
    lblDefaultTemplate->setText(tr("Default: ") + name);
}

void TfrmSettings::bbtnImportClick() {
    // The start folder comes from the optional documentDir callback; without it the dialog picks
    // its own.
    const QString source = QFileDialog::getOpenFileName(
        this, tr("Attach File"), m_context.documentDir ? m_context.documentDir() : QString(),
        tr("Word Documents (*.doc *.docx *.DOC *.DOCX)"));
    if (source.isEmpty())
        return;
    const QString name = QFileInfo(source).fileName();
    // The name is checked before anything is copied, since the imported template keeps the
    // source's file name.
    if (!acceptedName(m_context.ui, name))
        return;
    if (!importTemplate(m_context.dataFolder, source)) {
        m_context.ui.showMessage(ShortProductName, tr("Error importing template."),
                                 MessageIcon::Warning);
        return;
    }
    listOnce(lstTemplates, name);
    m_context.ui.showMessage(ShortProductName,
                             tr("The template was successfully imported.  Patient fields should "
                                "be copied and pasted from an existing template into the new "
                                "template."),
                             MessageIcon::Information);
}

void TfrmSettings::btnDownloadTemplateClick() {
    // Both the connection callback and the import list must be present, or Download does nothing.
    ConnectionContext* connection = m_context.connection ? m_context.connection() : nullptr;
    if (!connection || !m_context.templateImports)
        return;
    if (listServerTemplates(*connection, *m_context.templateImports)) {
        TfrmImportTemplate dialog(*connection, *m_context.templateImports, this);
        dialog.exec();
    }
    // The list is read again from disk whether or not the server listing worked, so templates
    // fetched in the dialog appear.
    fillTemplates();
}

void TfrmSettings::btnUploadTemplateClick() {
    ConnectionContext* connection = m_context.connection ? m_context.connection() : nullptr;
    // The connection is checked before asking for a selection, so without one the user is never
    // asked to choose.
    if (!connection || !requireConnection(*connection))
        return;
    const QString name = selectedTemplate("Please select template to upload.");
    if (!name.isEmpty())
        uploadTemplate(*connection, name);
}

} // namespace pv
