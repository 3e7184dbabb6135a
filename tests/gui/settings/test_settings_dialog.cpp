// The settings dialog on screen (offscreen): masking, the mirrored job-type fields, extensions
// normalised on leaving, OK refusing, saving protected and moving the data folder, the list
// tabs, and a picture of every tab.

#include "core/settings/data_folder.h"
#include "core/settings/data_folder_lock.h"
#include "core/settings/ini_file.h"
#include "core/settings/registry.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "gui/settings/name_list_tab.h"
#include "gui/settings/settings_form.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/gui/screenshot.h"
#include "support/scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

using namespace pv;
using pv::test::readBytes;
using pv::test::ScriptedUi;
using pv::test::writeBytes;

namespace {

struct DialogRig {
    QTemporaryDir root;
    // The root is declared before these two fields, so it already exists when they are set up;
    // moving it below them would build the paths from an unready directory. The trailing "/" lets
    // the tests write paths such as data + "ftpb.ini" with no separator.
    QString data = root.filePath("data/");
    QString program = root.filePath("program/");
    Settings settings;
    ScriptedUi ui;
    // The store is made in the constructor, because its key file is either root/key or the path
    // the test passes in.
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<TfrmSettings> form;
    // The last callback in the form's context fills this list. A lock handed over after a data
    // folder move stays alive here for the rest of the test.
    std::vector<std::unique_ptr<DataFolderLock>> keptLocks; // what the main window holds

    // An empty keyFile keeps the key inside the temporary root. The tests pass a path instead when
    // the key must be uncreatable, or present with loose permissions.
    explicit DialogRig(const QString& keyFile = {}) {
        createLocalFolders(data);
        QDir().mkpath(program);
        writeBytes(program + "Master.docx", "master");
        secrets = std::make_unique<SecretStore>(keyFile.isEmpty() ? root.filePath("key") : keyFile,
                                                KeyringUse::Skip);
        // Every rig points the registry at its own data folder and turns the install-dir option
        // off. This overwrites whatever an earlier test or move left, so
        // dataFolderInUseIsNotMovedTo can compare readAppDataDir() against rig.data.
        registry::writeAppDataDir(data);
        registry::writeUseInstallDir(false);
    }

    // Each call builds a new form from the current settings and folders and shows it. Assigning to
    // form destroys any earlier form. The lambda is the hand-over point for the lock taken on a
    // new data folder.
    TfrmSettings& open() {
        form = std::make_unique<TfrmSettings>(
            SettingsFormContext{settings,
                                data,
                                *secrets,
                                ui,
                                program,
                                root.filePath("userdata"),
                                [] { return nullptr; },
                                nullptr,
                                {},
                                [] { return QString(); },
                                [this](auto lock) { keptLocks.push_back(std::move(lock)); }});
        form->show();
        return *form;
    }

    QString ini() const { return data + "ftpb.ini"; }
    // findChild searches by object name and returns null when no button has that name. The tests
    // dereference the result directly, so a renamed button fails with a crash rather than a
    // message.
    QPushButton* button(QWidget* parent, const char* name) const {
        return parent->findChild<QPushButton*>(name);
    }
};

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    // Test mode makes QStandardPaths use test locations, so the tests do not read or write the
    // user's own standard folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // After the loop both fields are unmasked. The second double-click masks only edtPassword
    // again, so the last check shows that hiding the dialog re-masks edtEncryptPassword, which was
    // left in clear.
    void passwordsMaskedAgainWhenHidden() {
        DialogRig rig;
        TfrmSettings& form = rig.open();
        for (QLineEdit* field : {form.edtPassword, form.edtEncryptPassword}) {
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            QTest::mouseDClick(field, Qt::LeftButton);
            QCOMPARE(field->echoMode(), QLineEdit::Normal);
        }
        QTest::mouseDClick(form.edtPassword, Qt::LeftButton);
        QCOMPARE(form.edtPassword->echoMode(), QLineEdit::Password);
        form.hide();
        QCOMPARE(form.edtEncryptPassword->echoMode(), QLineEdit::Password);
    }

