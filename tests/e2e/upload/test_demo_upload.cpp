// Uploads and status changes through the real main window against the demo dictation service:
// connect, download a job, give it a document, Upload All New Attachments from the menu (plain,
// then with EncryptFiles), Completed and Change Status to New from the pop-up menus, and local
// rows dropped on the server list.

#include "core/jobs/file_cipher.h"
#include "core/jobs/job_name.h"
#include "core/settings/ini_file.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "support/demo_service.h"
#include "support/gui/screenshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace pv;

namespace {

const QString DemoPassword = QStringLiteral("demo-pass-42");
const QString EncryptPassword = QStringLiteral("demo-attachments-7");
const QString Transcriptionist = QStringLiteral("00451");
const QString DropQuestion =
    QStringLiteral("Do you wish to upload attachments for the selected file(s)?");

// Answers every message box while it lives and keeps what they said: Yes (or OK), except No to
// the texts given.
class Answerer {
public:
    explicit Answerer(QStringList sayNoTo = {}) : m_sayNoTo(std::move(sayNoTo)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            if (no && m_sayNoTo.contains(box->text()))
                no->click();
            else
                (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        m_poll.start(50);
    }
    QStringList texts;

private:
    QStringList m_sayNoTo;
    QTimer m_poll;
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int rowNamed(JobList& list, const QString& name) {
    for (int row = 0; row < list.count(); ++row)
        if (list.caption(row) == name)
            return row;
    return -1;
}

void selectOnly(JobList& list, int row) {
    list.setAllSelected(false);
    list.setSelected(row, true);
}

QAction* action(TfrmMainForm& form, const char* name) {
    return form.findChild<QAction*>(QLatin1String(name));
}

} // namespace

class TestDemoUpload : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    QString m_data;
    QString m_serverRoot;

    void setStartupValue(const QString& key, const QString& value) {
        QVERIFY(IniFile(QDir(m_data).filePath("ftpb.ini")).writeString("Startup", key, value));
    }

    // Downloads the first server job in `folder` whose name starts with `start`, gives it a
    // document and the Attachment status, and returns its local name (status A).
    QString downloadAndAttach(TfrmMainForm& form, const QString& folder, const QString& start) {
        int row = -1;
        for (int r = 0; r < form.serverList().count() && row < 0; ++r)
            if (form.serverList().text(r, ColType) == folder &&
                form.serverList().caption(r).startsWith(start))
                row = r;
        if (row < 0)
            return {};
        const QString identity = jobIdentity(form.serverList().caption(row));
        selectOnly(form.serverList(), row);
        {
            Answerer answers;
            form.mnuDnldSelFilesClick();
        }
        const QDir local(QDir(m_data).filePath(QStringLiteral("Type") + folder.mid(4)));
        QString downloaded;
        for (const QString& name : filesIn(local.path()))
            if (jobIdentity(name) == identity)
                downloaded = name;
        if (downloaded.isEmpty())
            return {};
        const QString document = DerivedDocumentName(
            downloaded, Transcriptionist, false, QStringLiteral("Report"), QStringLiteral(".doc"));
        QFile file(QDir(m_data).filePath("Documents/" + document));
        if (!file.open(QIODevice::WriteOnly) || file.write("{\\rtf1 Typed report.}") < 0)
            return {};
        file.close();
        const QString attached = u'A' + downloaded.mid(1);
        if (!QFile::rename(local.filePath(downloaded), local.filePath(attached)))
            return {};
        form.pmnuRefresh1Click();
        return attached;
    }

    void connectTo(TfrmMainForm& form) {
        form.show();
        form.resize(1000, 640);
        form.mnuConnectToFTPClick();
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PARLEVOX_DEMO_PASSWORD", DemoPassword);
        env.insert("PARLEVOX_DEMO_ENCRYPT_PASSWORD", EncryptPassword);
        m_demo.setProcessEnvironment(env);
        QString error;
        QVERIFY2(test::startDemoService(m_demo, m_work.path(), error), qPrintable(error));
        m_data = m_work.filePath("data");
        m_serverRoot = m_work.filePath("ftp-root");
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data);
        registry.setValue("Settings/UseInstallDir", "0");
        setStartupValue("WebPass", DemoPassword);
    }

