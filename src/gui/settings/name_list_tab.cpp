/*
 * Builds one Physicians or Accounts tab, chosen by kind, on a list widget that holds the names in
 * sorted order. load() reads the list file, records any read problem and lets showReadState()
 * disable the edit buttons and show the unreadable panel instead. Each edit changes the widget
 * first and then writes the whole list through save(); on failure the widget change is undone.
 * Download merges a server copy into the current names and saves the result, and Upload sends the
 * shared list.
 */
#include "gui/settings/name_list_tab.h"

#include "core/settings/name_list_edit.h"
#include "core/settings/name_lists.h"
#include "core/transfer/template_exchange.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"
#include "gui/settings/settings_form.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace pv {

// The messages that differ between the two kinds; texts() picks one set by m_kind.
struct NameListTab::Texts {
    QString addTitle;
    QString addPrompt;
    QString editTitle;
    QString noSelectionToEdit;
    QString noSelectionToDelete;
    QString deleteQuestion;
};

// The list spans grid rows 0 to 6 of the first column, with the buttons one per row beside it.
// Physicians get five buttons (rows 0 to 4); accounts get six (rows 0 to 5) plus the default label
// on row 7. The unreadable panel takes row 8 across both columns.
NameListTab::NameListTab(Kind kind, SettingsFormContext& context, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_context(context) {
    setObjectName(kind == Physicians ? QStringLiteral("tabPhysicians")
                                     : QStringLiteral("tabAccounts"));
    auto* layout = new QGridLayout(this);
    lstNames = new QListWidget(this);
    lstNames->setObjectName(kind == Physicians ? QStringLiteral("lstPhysicians")
                                               : QStringLiteral("lstAccounts"));
    lstNames->setAccessibleName(kind == Physicians ? tr("Physicians") : tr("Accounts"));
    // With sorting on, added names land in sorted place, and names() then returns them in that
    // order for saving.
    lstNames->setSortingEnabled(true);
    connect(lstNames, &QListWidget::itemDoubleClicked, this, &NameListTab::bbtnEditClick);
    layout->addWidget(lstNames, 0, 0, 7, 1);
    QList<std::tuple<QString, const char*, void (NameListTab::*)()>> buttons{
        {tr("Add"), "bbtnAdd", &NameListTab::bbtnAddClick},
        {tr("Edit"), "bbtnEdit", &NameListTab::bbtnEditClick},
        {tr("Delete"), "bbtnDelete", &NameListTab::bbtnDeleteClick}};
    if (kind == Accounts) {
        buttons.emplace_back(tr("Set Default"), "btnDefault", &NameListTab::btnDefaultClick);
        lblDefault = new QLabel(tr("Default:"), this);
        lblDefault->setObjectName(QStringLiteral("lblDefaultAccount"));
        layout->addWidget(lblDefault, 7, 0);
    }
    buttons.emplace_back(tr("Download"), "btnDownload", &NameListTab::btnDownloadClick);
    buttons.emplace_back(tr("Upload"), "btnUpload", &NameListTab::btnUploadClick);
    int row = 0;
    for (const auto& [text, name, slot] : buttons) {
        QPushButton* push = addButton(text, name, slot, this);
        layout->addWidget(push, row++, 1);
        // Every button in the side column is collected here, Download and Upload included, so an
        // unreadable file disables all of them.
        m_editButtons.append(push);
    }
    layout->addWidget(makeUnreadablePanel(), 8, 0, 1, 2);
}

QPushButton* NameListTab::addButton(const QString& text, const char* name,
                                    void (NameListTab::*slot)(), QWidget* parent) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    // Without this a push button in a dialog may become the default button, and Enter would press
    // it.
    push->setAutoDefault(false);
    connect(push, &QPushButton::clicked, this, slot);
    return push;
}

// Read Again and Start New List sit on this panel, outside m_editButtons, so they stay usable
// while the list is unreadable; the panel stays hidden until showReadState() shows it.
QWidget* NameListTab::makeUnreadablePanel() {
    pnlUnreadable = new QWidget(this);
    pnlUnreadable->setObjectName(QStringLiteral("pnlUnreadable"));
    auto* panel = new QVBoxLayout(pnlUnreadable);
    panel->setContentsMargins(0, 0, 0, 0);
    lblUnreadable = new QLabel(pnlUnreadable);
    lblUnreadable->setObjectName(QStringLiteral("lblUnreadable"));
    lblUnreadable->setWordWrap(true);
    lblUnreadable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(lblUnreadable);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(tr("Read Again"), "btnReadAgain", &NameListTab::btnReadAgainClick,
                                 pnlUnreadable));
    buttons->addWidget(addButton(tr("Start New List"), "btnStartNewList",
                                 &NameListTab::btnStartNewListClick, pnlUnreadable));
    buttons->addStretch();
    panel->addLayout(buttons);
    pnlUnreadable->hide();
    return pnlUnreadable;
}