    // Each of the two job-type fields copies its text into the other, in both directions.
    // editingFinished is emitted by hand because setText does not fire it. Only that signal turns
    // "AIF" into ".aif".
    void jobTypeMirroredAndExtensionsNormalised() {
        DialogRig rig;
        TfrmSettings& form = rig.open();
        form.edtUserType->setText("1,3");
        QCOMPARE(form.edtJobRange->text(), QStringLiteral("1,3"));
        form.edtJobRange->setText("5-8");
        QCOMPARE(form.edtUserType->text(), QStringLiteral("5-8"));
        form.edtAddlExt1->setText("AIF");
        emit form.edtAddlExt1->editingFinished();
        QCOMPARE(form.edtAddlExt1->text(), QStringLiteral(".aif"));
    }

    // The portal password of an older file in clear text is shown, then stored protected; the
    // file never holds a secret in clear.
    void okSavesSecretsProtected() {
        // The ini holds WebPass in clear and a PermFileKey that is already protected. OK must
        // protect the first and leave "enc:kept" as written.
        DialogRig rig;
        QVERIFY(writeBytes(rig.ini(), "[Startup]\nWebUser=anna\nWebPass=old clear\nPermFileKey="
                                      "enc:kept\n"));
        // The default template names a file that does not exist. After OK it becomes A.docx, even
        // though B.docx was written first.
        rig.settings.DefaultTemplate = "Gone.docx";
        QVERIFY(writeBytes(rig.data + "Templates/B.docx", "b"));
        QVERIFY(writeBytes(rig.data + "Templates/A.docx", "a"));
        TfrmSettings& form = rig.open();
        QCOMPARE(form.edtUserName->text(), QStringLiteral("anna"));
        QCOMPARE(form.edtPassword->text(), QStringLiteral("old clear"));
        form.edtEncryptPassword->setText("attach secret");
        form.edtTransID->setText("1234");
        form.edtMiscFld1->setText("Ward");
        form.OKBtn->click();
        QVERIFY(rig.ui.messages.isEmpty());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const QByteArray file = readBytes(rig.ini());
        QVERIFY(!file.contains("old clear") && !file.contains("attach secret"));
        // The exact bytes are compared, including the space after 1234, so any change to how
        // TransID is formatted breaks this check.
        QVERIFY(file.contains("TransID=1234 \n") && file.contains("PermFileKey=enc:kept"));
        QCOMPARE(fileMode(rig.ini()), 0600);
        QCOMPARE(rig.settings.EncryptPassword, QStringLiteral("attach secret"));
        QCOMPARE(rig.settings.MiscField1, QStringLiteral("Ward"));
        QCOMPARE(rig.settings.DefaultTemplate, QStringLiteral("A.docx"));
        // Reading the file back through the same secret store gives both passwords again. This
        // proves they were stored protected rather than dropped.
        const Settings reread = loadSettings(rig.ini(), *rig.secrets);
        QCOMPARE(reread.WebPass, QStringLiteral("old clear"));
        QCOMPARE(reread.EncryptPassword, QStringLiteral("attach secret"));
    }

    // The default account goes into new documents unasked: OK (by Enter) keeps the one the user
    // chose, or none once it has left the list, never another listed clinic.
    void defaultAccountIsOnlyWhatTheUserChose_data() {
        // "chosen" is the default account before the dialog opens. "saved" is what must be in the
        // ini and in memory after OK.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("listed, not first") << "Beta Clinic"
                                           << "Beta Clinic";
        QTest::newRow("no longer listed") << "Gamma Clinic"
                                          << "";
    }
    // Beta Clinic is not the first name in the list, so this catches OK putting Alpha Clinic in
    // its place. Gamma Clinic is missing from the list, so it must be cleared to an empty string.
    void defaultAccountIsOnlyWhatTheUserChose() {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        DialogRig rig;
        QVERIFY(writeBytes(rig.data + "AcctList.txt", "Alpha Clinic\r\nBeta Clinic\r\n"));
        rig.settings.DefaultAccount = chosen;
        TfrmSettings& form = rig.open();
        // The window has to be active for focusWidget() to return a widget. Enter on that widget
        // then reaches OK as the default button.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY(!form.isVisible());
        QCOMPARE(IniFile(rig.ini()).value("Startup", "DefaultAccount").value_or("<none>").trimmed(),
                 saved);
        QCOMPARE(rig.settings.DefaultAccount, saved);
    }

