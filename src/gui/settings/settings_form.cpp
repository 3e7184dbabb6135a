/*
 * Builds the modal settings dialog and moves values between its fields and the in-memory settings.
 * Each time the dialog shows, FormShow fills the fields from the current settings, from the ini
 * file in the data folder for the web account, and from the registry for the install-folder flag.
 * On OK, checkedSettings turns the typed text into Settings or into a refusal that names a field.
 * OKBtnClick then confirms and prepares any data-folder move, saves the ini file into the target
 * folder, records the move, and only after that replaces the in-memory settings. The job-type
 * field is made by the FTP page builder and placed by the Advanced one, so the constructor's page
 * order matters.
 */
#include "gui/settings/settings_form.h"

#include "core/jobs/additional_extension_check.h"
#include "core/jobs/archive_folder.h"
#include "core/settings/archive_check.h"
#include "core/settings/data_folder.h"
#include "core/settings/data_folder_change.h"
#include "core/settings/data_folder_lock.h"
#include "core/settings/ini_file.h"
#include "core/settings/private_files.h"
#include "core/settings/registry.h"
#include "core/settings/secret_store.h"
#include "core/settings/setting_keys.h"
#include "core/settings/settings_form.h"
#include "core/settings/settings_store.h"
#include "core/settings/template_folder.h"
#include "core/ui/product_texts.h"
#include "core/ui/user_interface.h"
#include "gui/keyboard/mnemonics.h"
#include "gui/settings/name_list_tab.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>
#include <variant>

