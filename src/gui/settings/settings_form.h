#pragma once
// The settings dialog: the FTP, General and Advanced tabs edit the in-memory settings and the
// data folder, the Templates, Physicians and Accounts tabs manage the three lists and share
// them through the server. One window object for the program's life, shown modally.

#include "core/settings/settings.h"
#include "core/settings/settings_form.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <variant>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace pv {

class DataFolderLock;
class NameListTab;
class SecretStore;
class UserInterface;
struct ConnectionContext;

struct SettingsFormContext {
    Settings& settings;
    QString dataFolder; // absolute, ending in "/"
    const SecretStore& secrets;
    UserInterface& ui;
    QString programDir;   // the blank master template; the "Use install folder" data folder
    QString userDataBase; // the per-user data location "Set Default" starts from
    // The session and the list the server's templates are listed into; the connection is
    // looked up at each use (it is made when the main window first shows).
    std::function<ConnectionContext*()> connection;
    QStringList* templateImports = nullptr;
    // Opens a document in the word processor for editing.
    std::function<void(const QString& path)> editDocument;
    // The folder the attach dialogs start in.
    std::function<QString()> documentDir;
    // Takes the lock of the folder the data folder moved to, to hold while the program runs.
    std::function<void(std::unique_ptr<DataFolderLock>)> keepDataFolderLock;
};

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    enum Page { FtpPage, GeneralPage, TemplatesPage, PhysiciansPage, AccountsPage, AdvancedPage };

    explicit TfrmSettings(SettingsFormContext context, QWidget* parent = nullptr);
    ~TfrmSettings() override;

    // Shows the dialog modally on the page; true when it closed with OK.
    bool execOn(Page page);
    // After OK: the data folder the program moved to (it must end now), else empty.
    const QString& movedDataFolder() const { return m_movedTo; }
    // Whether OK saved new settings while the dialog was open: also when it stayed open (the
    // data folder move was declined) and was then cancelled.
    bool settingsApplied() const { return m_applied; }
    // Brings the tab that holds the field to the front and gives the field the focus.
    void focusField(QWidget* field);
    QStringList templates() const;
    QStringList physicians() const;
    QStringList accounts() const;

    QTabWidget* PageControl1 = nullptr;
    // FTP
    QLineEdit* edtHost = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtInitDir = nullptr;
    QLineEdit* edtUserType = nullptr;
    QLineEdit* edtTransID = nullptr;
    QLineEdit* edtFtpPort = nullptr;
    QLineEdit* edtLocation = nullptr;
    QCheckBox* chkEncryptFiles = nullptr;
    QLineEdit* edtEncryptPassword = nullptr;
    QCheckBox* chkPassive = nullptr;
    QCheckBox* chkLocFilter = nullptr;
    QCheckBox* chkHideComp = nullptr;
    QCheckBox* chkEnableSSL = nullptr;
    QLineEdit* edtFilterDays = nullptr;
    // General
    QLineEdit* edtWavSize = nullptr;
    QLineEdit* edtDssSize = nullptr;
    QLineEdit* edtMp3Size = nullptr;
    QLineEdit* edtVoxSize = nullptr;
    QLineEdit* edtPurgeDays = nullptr;
    QLineEdit* edtTimeZone = nullptr;
    QLineEdit* edtAddlExt1 = nullptr;
    QLineEdit* edtAddlExt2 = nullptr;
    QLineEdit* edtDefVisitDate = nullptr;
    QLineEdit* edtMiscFld1 = nullptr;
    QLineEdit* edtMiscFld2 = nullptr;
    QLineEdit* edtTransInit = nullptr;
    QCheckBox* chkMarkQA = nullptr;
    QCheckBox* chkCreateNewDoc = nullptr;
    // Templates
    QListWidget* lstTemplates = nullptr;
    QLabel* lblDefaultTemplate = nullptr;
    // Physicians and Accounts
    NameListTab* tabPhysicians = nullptr;
    NameListTab* tabAccounts = nullptr;
    // Advanced
    QLineEdit* edtJobRange = nullptr;
    QLineEdit* edtAppData = nullptr;
    QCheckBox* chkUseInstallDir = nullptr;
    QCheckBox* chkArchive = nullptr;
    QLineEdit* edtArchiveDir = nullptr;
    QLineEdit* edtArchiveDays = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    void OKBtnClick();
    void edtAddlExtExit(QLineEdit* field);
    void edtPasswordDblClick(QLineEdit* field);
    void bbtnSelNewDirClick(QLineEdit* field);
    void bbtnViewClick();
    void bbtnDefaultClick();
    // Templates tab.
    void bbtnAddClick();
    void bbtnEditClick();
    void btnRenameClick();
    void bbtnCopyClick();
    void bbtnDeleteClick();
    void btnDefaultClick();
    void bbtnImportClick();
    void btnDownloadTemplateClick();
    void btnUploadTemplateClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first field of a page the Tab key reaches, before the dialog shows.
    void focusFirstField(QWidget* page);
    QWidget* createFtpPage();
    QWidget* createGeneralPage();
    QWidget* createTemplatesPage();
    QWidget* createAdvancedPage();
    void FormShow();
    void showFields(const SettingsFormFields& fields);
    SettingsFormFields typedFields() const;
    // The settings the fields give, or why OK is refused; the additional extensions are also
    // checked against the extensions of a job's documents and headers.
    std::variant<Settings, SettingsFormRefusal> checkedSettings() const;
    void fillTemplates();
    QString selectedTemplate(const char* missingText) const;
    QString templatePath(const QString& name) const;
    QString iniPath(const QString& folder) const;
    void addPage(Page page, QWidget* widget, const QString& caption);

    SettingsFormContext m_context;
    std::array<QWidget*, AdvancedPage + 1> m_pages{};
    QString m_movedTo;
    bool m_applied = false;
    bool m_mirroring = false;
};

} // namespace pv