    // A refusal, or a secret that cannot be protected, changes nothing and keeps the dialog.
    void okRefusedChangesNothing() {
        // A field that is not a number blocks the whole save, including the host that was changed
        // beside it. Settings stay at their defaults and no ini is created.
        DialogRig rig;
        TfrmSettings& form = rig.open();
        form.edtHost->setText("changed.example");
        form.edtMp3Size->setText("abc");
        form.OKBtn->click();
        QCOMPARE(rig.ui.messageTexts(), QStringList{"'abc' is not a valid integer value."});
        QVERIFY(form.isVisible());
        // Either the field itself has focus, or page 1 (the page the check takes to hold it) is
        // the current page.
        QVERIFY(form.edtMp3Size->hasFocus() || form.PageControl1->currentIndex() == 1);
        QCOMPARE(rig.settings.Host, Settings().Host);
        QVERIFY(!QFile::exists(rig.ini()));

        // The key file cannot be created under a missing folder in /proc, so the portal password
        // cannot be protected. The single message says so, the dialog stays open, and nothing is
        // written.
        DialogRig keyless(QStringLiteral("/proc/no-such-folder/key"));
        TfrmSettings& locked = keyless.open();
        locked.edtPassword->setText("portal secret");
        locked.edtHost->setText("changed.example");
        locked.OKBtn->click();
        QCOMPARE(keyless.ui.messages.size(), 1);
        QVERIFY(keyless.ui.messages.first().text.startsWith("The settings could not be saved"));
        QVERIFY(locked.isVisible());
        QVERIFY(!QFile::exists(keyless.ini()));
        QCOMPARE(keyless.settings.Host, Settings().Host);
    }

