// The settings dialog through the real main window against the demo dictation service: connect,
// download the shared physician list and a template, upload the account list, download a list
// another editor saved; then move the data folder and end the program.

#include "core/settings/ini_file.h"
#include "core/settings/registry.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/settings/name_list_tab.h"
#include "gui/settings/settings_form.h"
#include "support/demo_service.h"
#include "support/file_bytes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace pv;

namespace {

// The demo service gets this password through its environment and the client gets it as WebPass in
// ftpb.ini, so the two sides only agree while both read this one constant.
const QString DemoPassword = QStringLiteral("demo-pass-42");

// Answers every message box while it lives, Yes (or OK), and keeps the texts.
class Answerer {
public:
    Answerer() {
        // The timer fires inside the event loop that a modal box runs, so a box opened by a click
        // made in the test is answered before that click returns.
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            // Only the topmost modal widget is looked at, so another modal dialog, such as the
            // templates dialog, is left to its own code.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The text is kept in the order the boxes appeared; moveTheDataFolder relies on this
            // order when it checks the first text.
            texts << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        m_poll.start(50);
    }
    QStringList texts;

private:
    // The timer is a member, so answering stops when the Answerer goes out of scope. Scope each
    // one to the steps whose boxes should be answered.
    QTimer m_poll;
};

// Runs `steps` on the settings dialog once the Settings command has shown it.
void onSettingsDialog(TfrmMainForm& form, std::function<void(TfrmSettings&)> steps) {
    // The timer is queued before the trigger because the trigger returns only after the dialog
    // closes. The steps run in the dialog's event loop 100 ms after it opens, and they must close
    // it themselves.
    QTimer::singleShot(100, &form, [&form, steps] {
        auto* dialog = form.findChild<TfrmSettings*>();
        // A failing QVERIFY here only returns from this lambda, which skips `steps`. The failure
        // is still recorded for the test.
        QVERIFY(dialog && dialog->isVisible());
        steps(*dialog);
    });
    form.findChild<QAction*>("mnuSettings")->trigger();
}

QPushButton* button(QWidget* parent, const char* name) {
    // The result is null when the parent has no push button of that name.
    return parent->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// QtTest runs these slots in declaration order, and they share one demo service and one data
// folder. downloadedListFromAnotherEditor overwrites the AcctList.txt that shareThroughTheServer
// uploaded, and moveTheDataFolder leaves the registry pointing at the moved folder.
class TestDemoSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    QString m_data;
    // The folder the demo service serves. The tests read and plant the files in its templates/
    // folder directly.
    QString m_serverRoot;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PARLEVOX_DEMO_PASSWORD", DemoPassword);
        m_demo.setProcessEnvironment(env);
        QString error;
        // The service runs in the work folder, where both the data and ftp-root folders are made.
        QVERIFY2(test::startDemoService(m_demo, m_work.path(), error), qPrintable(error));
        m_data = m_work.filePath("data");
        m_serverRoot = m_work.filePath("ftp-root");
        // This makes enterDataFolder() open m_data, until moveTheDataFolder changes it.
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data);
        registry.setValue("Settings/UseInstallDir", "0");
        QVERIFY(IniFile(QDir(m_data).filePath("ftpb.ini"))
                    .writeString("Startup", "WebPass", DemoPassword));
        // Removing the template first means its existence at the end proves the download happened.
        QFile::remove(QDir(m_data).filePath("Templates/Discharge Summary.docx"));
    }

    void cleanupTestCase() {
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    void shareThroughTheServer() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.mnuConnectToFTPClick();
        // Connecting fills the server list, so an empty list means the connection failed.
        QVERIFY(form.serverList().count() > 0);
        Answerer answers;
        QStringList physicians;
        // The local list holds a name the server's list may lack; the check at 135 proves a
        // download merges with it rather than replacing it.
        QVERIFY(test::writeBytes(QDir(m_data).filePath("DocList.txt"), "Ann Lee\r\n"));
        onSettingsDialog(form, [&](TfrmSettings& dialog) {
            button(dialog.tabPhysicians, "btnDownload")->click();
            // The list is read right after the click, so the download must finish inside the
            // click.
            physicians = dialog.physicians();
            QVERIFY(test::writeBytes(QDir(m_data).filePath("AcctList.txt"), "Harbor Hospital\r\n"));
            button(dialog.tabAccounts, "btnUpload")->click();
            // The templates dialog: select the report type, Download, Close.
            QTimer::singleShot(300, &dialog, [] {
                // The importer opened by the click at 129 is modal, so it is the active modal
                // widget when this 300 ms timer fires.
                QWidget* importer = QApplication::activeModalWidget();
                auto* offered = importer->findChild<QListWidget*>();
                QVERIFY(offered);
                const auto found = offered->findItems("Discharge Summary.docx", Qt::MatchExactly);
                QVERIFY(!found.isEmpty());
                offered->setCurrentItem(found.first());
                button(importer, "btnDownload")->click();
                button(importer, "btnClose")->click();
            });
            button(&dialog, "btnDownloadTemplate")->click();
            dialog.OKBtn->click();
        });
        QVERIFY(QFile::exists(QDir(m_data).filePath("Templates/Discharge Summary.docx")));
        QVERIFY(answers.texts.contains("Discharge Summary.docx was downloaded."));
        QVERIFY(answers.texts.contains("Physician list successfully downloaded."));
        QVERIFY(physicians.contains("Ann Lee")); // the client's own name kept
        for (const QString& name :
             QString::fromLatin1(test::readBytes(m_serverRoot + "/templates/DocList.txt"))
                 .split("\r\n", Qt::SkipEmptyParts))
            QVERIFY2(physicians.contains(name), qPrintable(name));
        // The merged list is written back with a CRLF after its last name.
        QVERIFY(test::readBytes(QDir(m_data).filePath("DocList.txt")).endsWith("\r\n"));
        QVERIFY(answers.texts.contains("Accounts list successfully uploaded."));
        // The upload must copy the local file byte for byte.
        QCOMPARE(test::readBytes(m_serverRoot + "/templates/AcctList.txt"),
                 test::readBytes(QDir(m_data).filePath("AcctList.txt")));
        // The same command toggles, so a second call disconnects.
        form.mnuConnectToFTPClick(); // disconnect
    }

    // A list another editor saved on the server (a byte-order mark, UTF-8, CR line ends, a line
    // that is no name): its names join the local list whole, and the left-out line is counted.
    void downloadedListFromAnotherEditor() {
        QVERIFY(test::writeBytes(m_serverRoot + "/templates/AcctList.txt",
                                 "\xef\xbb\xbfZo\xc3\xab Clinic\rBad\x01Line\rHarbor Hospital\r"));
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.mnuConnectToFTPClick();
        Answerer answers;
        QStringList accounts;
        onSettingsDialog(form, [&](TfrmSettings& dialog) {
            button(dialog.tabAccounts, "btnDownload")->click();
            accounts = dialog.accounts();
            dialog.OKBtn->click();
        });
        QVERIFY(accounts.contains(QString::fromUtf8("Zoë Clinic")));
        QVERIFY(accounts.contains("Harbor Hospital"));
        // The line with the control character is dropped whole, so no part of it becomes a name.
        QVERIFY(accounts.filter("Line").isEmpty());
        QVERIFY2(answers.texts.contains("Accounts list successfully downloaded.  1 line of the "
                                        "server's AcctList.txt could not be taken as a name (a "
                                        "control character, more than 255 characters or a "
                                        "character outside Windows-1252) and was left out."),
                 qPrintable(answers.texts.join('\n')));
        // The saved local list keeps the downloaded name in the single-byte encoding with CRLF
        // ends, not in UTF-8 with CR ends.
        QVERIFY(
            test::readBytes(QDir(m_data).filePath("AcctList.txt")).contains("Zo\xeb Clinic\r\n"));
        form.mnuConnectToFTPClick(); // disconnect
    }

    // Yes ends the program on the new folder: the registry names it, the lists are there but
    // not over its own, the deployment keys came along; the next start uses it.
    void moveTheDataFolder() {
        // The registry value is compared exactly at 194 and 200, so the trailing slash given here
        // must come back unchanged.
        const QString moved = m_work.filePath("moved/");
        QVERIFY(QDir().mkpath(moved));
        // The target already has its own AcctList.txt; the check at 195 shows the move did not
        // copy over it.
        QVERIFY(test::writeBytes(moved + "AcctList.txt", "Own Account\r\n"));
        QVERIFY(test::writeBytes(QDir(m_data).filePath("AcctList.txt"), "Old Account\r\n"));
        QVERIFY(test::writeBytes(QDir(m_data).filePath("DocList.txt"), "Ann Lee\r\n"));
        {
            // The form lives in this block, so it is destroyed before the registry and the moved
            // files are read.
            TfrmMainForm form(enterDataFolder().path);
            form.show();
            Answerer answers;
            onSettingsDialog(form, [&](TfrmSettings& dialog) {
                dialog.edtAppData->setText(moved);
                dialog.OKBtn->click();
            });
            // After the answered question, OK ends the program, which hides the form; QTRY_VERIFY
            // polls until that happens.
            QTRY_VERIFY(!form.isVisible());
            QVERIFY(answers.texts.first().endsWith("Do you with to proceed?"));
        }
        QCOMPARE(registry::readAppDataDir(), moved);
        QCOMPARE(test::readBytes(moved + "AcctList.txt"), QByteArray("Own Account\r\n"));
        QCOMPARE(test::readBytes(moved + "DocList.txt"), QByteArray("Ann Lee\r\n"));
        const IniFile ini(moved + "ftpb.ini");
        // The permission-file key is carried into the new folder's ftpb.ini with an "enc:" prefix.
        QVERIFY(ini.readString("Startup", "PermFileKey").startsWith("enc:"));
        QVERIFY(!ini.readString("Startup", "CAFile").isEmpty());
        QCOMPARE(enterDataFolder().path, moved);

        TfrmMainForm next(enterDataFolder().path);
        next.show();
        next.mnuConnectToFTPClick();
        QVERIFY(next.serverList().count() > 0); // the permission file opened with the carried key
        QVERIFY(next.isVisible());
        next.mnuConnectToFTPClick();
    }
};

// QTEST_MAIN builds the QApplication that the widgets, timers and modal lookups need.
QTEST_MAIN(TestDemoSettings)
#include "test_demo_settings.moc"
