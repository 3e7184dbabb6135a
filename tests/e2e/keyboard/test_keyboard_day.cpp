// A transcriptionist's working day on the demo dictation service with the keyboard alone, on the
// real windows: the login typed into the login dialog, every command from its menu letter or its
// shortcut, every dialog answered with Enter, Esc or a button's letter. After each step the test
// looks at what the step left: the files here, the names on the server, the job's header and the
// status panels. The word processor opens the transcribed document on a display of the test's
// own and is closed there, which the main window notices.
#include "core/settings/ini_file.h"
#include "core/ui/job_columns.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/companions/login_form.h"
#include "gui/documents/attachments_form.h"
#include "gui/documents/new_doc_form.h"
#include "gui/reports/report_form.h"
#include "gui/settings/settings_form.h"
#include "support/demo_service.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/word_processor_display.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <functional>

using namespace pv;

namespace {

const QString DemoUser = QStringLiteral("demo");
const QString DemoPassword = QStringLiteral("demo-pass-42");
const QString HeaderAccount = QStringLiteral("Northside Clinic");

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Where a key goes: the open menu, else the widget with the focus.
QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    return QApplication::activeWindow();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keyTarget(), key, modifiers);
}

void type(const QString& text) {
    QTest::keyClicks(keyTarget(), text);
}

// A menu command by its letters: Alt+menu, then the item's letter.
void menu(Qt::Key title, Qt::Key item) {
    press(title, Qt::AltModifier);
    press(item);
}

bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The main window active again, as the window manager makes it when a dialog closes (the test's
// platform has none).
#define backTo(form) QVERIFY(activate(&form))

// What the main window's status bars show, panel by panel.
QStringList panels(TfrmMainForm& form) {
    QStringList texts;
    for (QStatusBar* bar : form.findChildren<QStatusBar*>())
        if (bar->window() == &form)
            for (QLabel* panel : bar->findChildren<QLabel*>())
                texts << panel->text();
    return texts;
}

// The panels show the end of what ran: `shown` among them, and nothing still under way.
#define PANELS_SHOW(form, shown)                                                                   \
    do {                                                                                           \
        const QStringList texts = panels(form);                                                    \
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(" | ")));                            \
        QVERIFY2(texts.filter(QRegularExpression("^(Renaming|Listing|Downloading|Uploading)"))     \
                     .isEmpty(),                                                                   \
                 qPrintable(texts.join(" | ")));                                                   \
    } while (false)

int rowStartingWith(JobList& list, const QString& prefix, int column, const QString& text) {
    for (int row = 0; row < list.count(); ++row)
        if (list.caption(row).startsWith(prefix) && list.text(row, column) == text)
            return row;
    return -1;
}

} // namespace

class TestKeyboardDay : public QObject {
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_demo;
    test::WordProcessorDisplay m_display;
    QString m_data;
    QString m_serverRoot;
    QString m_record;

    // The user at the keyboard: each modal window that shows is answered with keys, once.
    QTimer m_user;
    QList<QPointer<QWidget>> m_answering; // shown and answered, until they close
    QStringList m_seen;                   // what the windows said, in order
    QString m_accountShown;
    QStringList m_attachmentsShown;
    bool m_reportFocusAfterCreate = false;
    QString m_loginUserShown;

    void answer(QWidget* modal) {
        if (!activate(modal)) {
            m_seen << "never active: " + QString(modal->metaObject()->className());
            modal->close();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_seen << box->text();
            // Yes where it is offered, by its letter; else the default button.
            const bool continueSearch = box->text().contains("continue search");
            if (box->button(QMessageBox::Yes))
                press(continueSearch ? Qt::Key_N : Qt::Key_Y);
            else
                press(Qt::Key_Return);
        } else if (auto* login = qobject_cast<TfrmLogin*>(modal)) {
            // The focus waits where the user has to type: the user name unless remembered.
            if (QApplication::focusWidget() == login->edtUser) {
                type(DemoUser);
                press(Qt::Key_Tab);
            }
            m_loginUserShown = login->edtUser->text();
            type(DemoPassword);
            press(Qt::Key_Return);
        } else if (auto* newDoc = qobject_cast<TfrmNewDoc*>(modal)) {
            m_accountShown = newDoc->cboAccount->currentText();
            press(Qt::Key_Return);
        } else if (auto* attachments = qobject_cast<TfrmAttachments*>(modal)) {
            for (int i = 0; i < attachments->ListView1->topLevelItemCount(); ++i)
                m_attachmentsShown << attachments->ListView1->topLevelItem(i)->text(0);
            press(Qt::Key_Escape);
        } else if (auto* report = qobject_cast<TfrmReport*>(modal)) {
            press(Qt::Key_Return);
            QTest::qWaitFor([this] { return QFile::exists(m_data + "/report1.txt"); }, 20000);
            activate(report); // as the window manager does once the busy window goes
            m_reportFocusAfterCreate = QApplication::focusWidget() == report->cboRepFormat;
            press(Qt::Key_Escape);
        } else if (qobject_cast<QInputDialog*>(modal)) {
            type("Brandt");
            press(Qt::Key_Return);
        } else if (qobject_cast<TfrmSettings*>(modal)) {
            press(Qt::Key_Return);
        } else {
            m_seen << "unexpected: " + QString(modal->metaObject()->className());
            modal->close();
        }
    }