namespace pv {

namespace {

// Creates a named line edit owned by parent. The object name is what findChild matches when a
// refusal names a field. A width of 0 or less leaves the width to the layout.
QLineEdit* lineEdit(QWidget* parent, const char* name, int width = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, const char* name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QLatin1String(name));
    // An auto-default button would become the default whenever it takes the focus; turning that
    // off keeps Enter going to OK.
    push->setAutoDefault(false);
    return push;
}

// A row of a field and the text that follows it ("Display files newer than" … "days ").
QWidget* withSuffix(QWidget* field, const QString& suffix) {
    // The row takes the field's old parent, and adding the field to the row's layout then
    // reparents the field into the row.
    auto* row = new QWidget(field->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addWidget(new QLabel(suffix, row));
    layout->addStretch(1);
    // The suffix is trimmed for speech, so "days " is announced as "days".
    field->setAccessibleDescription(suffix.trimmed());
    return row;
}

QLabel* labelFor(QWidget* field, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy lets the label's mnemonic move the focus to the field.
    label->setBuddy(field);
    // A screen reader finds a buddy only among the field's siblings, which a row of its own
    // (withSuffix) or a group of fields takes the field away from.
    field->setAccessibleName(text.trimmed());
    return label;
}

// Through links, as the lock file is reached.
bool isSameFolder(const QString& a, const QString& b) {
    // canonicalFilePath resolves links and relative parts, so a folder reached through a link
    // compares equal to the folder itself. It is empty for a path that does not exist. OKBtnClick
    // calls this only after makeWritableFolder has reported no problem.
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Pages are added in Page order, so tab index 0 is FtpPage and index 5 is AdvancedPage.
// createFtpPage must run before createAdvancedPage, because the latter reparents edtJobRange,
// which the former creates.
TfrmSettings::TfrmSettings(SettingsFormContext context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(tr("Settings Pages"));
    addPage(FtpPage, createFtpPage(), tr("FTP"));
    addPage(GeneralPage, createGeneralPage(), tr("General"));
    addPage(TemplatesPage, createTemplatesPage(), tr("Templates"));
    // Both list tabs are built from the dialog's own context, so they reach the same settings,
    // secrets and user interface.
    tabPhysicians = new NameListTab(NameListTab::Physicians, m_context, PageControl1);
    addPage(PhysiciansPage, tabPhysicians, tr("Physicians"));
    tabAccounts = new NameListTab(NameListTab::Accounts, m_context, PageControl1);
    addPage(AccountsPage, tabAccounts, tr("Accounts"));
    addPage(AdvancedPage, createAdvancedPage(), tr("Advanced"));

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is what Enter in any field triggers.
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TfrmSettings::OKBtnClick);
    // Cancel only rejects. Settings that an earlier OK of the same run already saved stay saved,
    // as settingsApplied reports.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);
    // The dialog takes the size of its largest page and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called once every page and both buttons exist.
    giveMnemonics(this);

    // Passwords that could not be read when the dialog opened are shown once their key comes,
    // so that OK does not store the empty fields over them.
    connect(&m_context.secrets, &SecretStore::keyArrived, this, [this] {
        // The ini file is read again now that the secrets can decode the passwords.
        const Settings stored = loadSettings(iniPath(m_context.dataFolder), m_context.secrets);
        // isModified is false after setText and true once the user types. A field the user has
        // cleared is therefore left empty, while one never touched gets the stored password.
        if (edtPassword->text().isEmpty() && !edtPassword->isModified())
            edtPassword->setText(stored.WebPass);
        if (edtEncryptPassword->text().isEmpty() && !edtEncryptPassword->isModified())
            edtEncryptPassword->setText(stored.EncryptPassword);
    });
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::addPage(Page page, QWidget* widget, const QString& caption) {
    // m_pages is indexed by the enum; execOn and focusFirstField look pages up through it.
    m_pages[page] = widget;
    PageControl1->addTab(widget, caption);
}

QWidget* TfrmSettings::createFtpPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    edtHost = lineEdit(page, "edtHost", 260);
    edtUserName = lineEdit(page, "edtUserName", 160);
    edtPassword = lineEdit(page, "edtPassword", 160);
    edtInitDir = lineEdit(page, "edtInitDir", 160);
    edtUserType = lineEdit(page, "edtUserType", 160);
    edtTransID = lineEdit(page, "edtTransID", 60);
    // At most 5 characters can be typed; applySettingsForm judges the value on OK.
    edtTransID->setMaxLength(5);
    edtFtpPort = lineEdit(page, "edtFtpPort", 60);
    edtLocation = lineEdit(page, "edtLocation", 30);
    edtLocation->setMaxLength(2);
    chkEncryptFiles = checkBox(page, tr("Encrypt attachments"), "chkEncryptFiles");
    edtEncryptPassword = lineEdit(page, "edtEncryptPassword", 160);
    chkPassive = checkBox(page, tr("Use passive FTP mode"), "chkPassive");
    chkLocFilter = checkBox(page, tr("Display files with user's location only"), "chkLocFilter");
    chkHideComp = checkBox(page, tr("Hide completed FTP files "), "chkHideComp");
    chkEnableSSL = checkBox(page, tr("Enable SSL Compatibility"), "chkEnableSSL");
    edtFilterDays = lineEdit(page, "edtFilterDays", 50);
    for (QLineEdit* secret : {edtPassword, edtEncryptPassword}) {
        secret->setEchoMode(QLineEdit::Password);
        // The dialog filters events for both password fields so that a double click reaches
        // eventFilter.
        secret->installEventFilter(this);
    }
    form->addRow(tr("Host address:"), edtHost);
    form->addRow(tr("User name:"), edtUserName);
    form->addRow(tr("Password:"), edtPassword);
    form->addRow(tr("Root directory:"), edtInitDir);
    form->addRow(tr("User's job type:"), edtUserType);
    form->addRow(tr("User's 4-digit ID:  "), edtTransID);
    form->addRow(tr("FTP port: (default = 21)"), edtFtpPort);
    form->addRow(tr("2-digit location code:"), edtLocation);
    form->addRow(chkEncryptFiles);
    form->addRow(tr("Encryption password:"), edtEncryptPassword);
    form->addRow(chkPassive);
    form->addRow(chkLocFilter);
    form->addRow(chkHideComp);
    form->addRow(chkEnableSSL);
    form->addRow(labelFor(edtFilterDays, tr("Display files newer than"), page),
                 withSuffix(edtFilterDays, tr("days ")));
    // The two fields name the same setting; each shows what is typed into the other.
    const auto mirror = [this](QLineEdit* target) {
        return [this, target](const QString& text) {
            if (m_mirroring)
                return;
            m_mirroring = true;
            target->setText(text);
            m_mirroring = false;
        };
    };
    // Parented to the dialog rather than to this page; createAdvancedPage moves it into its group
    // box.
    edtJobRange = lineEdit(this, "edtJobRange", 200);
    connect(edtUserType, &QLineEdit::textChanged, this, mirror(edtJobRange));
    connect(edtJobRange, &QLineEdit::textChanged, this, mirror(edtUserType));
    return page;
}

QWidget* TfrmSettings::createGeneralPage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    edtWavSize = lineEdit(page, "edtWavSize", 60);
    edtDssSize = lineEdit(page, "edtDssSize", 60);
    edtMp3Size = lineEdit(page, "edtMp3Size", 60);
    edtVoxSize = lineEdit(page, "edtVoxSize", 60);
    auto* sizes = new QWidget(page);
    auto* sizesLayout = new QHBoxLayout(sizes);
    sizesLayout->setContentsMargins(0, 0, 0, 0);
    // Each label becomes the accessible name of its size field, for example ".wav" once trimmed.
    for (auto [label, field] : {std::pair{tr(".wav "), edtWavSize},
                                {tr(".dss/.ds2"), edtDssSize},
                                {tr(".mp3"), edtMp3Size},
                                {tr("(other)"), edtVoxSize}}) {
        sizesLayout->addWidget(labelFor(field, label, sizes));
        sizesLayout->addWidget(field);
    }
    edtPurgeDays = lineEdit(page, "edtPurgeDays", 60);
    edtTimeZone = lineEdit(page, "edtTimeZone", 60);
    edtAddlExt1 = lineEdit(page, "edtAddlExt1", 60);
    edtAddlExt2 = lineEdit(page, "edtAddlExt2", 60);
    // editingFinished fires on Enter or when the field loses the focus, and the text is normalised
    // at that moment.
    for (QLineEdit* extension : {edtAddlExt1, edtAddlExt2})
        connect(extension, &QLineEdit::editingFinished, this,
                [this, extension] { edtAddlExtExit(extension); });
    auto* extensions = new QWidget(page);
    auto* extensionsLayout = new QHBoxLayout(extensions);
    extensionsLayout->setContentsMargins(0, 0, 0, 0);
    extensionsLayout->addWidget(edtAddlExt1);
    extensionsLayout->addWidget(edtAddlExt2);
    // edtAddlExt2 has no label of its own, so it is named directly. edtAddlExt1 gets its name from
    // labelFor below.
    edtAddlExt2->setAccessibleName(tr("Another additional sound file extension"));
    extensionsLayout->addStretch(1);
    edtDefVisitDate = lineEdit(page, "edtDefVisitDate", 60);
    edtMiscFld1 = lineEdit(page, "edtMiscFld1", 160);
    edtMiscFld2 = lineEdit(page, "edtMiscFld2", 160);
    edtTransInit = lineEdit(page, "edtTransInit", 60);
    chkMarkQA =
        checkBox(page, tr("Mark attachments for QA review when attaching files"), "chkMarkQA");
    chkCreateNewDoc =
        checkBox(page, tr("Create new Word document when transcribing file"), "chkCreateNewDoc");
    // A caption row with no field, placed above the row of four sizes.
    form->addRow(new QLabel(tr("Size per minute of file (KB):"), page));
    form->addRow(sizes);
    form->addRow(tr("Purge files older than (days):"), edtPurgeDays);
    form->addRow(tr("Server timezone offset (hours):"), edtTimeZone);
    form->addRow(labelFor(edtAddlExt1, tr("Additional supported sound file extensions:"), page));
    form->addRow(extensions);
    form->addRow(
        new QLabel(tr("(Other supported formats are wav, vox, dss, mp3, msv and dvf)"), page));
    form->addRow(tr("Default visit date (today minus number of days):"), edtDefVisitDate);
    form->addRow(tr("Misc field1 name:"), edtMiscFld1);
    form->addRow(tr("Misc field2 name:"), edtMiscFld2);
    form->addRow(tr("Transcriptionist's initials:"), edtTransInit);
    form->addRow(chkMarkQA);
    form->addRow(chkCreateNewDoc);
    return page;
}

QWidget* TfrmSettings::createAdvancedPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* range = new QGroupBox(tr("View Range of Job Types"), page);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(labelFor(edtJobRange,
                                    tr("Enter job type numbers and/or job ranges separated by "
                                       "commas.  For example:  1,3,5-8  "),
                                    range));
    // Moves the field from the dialog into the group box. focusField then finds it on the Advanced
    // tab.
    edtJobRange->setParent(range);
    rangeLayout->addWidget(edtJobRange);
    layout->addWidget(range);