// Both sets are built on the first call, with the translations in effect at that time.
const NameListTab::Texts& NameListTab::texts() const {
    static const Texts physicians{tr("Add Physician"),
                                  tr("Enter name of physician to add to list."),
                                  tr("Edit Physician Name"),
                                  tr("Please select name to edit."),
                                  tr("Please select name to delete."),
                                  tr("Do you wish to delete \"%1\" from the Physician List?")};
    static const Texts accounts{tr("Add Account"),
                                tr("Enter name of account to add to list."),
                                tr("Edit Account Name"),
                                tr("Please select account to edit."),
                                tr("Please select account to delete."),
                                tr("Do you wish to delete \"%1\" from the Account List?")};
    return m_kind == Physicians ? physicians : accounts;
}

const NameListKind& NameListTab::listKind() const {
    return m_kind == Physicians ? PhysicianList() : AccountList();
}

const SharedList& NameListTab::shared() const {
    return m_kind == Physicians ? sharedPhysicianList() : sharedAccountList();
}

// m_problem is set before showReadState() runs, because that call decides everything from
// readable().
void NameListTab::load() {
    const NameList list = readNameList(m_context.dataFolder, listKind());
    m_problem = list.problem;
    lstNames->clear();
    lstNames->addItems(list.names);
    showReadState();
    // The account default is named only once the account list has a file of its own.
    if (lblDefault && QFileInfo::exists(QDir(m_context.dataFolder).filePath(listKind().fileName)))
        lblDefault->setText(tr("Default: ") + m_context.settings.DefaultAccount);
}

// While the file cannot be read, nothing that would save the list (or share it) is offered.
void NameListTab::showReadState() {
    // The enabled state and the panel's visibility are set on every call, so a successful Read
    // Again turns the controls back on.
    for (QPushButton* push : m_editButtons)
        push->setEnabled(readable());
    lstNames->setEnabled(readable());
    pnlUnreadable->setVisible(!readable());
    if (readable())
        return;
    lblUnreadable->setText(
        tr("%1 in the data folder cannot be read: %2.  The list is not shown and nothing is "
           "saved to it, so that the names it holds are not lost.  Correct or remove the file "
           "and press Read Again, or press Start New List to keep the file under another name "
           "and start the list again empty.")
            .arg(listKind().fileName, m_problem));
}

void NameListTab::btnReadAgainClick() {
    load();
}

// After the file is set aside, load() reads again, which per its own rule gives an empty list when
// no file is left.
void NameListTab::btnStartNewListClick() {
    QString keptAs;
    QString error;
    if (!setAsideNameList(m_context.dataFolder, listKind(), &keptAs, &error)) {
        m_context.ui.showMessage(
            ShortProductName,
            tr("%1 could not be kept under another name: %2.").arg(listKind().fileName, error),
            MessageIcon::Warning);
        // On failure nothing is reloaded, so the tab stays in its unreadable state.
        return;
    }
    load();
    m_context.ui.showMessage(ShortProductName,
                             tr("The unreadable list was kept as \"%1\" in the data folder.  The "
                                "list starts again empty.")
                                 .arg(keptAs),
                             MessageIcon::Information);
}

QStringList NameListTab::names() const {
    QStringList list;
    for (int row = 0; row < lstNames->count(); ++row)
        list << lstNames->item(row)->text();
    return list;
}

// With no selected name the user is told why and an empty string is returned; every caller treats
// empty as a stop.
QString NameListTab::selectedName(const QString& missingText) const {
    const QListWidgetItem* item = lstNames->currentItem();
    if (item && item->isSelected())
        return item->text();
    m_context.ui.showMessage(ShortProductName, missingText, MessageIcon::Information);
    return {};
}

// An empty problem text from listNameProblem means the name is accepted; otherwise that text is
// shown as a warning.
bool NameListTab::acceptedName(const QString& name) const {
    const QString problem = listNameProblem(name);
    if (!problem.isEmpty())
        m_context.ui.showMessage(ShortProductName, problem, MessageIcon::Warning);
    return problem.isEmpty();
}