    void watchForModalWindows() {
        connect(&m_user, &QTimer::timeout, this, [this] {
            m_answering.removeIf(
                [](const QPointer<QWidget>& window) { return !window || !window->isVisible(); });
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || m_answering.contains(modal))
                return;
            m_answering.append(modal);
            answer(modal);
        });
        m_user.start(50);
    }

    // Moves the focus with Tab to `list` and its current row with the arrow keys to `row`.
    bool goToRow(TfrmMainForm& form, QTreeView* list, int row) {
        for (int step = 0; step < 20 && QApplication::focusWidget() != list; ++step)
            press(Qt::Key_Tab);
        if (QApplication::focusWidget() != list)
            return false;
        // End first: Home on the row that is already current would keep the whole selection.
        press(Qt::Key_End);
        press(Qt::Key_Home);
        for (int step = 0; step < form.localList().count() && list->currentIndex().row() < row;
             ++step)
            press(Qt::Key_Down);
        return list->currentIndex().row() == row;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(m_display.start(error), qPrintable(error));

        QVERIFY2(test::startDemoServiceForClient(m_demo, m_work.path(), DemoPassword, error),
                 qPrintable(error));
        m_data = m_work.filePath("data");
        m_serverRoot = m_work.filePath("ftp-root");

        m_record = m_work.filePath("player.txt");
        const QString player = m_work.filePath("player");
        QFile script(player);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_record.toLocal8Bit() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(IniFile(QDir(m_data).filePath("ftpb.ini"))
                    .writeString("Startup", "VoicePlayer", player));
        watchForModalWindows();
    }

    void cleanupTestCase() {
        m_user.stop();
        m_demo.terminate();
        m_demo.waitForFinished(10000);
    }

    void aWorkingDayByKeys() {
        test::DesktopLauncherStandIn viewer;
        QVERIFY(viewer.isReady());
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        form.resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(activate(&form));
        form.serverView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form.serverView());

        // Connection > Connect to FTP, the login typed into its dialog.
        menu(Qt::Key_C, Qt::Key_F);
        QCOMPARE(m_loginUserShown, DemoUser);
        QVERIFY2(form.serverList().count() > 0, qPrintable(m_seen.join('\n')));
        PANELS_SHOW(form, "User 00451 validated, permissions set");

        backTo(form);
        // File Transfer > Download All New Dictations.
        m_seen.clear();
        menu(Qt::Key_R, Qt::Key_D);
        JobList& local = form.localList();
        const int brandt = rowStartingWith(local, "D", ColLastName, "Brandt");
        QVERIFY2(brandt >= 0, qPrintable(m_seen.join('\n')));
        const QString job = local.caption(brandt);
        const QString type = local.text(brandt, ColType);
        const QString serverFolder = m_serverRoot + "/" + type;
        QVERIFY2(filesIn(serverFolder).contains(job), qPrintable(filesIn(serverFolder).join(' ')));
        QVERIFY(QFile::exists(m_data + "/Type" + QString::number(type.mid(4).toInt()) + "/" + job));
        QCOMPARE(m_seen, QStringList{"Do you wish to download all new jobs?"});
        PANELS_SHOW(form, "Rename Complete: " + type + "/" + job);
        QVERIFY2(panels(form).contains(QString("%1 job(s) selected (%1 Total)").arg(local.count())),
                 qPrintable(panels(form).join(" | ")));

        // Transcribe with Enter on the job, the new-document dialog accepted with Enter.
        m_seen.clear();
        backTo(form);
        QVERIFY(goToRow(form, form.localView(), brandt));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(
            read(m_record), QDir(m_data).filePath("Voice/" + job).toLocal8Bit() + "\n", 10000);
        QCOMPARE(m_accountShown, HeaderAccount);
        const QString stem = job.mid(2, 14) + "00451" + job.mid(21, job.lastIndexOf('.') - 21);
        const QString document = "U " + stem + " Brandt, Ivo.docx";
        QVERIFY2(QFile::exists(m_data + "/Documents/" + document), qPrintable(document));
        const QStringList headers =
            QDir(m_data + "/Headers").entryList({"_?" + job.mid(2, 14) + "*.hdr"});
        QCOMPARE(headers.size(), 1);
        QVERIFY(
            read(m_data + "/Headers/" + headers[0]).contains("\"" + HeaderAccount.toUtf8() + "\""));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_data + "/Documents/.~lock." + document + "#"),
                                 120000);
        const QString attached = "A" + job.mid(1);
        QCOMPARE(local.caption(brandt), attached);
        QVERIFY(filesIn(serverFolder).contains(attached));
        PANELS_SHOW(form, "Rename Complete: " + type + "/" + attached);
        PANELS_SHOW(form, QString("1 job(s) selected (%1 Total)").arg(local.count()));

        // The word processor closes the document: the window is back, restored and active.
        QTRY_VERIFY_WITH_TIMEOUT(form.isMinimized(), 10000);
        test::WordProcessorDisplay::endWordProcessor(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!form.isMinimized(), 60000);

        backTo(form);
        // Ctrl+D shows the job's documents; Esc closes the window.
        m_seen.clear();
        form.localView()->setFocus();
        press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY2(m_attachmentsShown.join('\n').contains(stem),
                 qPrintable(m_attachmentsShown.join('\n')));
        QVERIFY(!form.findChild<TfrmAttachments*>() ||
                !form.findChild<TfrmAttachments*>()->isVisible());

        backTo(form);
        // File Transfer > Upload All New Attachments.
        m_seen.clear();
        menu(Qt::Key_R, Qt::Key_U);
        const QString uploaded = "U" + job.mid(1);
        QVERIFY2(filesIn(serverFolder).contains(uploaded),
                 qPrintable(filesIn(serverFolder).join('\n')));
        QVERIFY2(filesIn(serverFolder).filter(stem).size() >= 2,
                 qPrintable(filesIn(serverFolder).join('\n')));
        QCOMPARE(local.caption(brandt), uploaded);
        QCOMPARE(m_seen, QStringList{"Do you wish to upload all new attachments?"});
        PANELS_SHOW(form, "Upload finished:  1 job and 1 document uploaded");

        backTo(form);
        // Completed (Ctrl+M) on the uploaded job.
        m_seen.clear();
        QVERIFY(goToRow(form, form.localView(), brandt));
        press(Qt::Key_M, Qt::ControlModifier);
        const QString completed = "C" + job.mid(1);
        QCOMPARE(local.caption(brandt), completed);
        QVERIFY2(filesIn(serverFolder).contains(completed),
                 qPrintable(filesIn(serverFolder).join('\n')));
        QCOMPARE(m_seen,
                 QStringList{"Do you wish to change the status for the file(s) to Completed?"});
        PANELS_SHOW(form, "Rename Complete: " + type + "/" + completed);

        backTo(form);
        // File > Quick Report.
        viewer.clear();
        menu(Qt::Key_F, Qt::Key_Q);
        QTRY_COMPARE(viewer.urls(), QList<QUrl>{QUrl::fromLocalFile(m_data + "/summary.txt")});
        const QByteArray quick = read(m_data + "/summary.txt");
        QVERIFY2(quick.contains(completed.left(25).toLatin1()) && quick.contains("Total Jobs:  1"),
                 quick);

        backTo(form);
        // The custom report (Ctrl+C): Create with Enter, then Esc.
        viewer.clear();
        press(Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(viewer.urls(), QList<QUrl>{QUrl::fromLocalFile(m_data + "/report1.txt")});
        QVERIFY(read(m_data + "/report1.txt").contains("Brandt"));
        QVERIFY2(m_reportFocusAfterCreate, "Create left the focus nowhere");

        backTo(form);
        // Find (Ctrl+F) and Find Next (F3).
        m_seen.clear();
        press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(m_seen, QStringList{"Item \"Brandt\" found in record \"" + completed +
                                     "\".  Do you wish to continue search?"});
        QCOMPARE(local.selectedRows(), std::vector<int>{brandt});
        m_seen.clear();
        backTo(form);
        press(Qt::Key_F3);
        QCOMPARE(m_seen, QStringList{"1 records found."});
        QCOMPARE(local.selectedRows(), std::vector<int>{brandt});

        backTo(form);
        // Connection > Disconnect at the end of the day.
        backTo(form);
        menu(Qt::Key_C, Qt::Key_F);
        PANELS_SHOW(form, "Disconnected");

        // Tools > Settings, OK with Enter: nothing changes.
        backTo(form);
        const Settings before = form.settings();
        m_seen.clear();
        menu(Qt::Key_T, Qt::Key_S);
        QCOMPARE(m_seen, QStringList());
        QCOMPARE(form.settings().Host, before.Host);
        QCOMPARE(form.settings().FTPPort, before.FTPPort);
        QCOMPARE(form.settings().WinInet, before.WinInet);
        QCOMPARE(form.settings().WebUser, DemoUser);
    }
};

QTEST_MAIN(TestKeyboardDay)
#include "test_keyboard_day.moc"
