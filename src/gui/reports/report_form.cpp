/*
 * Builds the custom report dialog. It fills the pick lists from the data folder's name lists and
 * report templates, and lays the criteria out two pairs to a row. Create reads every control into
 * a CustomReportForm through form() and hands it, with the dialog's copy of the context, to the
 * standard or turnaround writer as the format asks. The statistics boxes are loaded from ftp.ini
 * on the dialog's first show, and saved back whenever the dialog finishes, whatever the result.
 * Clear Form empties the criteria but keeps the format and statistics choices.
 */
#include "gui/reports/report_form.h"

#include "core/documents/report_templates.h"
#include "core/documents/word_processor_texts.h"
#include "core/reports/standard_report.h"
#include "core/reports/turnaround_report.h"
#include "core/settings/name_lists.h"
#include "core/settings/report_options.h"
#include "core/ui/job_columns.h"
#include "core/ui/job_list.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"
#include "gui/keyboard/mnemonics.h"
#include "gui/reports/checked_date_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pv {

namespace {

// The Greater Than date starts this many days before today, at midnight.
constexpr int PastDays = 30;

// The order must match CustomReportFormat, because form() casts the combo's index to it and the
// code compares Standard by index.
const QStringList ReportFormats = {
    QStringLiteral("Standard"),
    QStringLiteral("Turn Around Time by Transcriptionist (Summary)"),
    QStringLiteral("Turn Around Time by Transcriptionist (Detail)"),
    QStringLiteral("Turn Around Time by Dictator (Summary)"),
    QStringLiteral("Turn Around Time by Dictator (Detail)"),
    QStringLiteral("Turn Around Time by Job Type (Summary)"),
    QStringLiteral("Turn Around Time by Job Type (Detail)"),
};

// The lists are sorted as a user reads them: without regard to case.
QStringList sortedWithBlank(QStringList names) {
    // Adds an entry of one space that sorts ahead of names starting with a letter or digit: {"b",
    // "A"} gives {" ", "A", "b"}.
    names.append(QStringLiteral(" "));
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The names of a list's file; none while there is no file or when the file is no list.
QStringList listedNames(const QString& dataFolder, const NameListKind& kind) {
    return readNameList(dataFolder, kind).names;
}

// Editable so a name not in the list can be typed, while NoInsert keeps typed text out of the
// list. Index -1 leaves the field empty instead of showing the first entry.
QComboBox* editableCombo(const QStringList& names, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(sortedWithBlank(names));
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

// FormCreate runs after the controls exist and are laid out, since it sets their starting values.
TfrmReport::TfrmReport(const CustomReportContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(QStringLiteral("Custom Report"));
    setObjectName(QStringLiteral("frmReport"));
    createControls();
    layOutControls();
    FormCreate();
}

void TfrmReport::createControls() {
    const QString dataFolder = m_context.report.dataFolder;
    cboRepFormat = new QComboBox(this);
    cboRepFormat->addItems(ReportFormats);
    cboAccount = editableCombo(listedNames(dataFolder, AccountList()), this);
    cboReportType = new QComboBox(this);
    // Report types are the templates in the data folder. Like the editable combos, the field
    // starts with nothing picked.
    cboReportType->addItems(sortedWithBlank(listReportTemplates(dataFolder)));
    cboReportType->setCurrentIndex(-1);
    txtPatientFirstName = new QLineEdit(this);
    txtPatientLastName = new QLineEdit(this);
    txtMedRecNo = new QLineEdit(this);
    txtPatientNo = new QLineEdit(this);
    // The physician list is read once and fills both physician combos.
    const QStringList physicians = listedNames(dataFolder, PhysicianList());
    cboDictatingPhysician = editableCombo(physicians, this);
    cboAttendingPhysician = editableCombo(physicians, this);
    txtMiscField1 = new QLineEdit(this);
    txtMiscField2 = new QLineEdit(this);
    txtTransInitials = new QLineEdit(this);
    txtJobType = new QLineEdit(this);
    txtFileName = new QLineEdit(this);
    dtPick1 = new CheckedDatePicker(this);
    dtPick2 = new CheckedDatePicker(this);
    chkWordStats = new QCheckBox(
        QStringLiteral("Include %1 statistics (line, page, word counts)").arg(WordProcessorName),
        this);
    chkIncSpaces = new QCheckBox(QStringLiteral("Include spaces in character counts"), this);
    // Made in the order they stand, which is the order Tab visits them.
    bbtnHints = new QPushButton(QStringLiteral("Hints"), this);
    btnSearch = new QPushButton(QStringLiteral("Create"), this);
    btnSearch->setDefault(true);
    btnClear = new QPushButton(QStringLiteral("Clear Form"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    connect(cboRepFormat, &QComboBox::currentIndexChanged, this, &TfrmReport::cboRepFormatChange);
    // The handler is on clicked, not toggled, so only a user's click reaches it. FormShow calls it
    // itself after setting the box in code.
    connect(chkWordStats, &QCheckBox::clicked, this, &TfrmReport::chkWordStatsClick);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmReport::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmReport::btnCancelClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmReport::btnClearClick);
    connect(bbtnHints, &QPushButton::clicked, this, &TfrmReport::bbtnHintsClick);
}

void TfrmReport::layOutControls() {
    const JobList& list = m_context.localList;
    auto* criteria = new QGroupBox(QStringLiteral("Search Criteria"), this);
    auto* grid = new QGridLayout(criteria);
    const auto add = [&](int row, int pair, const QString& caption, QWidget* field) {
        auto* label = new QLabel(withoutMnemonic(caption) + u':', criteria);
        // A label does not pass the focus on through a field's proxy (the date pickers').
        label->setBuddy(field->focusProxy() ? field->focusProxy() : field);
        // A screen reader finds no label for the parts inside a picker.
        if (auto* picker = qobject_cast<CheckedDatePicker*>(field))
            picker->nameParts(caption);
        // Pair 0 takes grid columns 0 and 1, and pair 1 takes columns 2 and 3.
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1);
    };
    add(0, 0, QStringLiteral("Account"), cboAccount);
    add(0, 1, QStringLiteral("Report Type"), cboReportType);
    add(1, 0, QStringLiteral("Patient First Name"), txtPatientFirstName);
    add(1, 1, QStringLiteral("Patient Last Name"), txtPatientLastName);
    // These four captions come from the job list's column captions, not fixed text.
    add(2, 0, list.columnCaption(ColMedRecNo), txtMedRecNo);
    add(2, 1, list.columnCaption(ColPatientNo), txtPatientNo);
    add(3, 0, QStringLiteral("Dictating Physician"), cboDictatingPhysician);
    add(3, 1, QStringLiteral("Attending Physician"), cboAttendingPhysician);
    add(4, 0, list.columnCaption(ColMiscField1), txtMiscField1);
    add(4, 1, list.columnCaption(ColMiscField2), txtMiscField2);
    add(5, 0, QStringLiteral("Trans. Initials"), txtTransInitials);
    add(5, 1, QStringLiteral("Job Type"), txtJobType);
    add(6, 0, QStringLiteral("File Name"), txtFileName);
    add(7, 0, QStringLiteral("Greater Than"), dtPick1);
    add(7, 1, QStringLiteral("Less Than"), dtPick2);
    // Only the field columns 1 and 3 stretch; the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* format = new QFormLayout;
    format->addRow(QStringLiteral("Report &Format:"), cboRepFormat);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnHints);
    buttons->addStretch();
    for (QPushButton* button : {btnSearch, btnClear, btnCancel})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(format);
    layout->addWidget(criteria);
    layout->addWidget(chkWordStats);
    layout->addWidget(chkIncSpaces);
    // Room the hidden statistics boxes leave goes below the criteria, not between them.
    layout->addStretch();
    layout->addLayout(buttons);
    giveMnemonics(this);
}

void TfrmReport::FormCreate() {
    // The dates default to a 30-day span, from midnight 30 days back to 23:59:59 today. Neither
    // counts until its box is ticked.
    cboRepFormat->setCurrentIndex(int(CustomReportFormat::Standard));
    const QDate today = QDate::currentDate();
    dtPick1->setDateTime(QDateTime(today.addDays(-PastDays), QTime(0, 0, 0)));
    dtPick2->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    dtPick1->setChecked(false);
    dtPick2->setChecked(false);
    // Resets busyCancel in the dialog's own copy of the context before any report runs.
    m_context.busyCancel = false;
}

QString TfrmReport::optionsPath() const {
    // The options file is ftp.ini in the data folder the report context names.
    return QDir(m_context.report.dataFolder).filePath(QStringLiteral("ftp.ini"));
}

void TfrmReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimized.
    // m_shown makes FormShow run only on the first show the program makes.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmReport::FormShow() {
    const ReportOptions options = loadReportOptions(optionsPath());
    chkWordStats->setChecked(options.WordStats);
    chkIncSpaces->setChecked(options.IncSpaces);
    // setChecked in code emits no clicked signal, so this call brings the spaces box's enabled
    // state in line with word statistics.
    chkWordStatsClick();
}

void TfrmReport::done(int result) {
    // Accept, reject and closing the dialog all pass through done, so the options are saved on
    // every way out.
    FormClose();
    QDialog::done(result);
}

void TfrmReport::FormClose() {
    // A failed save is only reported; the dialog still closes.
    if (!saveReportOptions(optionsPath(), {chkWordStats->isChecked(), chkIncSpaces->isChecked()}))
        m_context.report.ui.showMessage(
            ShortProductName,
            QStringLiteral("The report options could not be saved in %1.")
                .arg(QDir::toNativeSeparators(optionsPath())),
            MessageIcon::Warning);
}

void TfrmReport::chkWordStatsClick() {
    chkIncSpaces->setEnabled(chkWordStats->isChecked());
}

void TfrmReport::cboRepFormatChange() {
    // Turnaround formats hide the two statistics boxes. The stretch added in layOutControls takes
    // the room they leave.
    const bool standard = cboRepFormat->currentIndex() == int(CustomReportFormat::Standard);
    chkWordStats->setVisible(standard);
    chkIncSpaces->setVisible(standard);
}

CustomReportForm TfrmReport::form() const {
    CustomReportForm form;
    // An index of -1, with nothing picked, reads as 0, the Standard format.
    form.format = CustomReportFormat(std::max(0, cboRepFormat->currentIndex()));
    form.account = cboAccount->currentText();
    form.reportType = cboReportType->currentText();
    form.patientFirstName = txtPatientFirstName->text();
    form.patientLastName = txtPatientLastName->text();
    form.medRecNo = txtMedRecNo->text();
    form.patientNo = txtPatientNo->text();
    form.dictatingPhysician = cboDictatingPhysician->currentText();
    form.attendingPhysician = cboAttendingPhysician->currentText();
    form.miscField1 = txtMiscField1->text();
    form.miscField2 = txtMiscField2->text();
    form.transInitials = txtTransInitials->text();
    form.jobType = txtJobType->text();
    form.fileName = txtFileName->text();
    // Each date is present only while its box is ticked.
    form.from = dtPick1->checkedValue();
    form.to = dtPick2->checkedValue();
    form.wordStats = chkWordStats->isChecked();
    // Both statistics choices are read as they stand, even while the boxes are hidden or disabled.
    form.incSpaces = chkIncSpaces->isChecked();
    return form;
}

// The dialog waits while the report runs, so Create cannot start a second one meanwhile.
void TfrmReport::btnSearchClick() {
    // The values are taken before the dialog is disabled, so the report works from a snapshot of
    // the form.
    const CustomReportForm values = form();
    // Disabling the dialog takes the focus away; the keys go on from the field they left.
    const QPointer<QWidget> focused = focusWidget();
    setEnabled(false);
    // The report runs inside this call, and the dialog is enabled again only after it returns.
    if (values.format == CustomReportFormat::Standard)
        WriteStandardReport(m_context, values);
    else
        WriteTurnaroundReport(m_context, values);
    setEnabled(true);
    // A QPointer turns null if the widget was deleted meanwhile, so focus goes back only to a
    // field that still exists.
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void TfrmReport::btnClearClick() {
    // The editable combos are emptied through their edit text. The report type combo is not
    // editable, so it is cleared by selecting nothing. The format and statistics choices stay as
    // they are.
    for (QComboBox* combo : {cboAccount, cboDictatingPhysician, cboAttendingPhysician})
        combo->setEditText(QString());
    cboReportType->setCurrentIndex(-1);
    for (QLineEdit* edit :
         {txtPatientFirstName, txtPatientLastName, txtMedRecNo, txtPatientNo, txtMiscField1,
          txtMiscField2, txtTransInitials, txtJobType, txtFileName})
        edit->clear();
    // The dates keep their values; unticking alone keeps them from counting.
    dtPick1->setChecked(false);
    dtPick2->setChecked(false);
}

void TfrmReport::bbtnHintsClick() {
    m_context.report.ui.showMessage(
        ShortProductName,
        QStringLiteral("You can change the font size and paper orientation of your report so "
                       "that it will print properly.\n\nChoose the Statistics option to include "
                       "page, line and character lines counts in your report."),
        MessageIcon::Information);
}

void TfrmReport::btnCancelClick() {
    // reject goes through done, so Cancel saves the options too.
    reject();
}

} // namespace pv
