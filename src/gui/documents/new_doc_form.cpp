/*
 * Runs the dialog for a document's header fields, either to create a new word-processor document
 * or to show and edit a job's properties, as CreateDocument chooses. Each showing re-reads the
 * selected job from the local list, reloads the name lists, sets the labels and fills the fields
 * from openingValues. It then keeps a snapshot that OK passes to the core routine alongside the
 * current values. The header fields sit in m_fields in field order, with their labels at the same
 * indexes in m_labels, so field numbers from the core routines address them directly. A name typed
 * into the account or physician lists that is not in them is offered for adding when the user tabs
 * away, or else when OK is pressed.
 */
#include "gui/documents/new_doc_form.h"

#include "core/companions/local_job.h"
#include "core/documents/document_naming.h"
#include "core/documents/header_fields.h"
#include "core/jobs/local_store.h"
#include "core/settings/name_lists.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"
#include "gui/keyboard/mnemonics.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace pv {

namespace {

const QString HintsText = QStringLiteral(
    "To quickly select an item from a dropdown list, type the first few characters of an entry "
    "and press the down arrow on your keyboard.\n\nTo set default values for Visit Date, "
    "Transcriptionist Initials or the Miscellaneous Field names, select Tools | Settings from the "
    "main menu.\n\nTo move forward through the fields, use the Tab key.  To move backwards, use "
    "Shift+Tab.  To close LibreOffice Writer, use Alt+F4.");

QComboBox* makeList(bool editable, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(editable);
    // NoInsert keeps typed text from being added to the list silently; new names go through
    // offerToAddName instead.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumWidth(220);
    return list;
}

QString textOf(const QWidget* field) {
    if (const auto* list = qobject_cast<const QComboBox*>(field))
        return list->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    // Any widget that is neither a list nor a line edit is taken to be a label, which in m_fields
    // is only lblReportDate.
    return static_cast<const QLabel*>(field)->text();
}

void setTextOf(QWidget* field, const QString& text) {
    if (auto* list = qobject_cast<QComboBox*>(field)) {
        // The entry chosen follows the text, so nothing can later put another entry's text back.
        list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
        list->setEditText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(text);
    else
        static_cast<QLabel*>(field)->setText(text);
}

// Leaving a list by the keyboard is asked about at once. A click elsewhere is not: a question
// shown then would swallow the click; OK asks instead.
bool leftByKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmNewDoc::TfrmNewDoc(NewDocumentServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("frmNewDoc"));
    createControls();
}

void TfrmNewDoc::createControls() {
    auto* grid = new QGridLayout;
    int row = 0;
    // Each call puts a caption and a selectable value in the next grid row and advances row, so
    // the field rows start below these three.
    auto addInfo = [&](const QString& caption) {
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(value, row++, 1);
        return value;
    };
    lblVoiceFile = addInfo(tr("Voice File:"));
    lblVoiceSize = addInfo(tr("Size:"));
    lblDateDict = addInfo(tr("Date Dictated:"));

    cboAccount = makeList(true, this);
    cboReportType = makeList(false, this);
    txtPatientFirstName = new QLineEdit(this);
    txtPatientLastName = new QLineEdit(this);
    txtMedRecNo = new QLineEdit(this);
    txtPatientNo = new QLineEdit(this);
    cboDictatingPhysician = makeList(true, this);
    cboAttendingPhysician = makeList(true, this);
    txtVisitDate = new QLineEdit(this);
    lblReportDate = new QLabel(this);
    lblReportDate->setTextFormat(Qt::PlainText);
    txtMiscField1 = new QLineEdit(this);
    txtMiscField2 = new QLineEdit(this);
    txtTransInitials = new QLineEdit(this);
    m_fields = {cboAccount,      cboReportType, txtPatientFirstName,   txtPatientLastName,
                txtMedRecNo,     txtPatientNo,  cboDictatingPhysician, cboAttendingPhysician,
                txtVisitDate,    lblReportDate, txtMiscField1,         txtMiscField2,
                txtTransInitials};
    // Tab order follows the field order and skips the report-date label, which cannot take the
    // focus.
    QWidget* previous = nullptr;
    for (QWidget* field : m_fields) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        if (field != lblReportDate) // shown, not typed
            label->setBuddy(field);
        m_labels.append(label);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
        if (field == lblReportDate)
            continue;
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    for (QComboBox* list : {cboAccount, cboDictatingPhysician, cboAttendingPhysician}) {
        // The filter is installed on both the list and its line edit, because typed Enter reaches
        // the line edit while focus-out is checked on the list.
        list->installEventFilter(this);
        list->lineEdit()->installEventFilter(this);
    }
    using Tab = NewDocumentServices::ListTab;
    // Each Edit List button goes in column 2 of its list's row, found from the grid; both
    // physician buttons open the same tab.
    for (auto [button, list, tab, name] :
         {std::tuple{&bbtnEditAccts, static_cast<QWidget*>(cboAccount), Tab::Accounts,
                     "bbtnEditAccts"},
          {&bbtnEditTemplates, cboReportType, Tab::Templates, "bbtnEditTemplates"},
          {&bbtnEditPhys1, cboDictatingPhysician, Tab::Physicians, "bbtnEditPhys1"},
          {&bbtnEditPhys2, cboAttendingPhysician, Tab::Physicians, "bbtnEditPhys2"}}) {
        *button = new QPushButton(tr("Edit List"), this);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setFocusPolicy(Qt::NoFocus);
        int listRow = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(list), &listRow, &column, &rows, &columns);
        grid->addWidget(*button, listRow, 2);
        connect(*button, &QPushButton::clicked, this,
                [this, tab = tab] { bbtnEditListClick(tab); });
    }