// Saving writes the list file, which is the condition load() uses to show the default account, so
// the label is refreshed here too.
bool NameListTab::save() {
    QString error;
    if (saveNameList(m_context.dataFolder, listKind(), names(), &error)) {
        if (lblDefault)
            lblDefault->setText(tr("Default: ") + m_context.settings.DefaultAccount);
        return true;
    }
    m_context.ui.showMessage(ShortProductName, tr("The list could not be saved: %1.").arg(error),
                             MessageIcon::Warning);
    return false;
}

// The typed text is trimmed first, so "  Smith " becomes "Smith". An empty result, a refused name
// or one listHolds already finds is dropped without a message about the duplicate.
void NameListTab::bbtnAddClick() {
    const std::optional<QString> typed =
        m_context.ui.askText(texts().addTitle, texts().addPrompt, QString());
    if (!typed)
        return;
    const QString name = typed->trimmed();
    if (name.isEmpty() || !acceptedName(name) || listHolds(names(), name))
        return;
    auto* item = new QListWidgetItem(name);
    lstNames->addItem(item);
    // When the save fails the item is deleted again, so the widget keeps matching the file.
    if (!save())
        delete item;
}

// Also reached by double-clicking a name.
void NameListTab::bbtnEditClick() {
    const QString name = selectedName(texts().noSelectionToEdit);
    if (name.isEmpty())
        return;
    const std::optional<QString> typed =
        m_context.ui.askText(texts().editTitle, tr("Change \"%1\" to ").arg(name), name);
    if (!typed)
        return;
    const QString newName = typed->trimmed();
    if (newName.isEmpty() || newName == name || !acceptedName(newName))
        return;
    QListWidgetItem* item = lstNames->currentItem();
    item->setText(newName);
    // The list is re-sorted so that the edited name moves to its sorted place before it is saved.
    lstNames->sortItems();
    if (!save())
        item->setText(name);
}

void NameListTab::bbtnDeleteClick() {
    const QString name = selectedName(texts().noSelectionToDelete);
    if (name.isEmpty())
        return;
    // The account list must keep at least one name, so deleting its last entry is refused: with a
    // count of 1 the user only gets a warning.
    if (m_kind == Accounts && lstNames->count() == 1) {
        m_context.ui.showMessage(ShortProductName,
                                 tr("Cannot delete this account.  You must have at least one "
                                    "account in the account list."),
                                 MessageIcon::Warning);
        return;
    }
    if (m_context.ui.showMessage(ShortProductName, texts().deleteQuestion.arg(name),
                                 MessageIcon::Question, Yes | No, Yes) != Yes)
        return;
    // takeItem removes the item without destroying it, so a failed save can put it back; with
    // sorting on it returns to its sorted place.
    QListWidgetItem* item = lstNames->takeItem(lstNames->currentRow());
    if (save())
        delete item;
    else
        lstNames->addItem(item);
}

// Only the setting and the label change; the name list itself is not saved here.
void NameListTab::btnDefaultClick() {
    const QString name = selectedName(tr("Please select account to set as default."));
    if (name.isEmpty())
        return;
    m_context.settings.DefaultAccount = name;
    lblDefault->setText(tr("Default: ") + name);
}

void NameListTab::btnDownloadClick() {
    // The connection is looked up only now; without a callback, or when it gives none, nothing
    // happens.
    ConnectionContext* connection = m_context.connection ? m_context.connection() : nullptr;
    if (!connection)
        return;
    // The callback reads the downloaded copy as a name list in its own folder. A copy that is
    // missing or unreadable gives an empty ListMerge and leaves the widget alone. Otherwise the
    // merged names replace the widget's contents and the count of skipped lines is reported.
    const bool merged = downloadSharedList(*connection, shared(), [this](const QString& copy) {
        const NameList downloaded =
            readNameList(QFileInfo(copy).path(), NameListKind{QFileInfo(copy).fileName(), {}});
        if (!downloaded.fromFile || !downloaded.problem.isEmpty())
            return ListMerge{};
        ListMerge outcome{true, 0};
        const QStringList all = mergedNames(names(), downloaded.names, &outcome.skippedLines);
        lstNames->clear();
        lstNames->addItems(all);
        return outcome;
    });
    // The merged list is written only when the download reports a merge.
    if (merged)
        save();
}

// Like Download, this does nothing without a connection.
void NameListTab::btnUploadClick() {
    ConnectionContext* connection = m_context.connection ? m_context.connection() : nullptr;
    if (connection)
        uploadSharedList(*connection, shared());
}

} // namespace pv