    auto* data = new QGroupBox(tr("Data Folder"), page);
    auto* dataLayout = new QGridLayout(data);
    edtAppData = lineEdit(data, "edtAppData", 300);
    // Read-only: only Change and Set Default put a folder here, and OK compares it with the
    // current data folder.
    edtAppData->setReadOnly(true);
    chkUseInstallDir = checkBox(data, tr("Use install folder"), "chkUseInstallDir");
    QPushButton* change = button(data, tr("Change"), "bbtnChangeDataFolder");
    QPushButton* view = button(data, tr("View"), "bbtnView");
    QPushButton* setDefault = button(data, tr("Set Default"), "bbtnDefault");
    // The Change button shares the archive browse handler. Passing edtAppData makes that handler
    // treat the choice as a data folder.
    connect(change, &QPushButton::clicked, this, [this] { bbtnSelNewDirClick(edtAppData); });
    connect(view, &QPushButton::clicked, this, &TfrmSettings::bbtnViewClick);
    connect(setDefault, &QPushButton::clicked, this, &TfrmSettings::bbtnDefaultClick);
    dataLayout->addWidget(labelFor(edtAppData, tr("Root data folder:"), data), 0, 0);
    dataLayout->addWidget(edtAppData, 0, 1, 1, 3);
    dataLayout->addWidget(chkUseInstallDir, 1, 0);
    dataLayout->addWidget(change, 1, 1);
    dataLayout->addWidget(view, 1, 2);
    dataLayout->addWidget(setDefault, 1, 3);
    layout->addWidget(data);

