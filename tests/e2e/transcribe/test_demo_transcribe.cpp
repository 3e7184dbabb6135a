// Transcribing a downloaded dictation on the demo dictation service through the real main
// window: connect and download, then Enter on a Downloaded job. The player gets the job's copy
// in Voice, the new-document dialog opens and is confirmed, the document is made from the
// shipped template and opened in the word processor (its lock file appears, the window
// minimises), and the job becomes an Attachment here and on the server. The turnaround report
// then lists the job.
#include "core/jobs/job_name.h"
#include "core/settings/data_folder.h"
#include "core/settings/ini_file.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/documents/new_doc_form.h"
#include "gui/reports/report_form.h"
#include "support/demo_service.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/word_processor_display.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace pv;

namespace {

const QString DemoPassword = QStringLiteral("demo-pass-42");

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers question boxes with Yes and confirms the new-document dialog, as the user would.
QTimer* answerLikeTheUser(QStringList* dialogTitles) {
    auto* poll = new QTimer;
    auto pressed = std::make_shared<QPointer<TfrmNewDoc>>();
    QObject::connect(poll, &QTimer::timeout, [dialogTitles, pressed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        } else if (auto* dialog = qobject_cast<TfrmNewDoc*>(modal); dialog && *pressed != dialog) {
            *dialogTitles << dialog->windowTitle();
            *pressed = dialog;
            // Pressed after this slot returns: OK may ask whether to add a name to a list, and
            // a timer whose slot is still running does not fire again to answer it.
            QTimer::singleShot(0, dialog, &TfrmNewDoc::OKBtnClick);
        }
    });
    poll->start(50);
    return poll;
}

} // namespace

class TestDemoTranscribe : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    test::WordProcessorDisplay m_display;
    QString m_data;
    QString m_record;
    QString m_transcribed; // the job the first test transcribed

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(m_display.start(error), qPrintable(error));

        QVERIFY2(test::startDemoServiceForClient(m_demo, m_work.path(), DemoPassword, error),
                 qPrintable(error));
        m_data = m_work.filePath("data");

        // A player that notes how it was started.
        m_record = m_work.filePath("player.txt");
        const QString player = m_work.filePath("player");
        QFile script(player);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_record.toLocal8Bit() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        IniFile ini(QDir(m_data).filePath("ftpb.ini"));
        QVERIFY(ini.writeString("Startup", "WebPass", DemoPassword));
        QVERIFY(ini.writeString("Startup", "VoicePlayer", player));
    }

    void cleanupTestCase() {
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    void transcribeADownloadedJob() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.resize(1000, 640);
        QStringList dialogs;
        std::unique_ptr<QTimer> user(answerLikeTheUser(&dialogs));
        form.mnuConnectToFTPClick();
        QVERIFY(form.serverList().count() > 0);
        form.mnuDnldNewFilesClick();

        // A Downloaded job without documents.
        JobList& local = form.localList();
        int row = -1;
        for (int i = 0; i < local.count() && row < 0; ++i)
            if (local.caption(i).startsWith('D') && local.text(i, ColLastName) == "Brandt")
                row = i;
        QVERIFY2(row >= 0, "the demo's job of Ivo Brandt was not downloaded");
        const QString job = local.caption(row);
        const QString type = local.text(row, ColType);
        local.setAllSelected(false);
        local.setSelected(row, true);

        form.localView()->setFocus();
        QTest::keyClick(form.localView(), Qt::Key_Return);
        QCOMPARE(dialogs, QStringList{"Create New Word Document"});

        const QString copy = QDir(m_data).filePath("Voice/" + job);
        QTRY_COMPARE_WITH_TIMEOUT(read(m_record), copy.toLocal8Bit() + "\n", 10000);
        const QString stem = job.mid(2, 14) + "00451" + nameWithoutExtension(job).mid(21);
        const QString document = QDir(m_data).filePath("Documents/U " + stem + " Brandt, Ivo.docx");
        QVERIFY2(QFile::exists(document), qPrintable(document));
        // The header came with the job and was written again.
        const QStringList headers =
            QDir(QDir(m_data).filePath("Headers")).entryList({"_?" + job.mid(2, 14) + "*.hdr"});
        QCOMPARE(headers.size(), 1);
        QVERIFY(
            read(QDir(m_data).filePath("Headers/" + headers[0])).contains("\"Ivo\",\"Brandt\""));
        const QString lock =
            QDir(m_data).filePath("Documents/.~lock.U " + stem + " Brandt, Ivo.docx#");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(form.isMinimized(), 10000);

        const QString attached = "A" + job.mid(1);
        m_transcribed = attached;
        QCOMPARE(local.caption(row), attached);
        QVERIFY(QDir(jobTypeFolder(m_data, type.mid(4).toInt())).exists(attached));
        const QDir server(m_work.filePath("ftp-root/" + type));
        QVERIFY2(server.exists(attached), qPrintable(server.entryList().join(", ")));
        user.reset();
        form.mnuConnectToFTPClick(); // disconnect
    }

    // The new document carries its creation time: the turnaround detail report, made in the
    // dialog Ctrl+C opens, lists the transcribed job under its transcriptionist.
    void turnaroundReportListsTheTranscribedJob() {
        QVERIFY2(!m_transcribed.isEmpty(), "no job was transcribed");
        test::DesktopLauncherStandIn viewer;
        QVERIFY(viewer.isReady());
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        form.localView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form.localView());
        QStringList dialogs;
        std::unique_ptr<QTimer> user(answerLikeTheUser(&dialogs));
        bool created = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmReport*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->cboRepFormat->setCurrentIndex(2);
            dialog->btnSearch->click();
            created = true;
            dialog->btnCancel->click();
        });
        QTest::keyClick(form.localView(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(created);
        const QString report = QDir(m_data).filePath("report1.txt");
        QTRY_COMPARE(viewer.urls(), QList<QUrl>{QUrl::fromLocalFile(report)});
        const QByteArray text = read(report);
        QVERIFY2(text.contains("Turn Around Time by Transcriptionist Detail Report"), text);
        QVERIFY2(
            text.contains("\r\n" + m_transcribed.mid(2, 8).toLatin1() + " A   1   Dr. Elin Far"),
            text);
        QVERIFY2(text.contains("  User: 00451 Dana Keyworth "), text);
    }
};

QTEST_MAIN(TestDemoTranscribe)
#include "test_demo_transcribe.moc"
