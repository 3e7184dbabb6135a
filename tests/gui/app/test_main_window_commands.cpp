// Where the upload and status commands sit in the main window: the File Transfer menu, the tool
// bar, the two lists' pop-up menus and the Completed shortcut; and that a command needing a
// connection says so when there is none.

#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace pv;

namespace {

// Turns actions into their captions in order, with each separator written as "|" so a comparison
// also checks where the separators sit. For example, Upload, a separator and Refresh give
// {"Upload", "|", "Refresh"}. Captions keep their "&" mnemonic markers, which is why the expected
// lists below contain them.
QStringList captions(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// The pop-up menu that holds an item with this caption.
QMenu* popupWith(TfrmMainForm& form, const QString& caption) {
    // Searches only the form's direct child menus and returns the first one whose items include
    // the caption. It returns nullptr when none does, so each caller checks the result with
    // QVERIFY before using it.
    for (QMenu* menu : form.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (captions(menu->actions()).contains(caption))
            return menu;
    return nullptr;
}

} // namespace

class TestMainWindowCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    // Runs once before any test builds a form. The registry values point the data folder at the
    // temporary directory, so no form touches a real user's data.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, "Corvantek",
                           "Parlevox Transcriptionist");
        registry.setValue("Settings/AppDataDir", m_data.path());
        registry.setValue("Settings/UseInstallDir", "0");
    }

    void commandPlaces() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();

        // Finds the menu bar entry by its exact caption, "&" included. The pointer stays null if
        // no entry matches, and the QVERIFY below then stops the test.
        QMenu* transfer = nullptr;
        for (QAction* item : form.menuBar()->actions())
            if (item->text() == QStringLiteral("File T&ransfer"))
                transfer = item->menu();
        QVERIFY(transfer);
        QCOMPARE(captions(transfer->actions()),
                 (QStringList{"&Download All New Dictations", "Download &Selected Dictations",
                              "&Upload All New Attachments", "Upload Selected &Attachments"}));

        const QStringList tools = captions(form.findChild<QToolBar*>("ToolBar1")->actions());
        // The four tool bar entries right after the download button must be a separator, the two
        // upload commands and another separator, in that order.
        const auto downloads = tools.indexOf("Download Selected Files");
        QCOMPARE(tools.mid(downloads + 1, 4), (QStringList{"|", "Upload All New Attachments",
                                                           "Upload Selected Attachments", "|"}));

        QMenu* local = popupWith(form, "Delete Selected Files");
        QVERIFY(local);
        const QStringList localItems = captions(local->actions());
        // The five items from the QA mark onward are compared in a fixed order, so moving or
        // inserting an item among them fails the test.
        const auto marked = localItems.indexOf("Mark Attachment for QA");
        QCOMPARE(localItems.mid(marked, 5),
                 (QStringList{"Mark Attachment for QA", "Upload All New Attachments",
                              "Upload Selected Attachments", "Change Status To",
                              "Delete Selected Files"}));
        // Three places after the QA mark is "Change Status To", whose action carries the submenu
        // checked here.
        QMenu* changeStatus = local->actions().at(marked + 3)->menu();
        QVERIFY(changeStatus);
        QCOMPARE(captions(changeStatus->actions()), (QStringList{"Co&mpleted", "Downloade&d"}));
        // Ctrl+M belongs to Completed, the first submenu item; the next test presses it with
        // nothing selected.
        QCOMPARE(changeStatus->actions().first()->shortcut(), QKeySequence("Ctrl+M"));

        QMenu* server = popupWith(form, "Download New Files");
        QVERIFY(server);
        const QStringList serverItems = captions(server->actions());
        QCOMPARE(serverItems.mid(serverItems.size() - 2),
                 (QStringList{"Change Status to New", "Refresh"}));
    }

    // Not connected: the upload says so, and a status command with nothing selected says that.
    void commandsCheckTheirPreconditions() {
        TfrmMainForm form(enterDataFolder().path);
        form.show();
        QStringList shown;
        // The message boxes are modal, so the calls that show them do not return until a box
        // closes. The timer still fires inside the box's own event loop: it records the text and
        // clicks OK, and the test can go on.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start(20);
        QApplication::setActiveWindow(&form); // the busy window of the start-up took it
        // Ctrl+M runs Completed with no job selected, so "No jobs have been selected." comes first
        // in the recorded list; the upload's message comes second.
        QTest::keyClick(&form, Qt::Key_M, Qt::ControlModifier);
        // The upload runs with no connection made, which gives the connection message.
        form.findChild<QAction*>("mnuUploadSel")->trigger();
        QCOMPARE(shown, (QStringList{"No jobs have been selected.",
                                     "You must be connected to the FTP site to perform this "
                                     "function."}));
    }
};

QTEST_MAIN(TestMainWindowCommands)
#include "test_main_window_commands.moc"