    auto* archive = new QGroupBox(tr("Archive Files"), page);
    auto* archiveLayout = new QGridLayout(archive);
    chkArchive = checkBox(archive, tr("Archive files instead of deleting."), "chkArchive");
    edtArchiveDir = lineEdit(archive, "edtArchiveDir", 300);
    QPushButton* browse = button(archive, tr("Browse..."), "bbtnSelNewDir");
    connect(browse, &QPushButton::clicked, this, [this] { bbtnSelNewDirClick(edtArchiveDir); });
    edtArchiveDays = lineEdit(archive, "edtArchiveDays", 50);
    archiveLayout->addWidget(chkArchive, 0, 0, 1, 3);
    archiveLayout->addWidget(labelFor(edtArchiveDir, tr("Archive folder:"), archive), 1, 0);
    archiveLayout->addWidget(edtArchiveDir, 1, 1);
    archiveLayout->addWidget(browse, 1, 2);
    archiveLayout->addWidget(labelFor(edtArchiveDays, tr("Archive after"), archive), 2, 0);
    archiveLayout->addWidget(withSuffix(edtArchiveDays, tr("days.")), 2, 1);
    layout->addWidget(archive);
    layout->addStretch(1);
    return page;
}

// Clears the previous run's results, so movedDataFolder and settingsApplied describe only this
// run.
bool TfrmSettings::execOn(Page page) {
    m_movedTo.clear();
    m_applied = false;
    PageControl1->setCurrentWidget(m_pages[page]);
    // Focus is set before exec, so the first field of the requested page has it when the window
    // appears.
    focusFirstField(m_pages[page]);
    return exec() == QDialog::Accepted;
}