    OKBtn = new QPushButton(tr("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    bbtnHints = new QPushButton(tr("Hints"), this);
    // The buttons never take the focus from a field, so a name typed into a list is offered
    // for the list before OK goes on, and not when the dialog is cancelled.
    for (QPushButton* button : {OKBtn, CancelBtn, bbtnHints})
        button->setFocusPolicy(Qt::NoFocus);
    connect(OKBtn, &QPushButton::clicked, this, &TfrmNewDoc::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnHints, &QPushButton::clicked, this, &TfrmNewDoc::bbtnHintsClick);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addSpacing(12);
    buttons->addWidget(bbtnHints);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
}

void TfrmNewDoc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmNewDoc::FormShow() {
    const JobList& list = m_services.localList;
    // With no row selected, the job name and every value taken from the list are empty.
    const int row = firstSelectedRow(list);
    m_jobName = row < 0 ? QString() : list.caption(row);
    fillLists();
    // Once customer mode is entered it stays on for the dialog's life; later showings can only
    // switch it on.
    m_customerMode = m_customerMode || entersCustomerMode(m_services.settings);
    applyLabels();
    setWindowTitle(CreateDocument ? tr("Create New Word Document") : tr("File Properties"));

    lblVoiceFile->setText(m_jobName);
    lblVoiceSize->setText(row < 0 ? QString() : list.text(row, ColSize));
    lblDateDict->setText(row < 0 ? QString() : list.text(row, ColDateModified));
    NewDocumentOpening opening;
    opening.createDocument = CreateDocument;
    opening.hasHeader =
        !FindJobFile(m_services.dataFolder, m_services.settings, m_jobName, HeaderFileExtension)
             .isEmpty();
    // Header values come from consecutive list columns starting at ColAccount, one per field.
    for (int field = 0; field < HeaderFieldTotal; ++field)
        opening.rowValues.append(row < 0 ? QString() : list.text(row, ColAccount + field));
    opening.jobName = m_jobName;
    opening.reportTypes = m_lists.reportTypes;
    opening.today = QDate::currentDate();
    showValues(openingValues(opening, m_services.settings, m_services.permissionList));
    // The snapshot is taken after filling, so it holds the values as first shown.
    m_snapshot = currentValues();
    cboAccount->setFocus(Qt::OtherFocusReason);
    // Problems found loading the lists are reported after the form is filled, one message each.
    for (const QString& problem : m_lists.problems)
        m_services.ui.showMessage(ShortProductName, problem, MessageIcon::Warning);
}

void TfrmNewDoc::fillLists() {
    m_lists = loadNewDocumentLists(m_services.dataFolder, m_services.permissionList);
    const auto fill = [](QComboBox* list, const QStringList& items) {
        list->clear();
        list->addItems(items);
    };
    fill(cboReportType, m_lists.reportTypes);
    fill(cboAccount, m_lists.accounts);
    fill(cboDictatingPhysician, m_lists.physicians);
    fill(cboAttendingPhysician, m_lists.physicians);
}

void TfrmNewDoc::bbtnEditListClick(NewDocumentServices::ListTab tab) {
    if (!m_services.editList)
        return;
    m_services.editList(tab);
    // What was typed or chosen stays where the edited lists still allow it.
    const QString reportType = cboReportType->currentText();
    QStringList typed;
    for (QComboBox* list : {cboAccount, cboDictatingPhysician, cboAttendingPhysician})
        typed << list->currentText();
    fillLists();
    // If the previous report type is gone, findText's -1 becomes 0 and the first entry is chosen.
    cboReportType->setCurrentIndex(std::max(0, cboReportType->findText(reportType)));
    for (QComboBox* list : {cboAccount, cboDictatingPhysician, cboAttendingPhysician})
        list->setCurrentText(typed.takeFirst());
}

void TfrmNewDoc::applyLabels() {
    const QStringList labels = newDocumentLabels(m_services.settings, m_customerMode);
    for (int field = 0; field < HeaderFieldTotal; ++field)
        m_labels[field]->setText(withoutMnemonic(labels.value(field)));
    giveMnemonics(this);
}

void TfrmNewDoc::showValues(const NewDocumentValues& shown) {
    // Declined names are forgotten, so each showing asks again.
    m_declinedNames.clear();
    // The report type is set by index below, and its stored text is kept apart because
    // currentValues reports it instead of the list's text.
    for (int field = 0; field < HeaderFieldTotal; ++field)
        if (field != HdrReportType)
            setTextOf(m_fields[field], shown.values.value(field));
    cboReportType->setCurrentIndex(shown.reportTypeIndex);
    m_storedReportType = shown.values.value(HdrReportType);
}

// The report type keeps the stored text when no template is chosen.
NewDocumentValues TfrmNewDoc::currentValues() const {
    NewDocumentValues current;
    for (int field = 0; field < HeaderFieldTotal; ++field)
        current.values.append(field == HdrReportType ? m_storedReportType
                                                     : textOf(m_fields[field]));
    current.reportTypeIndex = cboReportType->currentIndex();
    return current;
}

NewDocumentContext TfrmNewDoc::context() const {
    return {m_services.dataFolder, m_services.settings, m_services.ui,  m_services.wordProcessor,
            m_services.busyCancel, m_customerMode,      m_services.log, m_services.documentStarted};
}

void TfrmNewDoc::OKBtnClick() {
    // Offers run before the values are read, so an added name is in its list when the entry is
    // built.
    for (QComboBox* list : {cboAccount, cboDictatingPhysician, cboAttendingPhysician})
        offerToAddName(list, false);
    const NewDocumentEntry entry{
        CreateDocument,      m_jobName,
        currentValues(),     m_snapshot,
        m_lists.reportTypes, newDocumentLabels(m_services.settings, m_customerMode)};
    const NewDocumentOutcome outcome = NewDocumentOk(context(), entry);
    if (outcome.close) {
        accept();
        return;
    }
    // QList::value gives null for an index outside m_fields, e.g. a negative focusField, and then
    // nothing takes the focus.
    if (QWidget* field = m_fields.value(outcome.focusField))
        field->setFocus(Qt::OtherFocusReason);
}

void TfrmNewDoc::bbtnHintsClick() {
    m_services.ui.showMessage(ShortProductName, HintsText, MessageIcon::Information);
}

bool TfrmNewDoc::eventFilter(QObject* watched, QEvent* event) {
    // An editable list keeps Enter for itself and may take an entry the user never chose; here
    // Enter means OK with the values shown, as in every other field.
    if (isEnter(event)) {
        OKBtn->click();
        return true;
    }
    auto* list = qobject_cast<QComboBox*>(watched);
    // While sendShiftTab moves the focus, focus-outs do not raise another offer.
    if (list && event->type() == QEvent::FocusOut && !m_movingFocus &&
        leftByKeyboard(static_cast<QFocusEvent*>(event)->reason())) {
        // After the focus has settled on the field the user went to.
        QTimer::singleShot(0, this, [this, list] {
            // The dialog may have closed before this deferred call runs; no question is asked
            // then.
            if (isVisible())
                offerToAddName(list, true);
        });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNewDoc::offerToAddName(QComboBox* list, bool moveOn) {
    const QString name = list->currentText().trimmed();
    // Nothing is asked for an empty name, one already in the list by exact match, or one declined
    // since the dialog was last shown. Surrounding spaces are ignored.
    if (name.isEmpty() || list->findText(name, Qt::MatchExactly) >= 0 ||
        m_declinedNames.contains(name))
        return;
    const bool physician = list != cboAccount;
    const NameListKind& kind = physician ? PhysicianList() : AccountList();
    const MessageButton answer = m_services.ui.showMessage(
        ShortProductName,
        tr("\"%1\" is not in the %2.  Do you wish to add it?").arg(name, kind.title),
        MessageIcon::Question, Yes | No, Yes);
    // Any answer but Yes marks the name declined, including closing the message, so the next Tab
    // or OK does not ask again.
    if (answer != Yes)
        m_declinedNames.insert(name);
    if (answer == Yes) {
        QString error;
        bool saved = false;
        // A physician name goes into both physician lists and is appended to its file, while an
        // account name is added and the whole account list rewritten.
        if (physician) {
            cboDictatingPhysician->addItem(name);
            cboAttendingPhysician->addItem(name);
            saved = appendToNameList(m_services.dataFolder, kind, name, &error);
        } else {
            cboAccount->addItem(name);
            QStringList accounts;
            for (int i = 0; i < cboAccount->count(); ++i)
                accounts.append(cboAccount->itemText(i));
            saved = saveNameList(m_services.dataFolder, kind, accounts, &error);
        }
        if (!saved)
            m_services.ui.showMessage(ShortProductName,
                                      tr("\"%1\" could not be saved in %2: %3.  It stays in this "
                                         "window's list only.")
                                          .arg(name, kind.fileName, error),
                                      MessageIcon::Warning);
    }
    // Only the keyboard path moves on; from OK the focus stays where it is.
    if (moveOn)
        sendShiftTab(landingAfter(list));
}

// The field before the one that follows `list`: a Shift+Tab from it lands on that one.
QWidget* TfrmNewDoc::landingAfter(QComboBox* list) const {
    // From the dictating physician the next field is the attending physician, and Shift+Tab from
    // the visit date after it lands back there. Any other list, here the account list, targets the
    // first-name field, whose Shift+Tab lands on the report type.
    if (list == cboDictatingPhysician)
        return txtVisitDate;
    if (list == cboAttendingPhysician)
        return txtMiscField1;
    return txtPatientFirstName;
}

void TfrmNewDoc::sendShiftTab(QWidget* target) {
    m_movingFocus = true;
    // The final step is a real Backtab, so the field is entered with a keyboard focus reason, as
    // from Tab; a line edit then selects its text, for example.
    target->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
    // sendEvent delivers both events before it returns, so the flag covers the whole move and
    // nothing after it.
    m_movingFocus = false;
}

} // namespace pv