    void cleanupTestCase() {
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    // A downloaded job with a new document goes up from the File Transfer menu: the document in
    // the type folder, the job Uploaded here and on the server.
    void uploadAllFromTheMenu() {
        TfrmMainForm form(enterDataFolder().path);
        connectTo(form);
        QVERIFY(form.serverList().count() > 0);
        const QString attached = downloadAndAttach(form, "type1", "N_");
        QVERIFY(!attached.isEmpty());

        Answerer answers;
        action(form, "mnuUploadAll")->trigger();

        QCOMPARE(answers.texts, QStringList{"Do you wish to upload all new attachments?"});
        const QString uploaded = u'U' + attached.mid(1);
        QVERIFY(rowNamed(form.localList(), uploaded) >= 0);
        const QStringList server = filesIn(m_serverRoot + "/type1");
        QVERIFY2(server.contains(uploaded), qPrintable(server.join('\n')));
        const QString document =
            DerivedDocumentName(attached, Transcriptionist, false, "Report", ".doc");
        QVERIFY(server.contains(document));
        QVERIFY(rowNamed(form.serverList(), uploaded) >= 0);
        QVERIFY(!server.filter(QRegularExpression("^\\.")).size());
        QVERIFY(QDir(m_data).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());

        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(test::saveScreenshot(form, "main_window_uploaded.png"));
        form.mnuConnectToFTPClick(); // disconnect
    }

    // With EncryptFiles on, the document goes up encrypted under its "_" name; then Completed
    // and Change Status to New from the pop-up menus, and local rows dropped on the server list.
    void encryptedUploadAndStatusCommands() {
        setStartupValue("EncryptFiles", "1");
        TfrmMainForm form(enterDataFolder().path);
        connectTo(form);
        const QString attached = downloadAndAttach(form, "type1", "N~");
        QVERIFY(!attached.isEmpty());
        {
            Answerer answers;
            action(form, "mnuUploadAll")->trigger();
        }
        const QString uploaded = u'U' + attached.mid(1);
        const QString document =
            DerivedDocumentName(attached, Transcriptionist, false, "Report", ".doc");
        const QStringList server = filesIn(m_serverRoot + "/type1");
        QVERIFY2(server.contains(document + '_'), qPrintable(server.join('\n')));
        QVERIFY(!server.contains(document));
        QVERIFY(std::any_of(server.begin(), server.end(), [&](const QString& name) {
            return name.startsWith(uploaded.left(uploaded.lastIndexOf('.')));
        }));
        QTemporaryDir scratch;
        QVERIFY(decryptFileWithPassword(m_serverRoot + "/type1/" + document + '_',
                                        scratch.filePath("plain"), EncryptPassword)
                    .ok());
        QFile plain(scratch.filePath("plain"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("{\\rtf1 Typed report.}"));

        // Completed, from the local list's pop-up menu.
        selectOnly(form.localList(), rowNamed(form.localList(), uploaded));
        {
            Answerer answers;
            action(form, "Completed1")->trigger();
            QCOMPARE(answers.texts,
                     QStringList{"Do you wish to change the status for the file(s) to Completed?"});
        }
        const QString completed = u'C' + uploaded.mid(1);
        QVERIFY(rowNamed(form.localList(), completed) >= 0);
        const QString stem = completed.left(completed.lastIndexOf('.'));
        QVERIFY(filesIn(m_serverRoot + "/type1").filter(stem).size() == 1);

        // Change Status to New, from the server list's pop-up menu.
        const int serverRow = [&] {
            for (int row = 0; row < form.serverList().count(); ++row)
                if (form.serverList().caption(row).startsWith(stem))
                    return row;
            return -1;
        }();
        QVERIFY(serverRow >= 0);
        selectOnly(form.serverList(), serverRow);
        {
            Answerer answers;
            action(form, "pmnuChangetoNew")->trigger();
            QCOMPARE(answers.texts.size(), 1);
            QVERIFY(answers.texts.first().startsWith("Do you wish to change the status of "));
        }
        QCOMPARE(form.serverList().text(serverRow, ColStatus), QStringLiteral("New"));
        QVERIFY(filesIn(m_serverRoot + "/type1").filter(u'N' + stem.mid(1)).size() == 1);

        // Local rows dragged onto the server list start Upload Selected; a drag from the server
        // list itself is refused there.
        QVERIFY(form.ListView2DragOver(form.localView()));
        QVERIFY(!form.ListView2DragOver(form.serverView()));
        {
            Answerer answers({DropQuestion});
            form.ListView2DragDrop();
            QCOMPARE(answers.texts, QStringList{DropQuestion});
        }
        form.mnuConnectToFTPClick(); // disconnect
    }
};

QTEST_MAIN(TestDemoUpload)
#include "test_demo_upload.moc"