void TfrmSettings::showEvent(QShowEvent* event) {
    // Runs before the base handler, so the fields are already filled at the first paint. Because
    // it runs on every show, edits left in a cancelled earlier run are replaced.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmSettings::FormShow() {
    const Settings& settings = m_context.settings;
    // The legacy default shows as the folder really used.
    const QString archive = archiveFolder(m_context.dataFolder, settings);
    showFields(settingsFormFields(settings, archive.isEmpty() ? settings.ArchiveDir : archive));
    // The web portal account is shown as the file holds it.
    const Settings stored = loadSettings(iniPath(m_context.dataFolder), m_context.secrets);
    edtUserName->setText(stored.WebUser);
    edtPassword->setText(stored.WebPass);
    fillTemplates();
    tabPhysicians->load();
    tabAccounts->load();
    // Shown with native separators; the readers of this field convert back with
    // fromNativeSeparators.
    edtAppData->setText(QDir::toNativeSeparators(m_context.dataFolder));
    // This flag comes from the registry, not from the settings. OK compares the box with the same
    // registry value.
    chkUseInstallDir->setChecked(registry::readUseInstallDir());
}

void TfrmSettings::hideEvent(QHideEvent* event) {
    // A password revealed by a double click is hidden again before the next showing.
    for (QLineEdit* secret : {edtPassword, edtEncryptPassword})
        secret->setEchoMode(QLineEdit::Password);
    QDialog::hideEvent(event);
}

bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == edtPassword || watched == edtEncryptPassword)) {
        edtPasswordDblClick(static_cast<QLineEdit*>(watched));
        // Returning true consumes the double click, so the line edit does not also select a word.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSettings::edtPasswordDblClick(QLineEdit* field) {
    field->setEchoMode(field->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                : QLineEdit::Password);
}

void TfrmSettings::edtAddlExtExit(QLineEdit* field) {
    // The field's text is replaced by whatever normalisedExtension returns for it.
    field->setText(normalisedExtension(field->text()));
}

// The web user and password are not set here; FormShow takes them from the file. Setting
// edtUserType also fills edtJobRange through the mirror.
void TfrmSettings::showFields(const SettingsFormFields& f) {
    edtHost->setText(f.host);
    edtInitDir->setText(f.initDir);
    edtUserType->setText(f.userType);
    edtTransID->setText(f.transId);
    edtFtpPort->setText(f.ftpPort);
    edtLocation->setText(f.location);
    chkEncryptFiles->setChecked(f.encryptFiles);
    edtEncryptPassword->setText(f.encryptPassword);
    chkPassive->setChecked(f.passive);
    chkLocFilter->setChecked(f.locFilter);
    chkHideComp->setChecked(f.hideComp);
    chkEnableSSL->setChecked(f.enableSsl);
    edtFilterDays->setText(f.filterDays);
    edtWavSize->setText(f.wavSize);
    edtDssSize->setText(f.dssSize);
    edtMp3Size->setText(f.mp3Size);
    edtVoxSize->setText(f.voxSize);
    edtPurgeDays->setText(f.purgeDays);
    edtTimeZone->setText(f.timeZone);
    edtAddlExt1->setText(f.addlExt1);
    edtAddlExt2->setText(f.addlExt2);
    edtDefVisitDate->setText(f.defaultVisitDate);
    edtMiscFld1->setText(f.miscField1);
    edtMiscFld2->setText(f.miscField2);
    edtTransInit->setText(f.transInitials);
    chkMarkQA->setChecked(f.markQA);
    chkCreateNewDoc->setChecked(f.createNewDoc);
    chkArchive->setChecked(f.doArchive);
    edtArchiveDir->setText(f.archiveDir);
    edtArchiveDays->setText(f.archiveDays);
}

