// The custom report dialog in the real main window on the offscreen platform: Ctrl+C opens it
// while the local list has the focus; its lists, defaults, Clear Form, Hints and options; Create
// writes report1.txt and asks the desktop to open it, and the dialog stays open.

#include "core/settings/ini_file.h"
#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/reports/checked_date_picker.h"
#include "gui/reports/report_form.h"
#include "support/desktop_launcher_stand_in.h"
#include "support/file_bytes.h"
#include "support/gui/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <functional>

using namespace pv;

namespace {

// Every item text in order, including the blank first item the dialog's lists start with.
QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Runs `check` on the dialog once it is open and closes it afterwards, whatever the check did.
void whenDialogOpens(const std::function<void(TfrmReport&)>& check) {
    // keyClick blocks inside the dialog's own event loop, so the check runs from a zero-delay
    // timer inside that loop. A failing QCOMPARE returns only from check, so Cancel is still
    // clicked and the key press can return; QFAIL here ends just this lambda, and the test's later
    // QVERIFY(opened) reports it.
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<TfrmReport*>(QApplication::activeModalWidget());
        if (!dialog) {
            QFAIL("the custom report dialog did not open");
            return;
        }
        check(*dialog);
        if (dialog->isVisible())
            dialog->btnCancel->click();
    });
}

// Presses OK in the next message box and keeps its title and text.
QString answerNextMessage() {
    // Called from a timer inside the box's own loop; with no modal box it returns an empty string,
    // and clicking OK ends the box's loop.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return QString();
    const QString seen = box->windowTitle() + ": " + box->text();
    box->button(QMessageBox::Ok)->click();
    return seen;
}

// Texts are compared exactly, mnemonic ampersands included, e.g. "&File" and "&Custom Report".
QAction* menuAction(QMenuBar* bar, const QString& menu, const QString& item) {
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

} // namespace

class TestCustomReportDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Records the URLs the program asks the desktop to open; each Create is checked against urls()
    // after clear().
    test::DesktopLauncherStandIn m_opened;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_opened.isReady());
        // The program takes its data folder from these settings, so the main form later writes
        // report1.txt into m_data, the same folder as form.dataFolder().
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data.path());
        registry.setValue("Settings/UseInstallDir", "0");
        QVERIFY(QDir(m_data.path()).mkpath("Type1"));
        QVERIFY(QDir(m_data.path()).mkpath("Templates"));
        // The single local job that the Create step reports; its name is what the "0045101"
        // file-name criterion matches.
        QVERIFY(test::writeBytes(m_data.filePath("Type1/D_07240001_100210045101.wav"),
                                 QByteArray(61440, 'v')));
        // CRLF lines; the dialog sorts them without regard to case, so "harbor Hospital" lists
        // before "Northside Clinic", and a blank entry comes first.
        QVERIFY(test::writeBytes(m_data.filePath("AcctList.txt"),
                                 "Northside Clinic\r\nharbor Hospital\r\n"));
        QVERIFY(test::writeBytes(m_data.filePath("DocList.txt"), "Dr. Tomas Quill\r\n"));
        // The dot-file never appears in the report type list; the other two appear sorted.
        for (const char* name : {"Discharge Summary.docx", "Consult.docx", ".hidden.docx"})
            QVERIFY(test::writeBytes(m_data.filePath(QStringLiteral("Templates/") + name), "x"));
        // The saved options the dialog opens with: statistics on, spaces off.
        QVERIFY(IniFile(m_data.filePath("ftp.ini"))
                    .writeStrings("Startup", {{"WordStats", "1"}, {"IncSpaces", "0"}}));
    }

    void commandPlaces() {
        TfrmMainForm form(enterDataFolder().path);
        QAction* command = menuAction(form.menuBar(), "&File", "&Custom Report");
        QVERIFY(command);
        QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        const QList<QAction*> tools = form.findChild<QToolBar*>("ToolBar1")->actions();
        const auto button = std::find_if(tools.begin(), tools.end(), [](QAction* action) {
            return action->text() == "Custom Report";
        });
        QVERIFY(button != tools.end());
        // The Custom Report button sits directly after Quick Report on the toolbar.
        QCOMPARE(tools.indexOf(*button) - 1,
                 tools.indexOf(*std::find_if(tools.begin(), tools.end(), [](QAction* action) {
                     return action->text() == "Quick Report";
                 })));
    }

    void dialogFromCtrlCInTheLocalList() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        // Start-up shows and hides the busy window, which takes the activation with it.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Ctrl+C opens the dialog only while the local list has the focus, so the window must be
        // active first.
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        form.localView()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form.localView());
        bool opened = false;
        QString hints;
        whenDialogOpens([&](TfrmReport& dialog) {
            opened = true;
            QCOMPARE(dialog.windowTitle(), QString("Custom Report"));
            QCOMPARE(dialog.cboRepFormat->count(), 7);
            QCOMPARE(dialog.cboRepFormat->currentText(), QString("Standard"));
            QCOMPARE(items(dialog.cboAccount),
                     (QStringList{" ", "harbor Hospital", "Northside Clinic"}));
            QVERIFY(dialog.cboAccount->isEditable());
            QCOMPARE(dialog.cboAccount->currentText(), QString());
            QCOMPARE(items(dialog.cboReportType),
                     (QStringList{" ", "Consult.docx", "Discharge Summary.docx"}));
            QVERIFY(!dialog.cboReportType->isEditable());
            QCOMPARE(dialog.cboReportType->currentIndex(), -1);
            QCOMPARE(items(dialog.cboDictatingPhysician), (QStringList{" ", "Dr. Tomas Quill"}));
            const QDate today = QDate::currentDate();
            // The default range runs from midnight 30 days back to 23:59:59 today, both ends
            // unchecked, so no date limits the search.
            QCOMPARE(dialog.dtPick1->dateTime(), QDateTime(today.addDays(-30), QTime(0, 0)));
            QCOMPARE(dialog.dtPick2->dateTime(), QDateTime(today, QTime(23, 59, 59)));
            QVERIFY(!dialog.dtPick1->isChecked() && !dialog.dtPick2->isChecked());
            // The options come from ftp.ini; spaces follow the statistics box.
            QVERIFY(dialog.chkWordStats->isChecked());
            QVERIFY(!dialog.chkIncSpaces->isChecked());
            QVERIFY(dialog.chkIncSpaces->isEnabled());
            // Turning statistics off disables the spaces box; the clicks end with both boxes
            // checked.
            dialog.chkWordStats->click();
            QVERIFY(!dialog.chkIncSpaces->isEnabled());
            dialog.chkWordStats->click();
            dialog.chkIncSpaces->click();
            // Only the standard report shows them.
            dialog.cboRepFormat->setCurrentIndex(3);
            QVERIFY(dialog.chkWordStats->isHidden() && dialog.chkIncSpaces->isHidden());
            dialog.cboRepFormat->setCurrentIndex(0);
            QVERIFY(!dialog.chkWordStats->isHidden() && !dialog.chkIncSpaces->isHidden());
            // Changing the day keeps the time of day.
            dialog.dtPick2->dateEdit()->setDate(today.addDays(-1));
            QCOMPARE(dialog.dtPick2->dateTime().time(), QTime(23, 59, 59));

            // Clear Form empties the criteria, not the format or the options.
            dialog.cboRepFormat->setCurrentIndex(2);
            dialog.cboAccount->setEditText("North");
            dialog.cboReportType->setCurrentIndex(1);
            dialog.txtPatientLastName->setText("Brandt");
            dialog.txtFileName->setText("0045");
            dialog.dtPick1->setChecked(true);
            dialog.btnClear->click();
            QCOMPARE(dialog.cboAccount->currentText(), QString());
            QCOMPARE(dialog.cboReportType->currentIndex(), -1);
            QVERIFY(dialog.txtPatientLastName->text().isEmpty());
            QVERIFY(dialog.txtFileName->text().isEmpty());
            QVERIFY(!dialog.dtPick1->isChecked());
            QCOMPARE(dialog.cboRepFormat->currentIndex(), 2);
            QVERIFY(dialog.chkWordStats->isChecked() && dialog.chkIncSpaces->isChecked());

            // Hints opens a modal box; the zero-delay timer answers it from inside that box's loop
            // and keeps its text for the check after the dialog closes.
            QTimer::singleShot(0, [&] { hints = answerNextMessage(); });
            dialog.bbtnHints->click();

            // Create writes the report and asks the desktop to open it; the dialog stays.
            dialog.cboRepFormat->setCurrentIndex(0);
            dialog.chkWordStats->setChecked(false);
            dialog.txtFileName->setText("0045101");
            m_opened.clear();
            // While the report runs, its busy window takes input above the modal dialog, so
            // its Cancel stays within reach.
            bool busyTakesInput = false;
            // The timer fires inside the event loop the report runs while busy, so it sees the "In
            // Progress" window at that moment.
            QTimer::singleShot(0, [&] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->windowTitle() == "In Progress" && window->isVisible())
                        busyTakesInput = window->isModal();
            });
            dialog.btnSearch->click();
            QVERIFY(busyTakesInput);
            QTRY_COMPARE(m_opened.urls(), QList<QUrl>{QUrl::fromLocalFile(
                                              QDir(form.dataFolder()).filePath("report1.txt"))});
            QVERIFY(dialog.isVisible());
            QVERIFY(dialog.isEnabled());
            QVERIFY(form.centralWidget()->isEnabled());
            // Checked again after Create, so the options saved on closing (checked at the end)
            // show their state when the dialog closed, not at Create.
            dialog.chkWordStats->setChecked(true);
            QVERIFY(test::saveScreenshot(dialog, "custom_report_dialog.png"));
        });
        // Returns only after the dialog has closed, so everything recorded inside the check is
        // ready to test here.
        QTest::keyClick(form.localView(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(opened);
        QCOMPARE(hints, QString("Parlevox: You can change the font size and paper orientation of "
                                "your report so that it will print properly.\n\nChoose the "
                                "Statistics option to include page, line and character lines "
                                "counts in your report."));
        const QByteArray report = test::readBytes(m_data.filePath("report1.txt"));
        // The job appears at the start of a CRLF line, cut to its first 20 characters and followed
        // by a space.
        QVERIFY(report.contains("\r\nD_07240001_100210045 "));
        QVERIFY(report.endsWith("Total Jobs:  1       Total Length:  1 min\r\n"));
        // The options as they were when the dialog closed.
        const IniFile ini(m_data.filePath("ftp.ini"));
        QVERIFY(ini.readBool("Startup", "WordStats", false));
        QVERIFY(ini.readBool("Startup", "IncSpaces", false));
    }
};

QTEST_MAIN(TestCustomReportDialog)
#include "test_custom_report_dialog.moc"