    // A number reading would replace at the next start, or an additional extension that would
    // hide the job's documents, is refused by Enter on OK: the dialog stays open on the field,
    // naming the range or the extension, and the saved values and memory stay as they were.
    void valuesReadingWouldReplaceAreRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // Each row passes if the message contains this text anywhere.
        QTest::addColumn<QString>("refusal"); // a part of the message
        QTest::newRow("time zone 25") << "edtTimeZone"
                                      << "25"
                                      << "from -24 to 24; 25 is outside";
        QTest::newRow("time zone -25") << "edtTimeZone"
                                       << "-25"
                                       << "from -24 to 24";
        QTest::newRow("archive days 6") << "edtArchiveDays"
                                        << "6"
                                        << "from 7 to 10000";
        QTest::newRow("archive days 10001") << "edtArchiveDays"
                                            << "10001"
                                            << "from 7 to 10000";
        QTest::newRow("port 70000") << "edtFtpPort"
                                    << "70000"
                                    << "from 1 to 65535";
        QTest::newRow("port 0") << "edtFtpPort"
                                << "0"
                                << "from 1 to 65535";
        QTest::newRow("a document's extension")
            << "edtAddlExt1"
            << ".docx"
            << "a job's .docx files would be taken for sound files";
        QTest::newRow("a header's, typed bare") << "edtAddlExt2"
                                                << "HDR"
                                                << "\".hdr\" cannot be";
    }
    // The stored values are loaded into settings first, so both the file and memory have known
    // values to compare against afterwards.
    void valuesReadingWouldReplaceAreRefused() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        DialogRig rig;
        const QByteArray stored =
            "[Startup]\nTimeZone=-5\nArchiveDays=30\nFTPPort=990\nAddlExt1=.aif\nAddlExt2=.wma\n";
        QVERIFY(writeBytes(rig.ini(), stored));
        rig.settings = loadSettings(rig.ini(), *rig.secrets);
        TfrmSettings& form = rig.open();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* edit = form.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // After selectAll, the typed text replaces the field's value instead of adding to it.
        form.focusField(edit);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Switching to the FTP page and focusing edtHost moves away from the edited field. The
        // test can then check that the refusal brings focus back to that field.
        form.PageControl1->setCurrentIndex(TfrmSettings::FtpPage);
        form.edtHost->setFocus();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY(form.isVisible());
        QCOMPARE(rig.ui.messages.size(), 1);
        QVERIFY2(rig.ui.messages.first().text.contains(refusal),
                 qPrintable(rig.ui.messages.first().text));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(readBytes(rig.ini()), stored);
        QCOMPARE(rig.settings.TimeZone, -5);
        QCOMPARE(rig.settings.ArchiveDays, 30);
        QCOMPARE(rig.settings.FTPPort, 990);
        // ".aif.wma" checks both extensions with one comparison. The "HDR" row shows that a bare
        // extension is normalised to ".hdr" before it is checked.
        QCOMPARE(rig.settings.AddlExt1 + rig.settings.AddlExt2, QStringLiteral(".aif.wma"));
    }

    // Passwords whose key cannot be had now are not shown and never saved over: OK says why and
    // leaves the file as it is.
    void passwordsThatCannotBeReadAreNeverSavedOver() {
        // The password is sealed while the key file still has its normal mode. The permissions are
        // then widened to owner read/write plus group and other read, the mode the message is
        // expected to name as 644.
        QTemporaryDir keys;
        const QString keyFile = keys.filePath("parlevox.key");
        const std::optional<QString> sealed = SecretStore(keyFile).protect("portal pw");
        QVERIFY(sealed);
        QVERIFY(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        DialogRig rig(keyFile);
        const QByteArray stored = "[Startup]\nWebUser=anna\nWebPass=" + sealed->toUtf8() + "\n";
        QVERIFY(writeBytes(rig.ini(), stored));
        TfrmSettings& form = rig.open();
        // A password that cannot be unsealed shows as empty, not as its stored text.
        QCOMPARE(form.edtPassword->text(), QString());
        form.edtHost->setText("changed.example");
        // Only the host changes, but OK is still refused, so the sealed WebPass is never replaced
        // by the empty field.
        form.OKBtn->click();
        QCOMPARE(rig.ui.messages.size(), 1);
        const QString text = rig.ui.messages.first().text;
        QVERIFY2(text.contains("cannot be read or stored now") && text.contains("mode 644"),
                 qPrintable(text));
        QVERIFY(form.isVisible());
        QCOMPARE(readBytes(rig.ini()), stored);
    }

    // With archiving on, data + "Type3" is refused: the dialog stays open and no ini is created. A
    // new folder under root is accepted once the question is answered Yes, and afterwards it
    // exists and is saved as ArchiveDir.
    void archiveFolderCheckedBeforeSaving() {
        DialogRig rig;
        TfrmSettings& form = rig.open();
        QCOMPARE(form.edtArchiveDir->text(), rig.data + "Archive"); // the legacy default
        form.chkArchive->setChecked(true);
        form.edtArchiveDir->setText(rig.data + "Type3");
        form.OKBtn->click();
        QVERIFY(form.isVisible());
        QVERIFY(!QFile::exists(rig.ini()));
        form.edtArchiveDir->setText(rig.root.filePath("archive"));
        rig.ui.answers = {Yes};
        form.OKBtn->click();
        QVERIFY(!form.isVisible());
        QVERIFY(QFileInfo(rig.root.filePath("archive")).isDir());
        QCOMPARE(IniFile(rig.ini()).readString("Startup", "ArchiveDir"),
                 rig.root.filePath("archive"));
    }

    // View shows the data folder as typed, and asks for a file manager to show it.
    void viewShowsTheDataFolder() {
        // The path typed in edtAppData is what gets opened, before any save. It is opened with the
        // FileManager handler.
        DialogRig rig;
        TfrmSettings& form = rig.open();
        form.edtAppData->setText(rig.root.filePath("elsewhere"));
        rig.button(&form, "bbtnView")->click();
        QCOMPARE(rig.ui.opened, QStringList{rig.root.filePath("elsewhere")});
        QCOMPARE(rig.ui.openedWith, QList<DesktopHandler>{DesktopHandler::FileManager});
    }

    // No keeps the dialog open but saves in the current folder; Yes moves: lists copied, the
    // settings written there, the registry naming it.
    void dataFolderMove() {
        // DocList.txt exists before the move, so the test can check that lists are copied across.
        DialogRig rig;
        QVERIFY(writeBytes(rig.data + "DocList.txt", "Ann Lee\r\n"));
        const QString moved = rig.root.filePath("moved/");
        TfrmSettings& form = rig.open();
        form.edtAppData->setText(moved);
        // Answering No still writes ftpb.ini in the current folder, but the dialog stays open and
        // no move is recorded. The question's text is compared exactly as written.
        rig.ui.answers = {No};
        form.OKBtn->click();
        QVERIFY(form.isVisible());
        QVERIFY(QFile::exists(rig.ini()));
        QVERIFY(form.movedDataFolder().isEmpty());
        QVERIFY(rig.ui.messages.first().text.endsWith("Do you with to proceed?"));

        // Answering Yes copies the list, writes the ini in the new folder, points the registry
        // there and makes it the process's current directory. That directory stays current for the
        // tests that run after this one.
        rig.ui.answers = {Yes};
        form.OKBtn->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.movedDataFolder(), moved);
        QCOMPARE(readBytes(moved + "DocList.txt"), QByteArray("Ann Lee\r\n"));
        QVERIFY(QFile::exists(moved + "ftpb.ini"));
        QCOMPARE(registry::readAppDataDir(), moved);
        QCOMPARE(QDir::currentPath() + "/", moved);
    }

    // A folder another client works in is refused before anything is written into it; once
    // it is free the move goes ahead and the program holds the new folder's lock.
    void dataFolderInUseIsNotMovedTo() {
        // otherClient stands for another program instance that holds the new folder's lock. The
        // move is refused before anything is written there.
        DialogRig rig;
        const QString moved = rig.root.filePath("moved/");
        QVERIFY(QDir().mkpath(moved));
        auto otherClient = std::make_unique<DataFolderLock>(moved);
        QVERIFY(otherClient->acquire());
        TfrmSettings& form = rig.open();
        form.edtAppData->setText(moved);
        rig.ui.answers = {Yes};

        form.OKBtn->click();

        QVERIFY(form.isVisible());
        QVERIFY(form.movedDataFolder().isEmpty());
        // The message names the folder with native separators, so the same check holds on every
        // platform.
        QVERIFY2(rig.ui.messages.last().text.startsWith(
                     "The data folder " + QDir::toNativeSeparators(moved) + " is in use by"),
                 qPrintable(rig.ui.messages.last().text));
        QVERIFY(rig.ui.messages.last().text.endsWith(
            "  It cannot become the data folder of this program."));
        QVERIFY(!QFile::exists(moved + "ftpb.ini"));
        // The registry still names the old data folder after the refusal.
        QCOMPARE(registry::readAppDataDir(), rig.data);

        // Releasing the other lock lets the same OK succeed. Exactly one lock reaches keptLocks,
        // and a fresh DataFolderLock on the folder can no longer acquire it.
        otherClient.reset();
        rig.ui.answers = {Yes};
        form.OKBtn->click();

        QCOMPARE(form.movedDataFolder(), moved);
        QCOMPARE(rig.keptLocks.size(), size_t(1));
        QVERIFY(!DataFolderLock(moved).acquire());
    }

    // Delete with nothing selected only asks for a selection. With A.docx as the only template,
    // deleting it is refused.
    void templatesTab() {
        DialogRig rig;
        QVERIFY(writeBytes(rig.data + "Templates/A.docx", "a"));
        TfrmSettings& form = rig.open();
        QWidget* page = form.PageControl1->widget(TfrmSettings::TemplatesPage);
        rig.button(page, "bbtnDelete")->click();
        QCOMPARE(rig.ui.messageTexts().last(), QStringLiteral("Please select template to delete."));
        form.lstTemplates->setCurrentRow(0);
        rig.button(page, "bbtnDelete")->click();
        QVERIFY(rig.ui.messageTexts().last().startsWith("Cannot delete this template."));
        // Each textAnswers entry answers one name prompt. "B.docx" answers the copy prompt, and
        // "a:b.docx" answers the rename prompt, which is refused, so the list stays A.docx and
        // B.docx.
        rig.ui.textAnswers = {QStringLiteral("B.docx")};
        rig.button(page, "bbtnCopy")->click();
        rig.ui.textAnswers = {QStringLiteral("a:b.docx")};
        rig.button(page, "btnRename")->click();
        QVERIFY(rig.ui.messageTexts().last().contains("cannot be a template name"));
        QCOMPARE(form.templates(), QStringList({"A.docx", "B.docx"}));
        form.lstTemplates->setCurrentRow(1);
        // Choosing a default updates the label and rig.settings at once, without OK.
        rig.button(page, "btnDefault")->click();
        QCOMPARE(form.lblDefaultTemplate->text(), QStringLiteral("Default: B.docx"));
        QCOMPARE(rig.settings.DefaultTemplate, QStringLiteral("B.docx"));
        // Yes confirms the deletion. B.docx disappears from the list and from the Templates
        // folder.
        rig.ui.answers = {Yes};
        rig.button(page, "bbtnDelete")->click();
        QCOMPARE(form.templates(), QStringList({"A.docx"}));
        QVERIFY(!QFile::exists(rig.data + "Templates/B.docx"));
    }

    // A fresh data folder's lists are empty; names reach the file sorted, CR LF; a name present
    // is ignored and a name with a line break refused; the last account stays, the last physician
    // may go.
    void nameListTabs() {
        // No list file exists in a fresh data folder, and none is created just by opening the
        // dialog.
        DialogRig rig;
        TfrmSettings& form = rig.open();
        QCOMPARE(form.accounts(), QStringList());
        QCOMPARE(form.physicians(), QStringList());
        QVERIFY(!QFile::exists(rig.data + "AcctList.txt"));
        QCOMPARE(form.tabAccounts->lblDefault->text(), QStringLiteral("Default:"));
        QWidget* accounts = form.tabAccounts;
        // Beta Clinic is added before Acme, yet the file lists Acme first. The file is kept
        // sorted, with CR LF line ends.
        rig.ui.textAnswers = {QStringLiteral("Beta Clinic"), QStringLiteral("Acme, \"North\"")};
        rig.button(accounts, "bbtnAdd")->click();
        rig.button(accounts, "bbtnAdd")->click();
        QCOMPARE(readBytes(rig.data + "AcctList.txt"),
                 QByteArray("Acme, \"North\"\r\nBeta Clinic\r\n"));
        // "beta clinic" differs from the name already listed only in case and is ignored without a
        // message. The name with a line break is refused with a message.
        rig.ui.textAnswers = {QStringLiteral("beta clinic"), QStringLiteral("Bad\nName")};
        rig.button(accounts, "bbtnAdd")->click();
        rig.button(accounts, "bbtnAdd")->click();
        QCOMPARE(form.accounts().size(), 2);
        QVERIFY(rig.ui.messageTexts().last().startsWith("A name must be one line"));

        // Accounts are deleted until one is left. Deleting that last one is refused, so the
        // accounts list is never emptied.
        while (form.accounts().size() > 1) {
            form.tabAccounts->lstNames->setCurrentRow(0);
            rig.ui.answers = {Yes};
            rig.button(accounts, "bbtnDelete")->click();
        }
        form.tabAccounts->lstNames->setCurrentRow(0);
        rig.button(accounts, "bbtnDelete")->click();
        QVERIFY(rig.ui.messageTexts().last().startsWith("Cannot delete this account."));
        QCOMPARE(form.accounts().size(), 1);

        QWidget* physicians = form.tabPhysicians;
        rig.ui.textAnswers = {QStringLiteral("Ann Lee")};
        rig.button(physicians, "bbtnAdd")->click();
        QCOMPARE(readBytes(rig.data + "DocList.txt"), QByteArray("Ann Lee\r\n"));
        // Physicians may all be deleted. DocList.txt then stays as an empty file rather than being
        // removed.
        while (!form.physicians().isEmpty()) {
            form.tabPhysicians->lstNames->setCurrentRow(0);
            rig.ui.answers = {Yes};
            rig.button(physicians, "bbtnDelete")->click();
        }
        QCOMPARE(readBytes(rig.data + "DocList.txt"), QByteArray());
        rig.ui.textAnswers = {QStringLiteral("Zoë Ångström")};
        rig.button(physicians, "bbtnAdd")->click();
        // Each accented letter takes one byte in the file, not a UTF-8 sequence. Hiding and
        // showing the form reads the file again and gives back the same name.
        QCOMPARE(readBytes(rig.data + "DocList.txt"), QByteArray("Zo\xeb \xc5ngstr\xf6m\r\n"));
        form.hide();
        form.show();
        QCOMPARE(form.physicians(), QStringList{"Zoë Ångström"});
    }

    // A list file the client cannot read is named with its fault and never written over: the
    // editing buttons stay disabled, OK keeps the default account, and the file is kept under
    // another name when the user starts a new list, or read again once corrected.
    void unreadableListIsNeverWrittenOver() {
        DialogRig rig;
        // The explicit lengths are needed because both literals contain NUL bytes. Without them
        // the byte array would stop at the first NUL. The first file is UTF-16 with a byte-order
        // mark, and the second has a NUL inside a name.
        const QByteArray utf16("\xff\xfe"
                               "A\0c\0m\0e\0\r\0\n\0",
                               14);
        const QByteArray withNul("Anna\r\nB\0b\r\n", 11);
        QVERIFY(writeBytes(rig.data + "AcctList.txt", utf16));
        QVERIFY(writeBytes(rig.data + "DocList.txt", withNul));
        rig.settings.DefaultAccount = "Acme";
        TfrmSettings& form = rig.open();
        form.PageControl1->setCurrentWidget(form.tabAccounts);
        NameListTab& accounts = *form.tabAccounts;
        QVERIFY(accounts.pnlUnreadable->isVisible());
        QVERIFY2(accounts.lblUnreadable->text().contains("AcctList.txt") &&
                     accounts.lblUnreadable->text().contains("UTF-16"),
                 qPrintable(accounts.lblUnreadable->text()));
        QCOMPARE(accounts.lstNames->count(), 0);
        rig.ui.textAnswers = {QStringLiteral("Typed Clinic")};
        // Every editing button must be disabled. Mouse clicks and Space on them do nothing: no
        // prompt takes the one text answer, no message appears, and the file keeps its bytes.
        for (const char* name :
             {"bbtnAdd", "bbtnEdit", "bbtnDelete", "btnDefault", "btnDownload", "btnUpload"}) {
            QPushButton* push = rig.button(&accounts, name);
            QVERIFY2(!push->isEnabled(), name);
            QTest::mouseClick(push, Qt::LeftButton);
            QTest::keyClick(push, Qt::Key_Space);
        }
        QCOMPARE(rig.ui.textAnswers.size(), size_t(1));
        QVERIFY(rig.ui.messages.isEmpty());
        QCOMPARE(readBytes(rig.data + "AcctList.txt"), utf16);
        QVERIFY(test::saveScreenshot(form, "settings-unreadable-account-list.png"));

        // Unlike defaultAccountIsOnlyWhatTheUserChose, OK keeps "Acme" here even though the list
        // shows no names. The list could not be read, so its absence from the list is not taken as
        // removed.
        form.OKBtn->click();
        QCOMPARE(rig.settings.DefaultAccount, QStringLiteral("Acme"));
        QVERIFY(readBytes(rig.ini()).contains("DefaultAccount=Acme\n"));
        QCOMPARE(readBytes(rig.data + "AcctList.txt"), utf16);

        form.show();
        form.PageControl1->setCurrentWidget(form.tabAccounts);
        // Starting a new list renames the unreadable file with " (unreadable)" and names the new
        // file in a message. It hides the panel, leaves an empty list, and lets Add write a new
        // AcctList.txt.
        QTest::mouseClick(rig.button(&accounts, "btnStartNewList"), Qt::LeftButton);
        QCOMPARE(readBytes(rig.data + "AcctList (unreadable).txt"), utf16);
        QVERIFY2(rig.ui.messageTexts().value(0).contains("AcctList (unreadable).txt"),
                 qPrintable(rig.ui.messageTexts().value(0)));
        QVERIFY(!accounts.pnlUnreadable->isVisible());
        QCOMPARE(accounts.lstNames->count(), 0);
        QTest::mouseClick(rig.button(&accounts, "bbtnAdd"), Qt::LeftButton);
        QCOMPARE(readBytes(rig.data + "AcctList.txt"), QByteArray("Typed Clinic\r\n"));

        form.PageControl1->setCurrentWidget(form.tabPhysicians);
        NameListTab& physicians = *form.tabPhysicians;
        QVERIFY(physicians.lblUnreadable->text().contains("DocList.txt"));
        QVERIFY(!rig.button(&physicians, "bbtnAdd")->isEnabled());
        // Once DocList.txt is rewritten readable, Read Again loads its names and enables editing
        // again.
        QVERIFY(writeBytes(rig.data + "DocList.txt", "Anna\r\nBob\r\n"));
        QTest::mouseClick(rig.button(&physicians, "btnReadAgain"), Qt::LeftButton);
        QVERIFY(!physicians.pnlUnreadable->isVisible());
        QCOMPARE(form.physicians(), QStringList({"Anna", "Bob"}));
        QVERIFY(rig.button(&physicians, "bbtnAdd")->isEnabled());
    }

    // The form is created once and hidden. execOn then runs it modally on each asked page.
    void opensOnTheAskedPage() {
        DialogRig rig;
        rig.open().hide();
        for (auto [page, caption] : {std::pair{TfrmSettings::TemplatesPage, "Templates"},
                                     {TfrmSettings::AccountsPage, "Accounts"},
                                     {TfrmSettings::PhysiciansPage, "Physicians"},
                                     {TfrmSettings::AdvancedPage, "Advanced"},
                                     {TfrmSettings::FtpPage, "FTP"}}) {
            QString shown;
            // The single-shot timer fires inside execOn's modal loop. It records the current tab's
            // caption and rejects, so execOn returns false and the next page can be tried.
            QTimer::singleShot(0, [&] {
                shown = rig.form->PageControl1->tabText(rig.form->PageControl1->currentIndex())
                            .remove(u'&'); // the Alt+letter mark
                rig.form->reject();
            });
            QVERIFY(!rig.form->execOn(page));
            QCOMPARE(shown, QString::fromLatin1(caption));
        }
    }

    void pictureOfEveryTab() {
        DialogRig rig;
        TfrmSettings& form = rig.open();
        // One picture is saved per tab, named after the tab's caption.
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            form.PageControl1->setCurrentIndex(page);
            QVERIFY(test::saveScreenshot(
                form, QStringLiteral("settings-%1.png").arg(form.PageControl1->tabText(page))));
        }
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