// Mostly raw text; applySettingsForm does the parsing and checking. edtJobRange is not read, since
// it always holds the text of edtUserType.
SettingsFormFields TfrmSettings::typedFields() const {
    SettingsFormFields f;
    f.host = edtHost->text();
    f.webUser = edtUserName->text();
    f.webPass = edtPassword->text();
    f.initDir = edtInitDir->text();
    f.userType = edtUserType->text();
    f.transId = edtTransID->text();
    f.ftpPort = edtFtpPort->text();
    f.location = edtLocation->text();
    f.encryptFiles = chkEncryptFiles->isChecked();
    f.encryptPassword = edtEncryptPassword->text();
    f.passive = chkPassive->isChecked();
    f.locFilter = chkLocFilter->isChecked();
    f.hideComp = chkHideComp->isChecked();
    f.enableSsl = chkEnableSSL->isChecked();
    f.filterDays = edtFilterDays->text();
    f.wavSize = edtWavSize->text();
    f.dssSize = edtDssSize->text();
    f.mp3Size = edtMp3Size->text();
    f.voxSize = edtVoxSize->text();
    f.purgeDays = edtPurgeDays->text();
    f.timeZone = edtTimeZone->text();
    f.addlExt1 = edtAddlExt1->text();
    f.addlExt2 = edtAddlExt2->text();
    f.defaultVisitDate = edtDefVisitDate->text();
    f.miscField1 = edtMiscFld1->text();
    f.miscField2 = edtMiscFld2->text();
    f.transInitials = edtTransInit->text();
    f.markQA = chkMarkQA->isChecked();
    f.createNewDoc = chkCreateNewDoc->isChecked();
    f.doArchive = chkArchive->isChecked();
    // For example "  C:\Archive " becomes "C:/Archive".
    f.archiveDir = QDir::fromNativeSeparators(edtArchiveDir->text().trimmed());
    f.archiveDays = edtArchiveDays->text();
    return f;
}

void TfrmSettings::focusFirstField(QWidget* page) {
    // Walks the focus chain from the widget after the page until it comes back to the page.
    // isVisibleTo works before the dialog is shown. If no widget qualifies, the focus is left as
    // it was.
    for (QWidget* next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain())
        if (page->isAncestorOf(next) && next->isVisibleTo(page) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TfrmSettings::focusField(QWidget* field) {
    // Only the tab pages themselves are tested. A field inside nested widgets still matches,
    // because isAncestorOf looks through every level.
    for (int page = 0; page < PageControl1->count(); ++page)
        if (PageControl1->widget(page)->isAncestorOf(field))
            PageControl1->setCurrentIndex(page);
    field->setFocus();
}

std::variant<Settings, SettingsFormRefusal> TfrmSettings::checkedSettings() const {
    // The typed fields are applied over the current settings. Only a successful result is checked
    // further, against the extensions used by jobs, and a refusal from that check replaces the
    // settings.
    auto applied = applySettingsForm(typedFields(), m_context.settings);
    if (const Settings* settings = std::get_if<Settings>(&applied))
        if (std::optional<SettingsFormRefusal> refusal = additionalExtensionRefusal(*settings))
            return *refusal;
    return applied;
}

void TfrmSettings::bbtnSelNewDirClick(QLineEdit* field) {
    const bool dataFolder = field == edtAppData;
    const QString chosen = QFileDialog::getExistingDirectory(
        this, dataFolder ? tr("Select Data Folder!") : tr("Select Archive Directory!"),
        QDir::fromNativeSeparators(field->text()));
    // An empty result means the folder dialog was cancelled; the field keeps its text.
    if (chosen.isEmpty())
        return;
    field->setText(QDir::toNativeSeparators(chosen));
    // Choosing a data folder explicitly clears Use install folder, so OK is given the chosen
    // folder with the flag off.
    if (dataFolder)
        chkUseInstallDir->setChecked(false);
}

void TfrmSettings::bbtnViewClick() {
    // Opens the folder shown in the field, which may differ from the data folder in use until OK
    // moves it.
    m_context.ui.openWithDesktop(QDir::fromNativeSeparators(edtAppData->text()),
                                 DesktopHandler::FileManager);
}

void TfrmSettings::bbtnDefaultClick() {
    // An empty folder override with false asks resolveDataFolder for the default location built
    // from userDataBase and programDir.
    const QString folder =
        resolveDataFolder(QString(), false, m_context.userDataBase, m_context.programDir).path;
    // cleanPath drops the trailing "/" that the data folder carries, so "C:/data/" and "C:\data"
    // count as the same folder and nothing is asked.
    if (QDir::cleanPath(folder) == QDir::cleanPath(QDir::fromNativeSeparators(edtAppData->text())))
        return;
    if (m_context.ui.showMessage(
            ShortProductName,
            tr("Do you wish to change the location of the data folder to \"%1\"?")
                .arg(QDir::toNativeSeparators(folder)),
            MessageIcon::Information, Yes | No, Yes) != Yes)
        return;
    QString error;
    // The folder is created before it is put into the field; on failure the field and checkbox
    // stay as they were.
    if (!makePrivateFolder(folder, &error)) {
        m_context.ui.showMessage(ShortProductName,
                                 tr("The folder \"%1\" cannot be created: %2.")
                                     .arg(QDir::toNativeSeparators(folder), error),
                                 MessageIcon::Warning);
        return;
    }
    edtAppData->setText(QDir::toNativeSeparators(folder));
    chkUseInstallDir->setChecked(false);
}

QString TfrmSettings::iniPath(const QString& folder) const {
    // filePath joins correctly whether or not the folder ends in "/".
    return QDir(folder).filePath(QStringLiteral("ftpb.ini"));
}

// Every field is checked before anything changes; the folders are checked and made ready
// before the settings are saved; memory changes only once the file holds the new values.
void TfrmSettings::OKBtnClick() {
    // Steps that can fail come first, and each failure returns with the dialog still open.
    UserInterface& ui = m_context.ui;
    Settings& current = m_context.settings;
    auto applied = checkedSettings();
    if (auto* refusal = std::get_if<SettingsFormRefusal>(&applied)) {
        ui.showMessage(ShortProductName, refusal->text, MessageIcon::Information);
        // The refusal's field is an object name, as set by lineEdit. A name that matches no line
        // edit leaves the focus where it was.
        if (auto* field = findChild<QLineEdit*>(refusal->field))
            focusField(field);
        return;
    }
    Settings settings = std::get<Settings>(applied);
    // The field shows the transcriptionist ID as it will be saved.
    edtTransID->setText(settings.TransID);

    const QString field = QDir::fromNativeSeparators(edtAppData->text());
    const bool useInstallDir = chkUseInstallDir->isChecked();
    bool keepOpen = false;
    std::optional<DataFolderTarget> move;
    // A move is considered only when the field or the checkbox differs from the current folder and
    // the registry flag.
    if (dataFolderChanges(m_context.dataFolder, registry::readUseInstallDir(), field,
                          useInstallDir)) {
        const DataFolderTarget target =
            dataFolderTarget(field, useInstallDir, m_context.programDir);
        // Answering No still saves the settings in the current folder, but keepOpen leaves the
        // dialog up so that the folder fields can be revised.
        if (ui.showMessage(ShortProductName, dataFolderChangeQuestion(target.folder),
                           MessageIcon::Warning, Yes | No, Yes) == Yes)
            move = target;
        else
            keepOpen = true;
    }
    // The folder the settings file is written into: the move's target, or the current data folder.
    const QString folder = move ? move->folder : m_context.dataFolder;
    // The archive folder is confirmed against the data folder it will belong to. A false result
    // returns before anything is written.
    if (!confirmArchiveFolder(ui, settings.ArchiveDir, folder, settings.DoArchive))
        return;
    // The new folder must not be another client's: it is locked before anything is written
    // into it, and the lock is held from then on.
    std::unique_ptr<DataFolderLock> movedLock;
    if (move) {
        QString problem = makeWritableFolder(move->folder);
        // A target that turns out to be the current data folder, reached by another path, is not
        // locked.
        if (problem.isEmpty() && !isSameFolder(move->folder, m_context.dataFolder)) {
            movedLock = std::make_unique<DataFolderLock>(move->folder);
            if (!movedLock->acquire()) {
                ui.showMessage(ShortProductName,
                               movedLock->refusal() +
                                   tr("  It cannot become the data folder of this program."),
                               MessageIcon::Warning);
                return;
            }
        }
        // The old folder's contents are prepared for the move only once the target is writable and
        // locked.
        if (problem.isEmpty())
            problem = prepareMovedDataFolder(m_context.dataFolder, move->folder);
        if (!problem.isEmpty()) {
            ui.showMessage(ShortProductName,
                           tr("The data folder cannot be moved to \"%1\": %2.")
                               .arg(QDir::toNativeSeparators(move->folder), problem),
                           MessageIcon::Warning);
            return;
        }
    }

    // The account of the FTP server is a deployment value, read from the file.
    const Settings stored = loadSettings(iniPath(m_context.dataFolder), m_context.secrets);
    settings.UserName = stored.UserName;
    settings.Password = stored.Password;
    // The default template is kept if it is still listed, else the first template is used. The
    // default account is kept if listed, else none is set.
    settings.DefaultTemplate = listedOrFirst(current.DefaultTemplate, templates());
    // An account list that cannot be read says nothing about the default account.
    settings.DefaultAccount = tabAccounts->readable()
                                  ? listedOrNone(current.DefaultAccount, accounts())
                                  : current.DefaultAccount;
    // When the secrets give a reason, the message blames the passwords; otherwise it blames the
    // file. Neither memory nor the registry has changed at this point.
    if (!saveDialogSettings(settings, iniPath(folder), m_context.secrets)) {
        const QString why = m_context.secrets.unavailableReason();
        ui.showMessage(ShortProductName,
                       why.isEmpty()
                           ? tr("The settings could not be saved in \"%1\": the file cannot be "
                                "written.  Nothing was changed.")
                                 .arg(QDir::toNativeSeparators(iniPath(folder)))
                           : tr("The settings could not be saved in \"%1\": the passwords cannot "
                                "be read or stored now, because %2.  Nothing was changed; try "
                                "again later.")
                                 .arg(QDir::toNativeSeparators(iniPath(folder)), why),
                       MessageIcon::Warning);
        return;
    }
    // The settings file in the new folder is already written. If recording fails, memory keeps the
    // old settings and the program stays in its current folder.
    if (move && !recordDataFolder(*move)) {
        ui.showMessage(ShortProductName,
                       tr("The new data folder could not be recorded in %1.  The program goes on "
                          "with its current data folder.")
                           .arg(QDir::toNativeSeparators(registry::location())),
                       MessageIcon::Warning);
        return;
    }
    // Memory takes the new values only after both the file and the registry succeeded.
    current = settings;
    m_applied = true;
    if (move) {
        m_movedTo = move->folder;
        // The process's current directory follows the data folder at once.
        QDir::setCurrent(m_movedTo);
        // Without a keepDataFolderLock callback, the lock object is destroyed when this method
        // returns.
        if (movedLock && m_context.keepDataFolderLock)
            m_context.keepDataFolderLock(std::move(movedLock));
    }
    // When the move was declined, the dialog stays open with m_applied already true.
    if (!keepOpen)
        accept();
}

QStringList TfrmSettings::physicians() const {
    return tabPhysicians->names();
}

QStringList TfrmSettings::accounts() const {
    return tabAccounts->names();
}

} // namespace pv
