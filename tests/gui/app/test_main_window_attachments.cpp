// Where the attachment commands sit in the main window (File menu, tool bar, local pop-up,
// Ctrl+D), and that View Attached Documents and Transcribe open the attachments window for the
// selected job, whose closing rule then advances it.

#include "gui/app/data_folder_start.h"
#include "gui/app/main_form.h"
#include "gui/documents/attachments_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace pv;

namespace {

// Separators become "|", so a caption's neighbours can be compared by index exactly as they
// appear.
QStringList captions(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Only the form's direct QMenu children are searched. A pop-up is recognised by one caption it
// holds, and the result is nullptr when none matches.
QMenu* popupWith(TfrmMainForm& form, const QString& caption) {
    for (QMenu* menu : form.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (captions(menu->actions()).contains(caption))
            return menu;
    return nullptr;
}

void touch(const QString& path) {
    // Parent folders are created first, so jobs and documents exist before the form reads them.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content");
}

} // namespace

class TestMainWindowAttachments : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    // Every test here shares m_data as the stored data folder. It lives as long as the test
    // object.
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
        // The first menu-bar entry is taken to be the File menu.
        QMenu* file = form.menuBar()->actions().first()->menu();
        const QStringList fileItems = captions(file->actions());
        const auto created = fileItems.indexOf("Create &New Document");
        QCOMPARE(fileItems.value(created + 1), "View Attached &Documents");
        QCOMPARE(file->actions().at(created + 1)->shortcut(), QKeySequence("Ctrl+D"));
        // Tool bar captions carry no & mnemonics, unlike the menu items.
        const QStringList tools = captions(form.findChild<QToolBar*>("ToolBar1")->actions());
        QCOMPARE(tools.value(tools.indexOf("Create New Document") + 1), "View Attached Documents");
        QMenu* local = popupWith(form, "Delete Selected Files");
        QVERIFY(local);
        const QStringList localItems = captions(local->actions());
        QCOMPARE(localItems.first(), "Attach External Document");
        QCOMPARE(localItems.value(localItems.indexOf("P&roperties") - 1),
                 "View Attached &Documents");
    }

    // Ctrl+D without a job says so; with one it shows the window, and closing it marks a
    // downloaded job whose documents are all reviewed. Transcribe of a job that already has its
    // attachments opens the window too.
    void viewAttachedDocuments() {
        const QString data = enterDataFolder().path;
        // The "D~" job in Type1 and the "A~" job in Type2 each share a number, such as
        // 07240015_100210045107, with one file in Documents. That number is how each job finds its
        // attachment.
        touch(data + "/Type1/D~07240015_100210045107.wav");
        touch(data + "/Type2/A~07240016_100210045107.wav");
        touch(data + "/Documents/U 07240015_100210045107 Report.docx");
        touch(data + "/Documents/U 07240016_100210045107 Letter.docx");
        TfrmMainForm form(data);
        form.show();
        QCOMPARE(form.localList().count(), 2);

        QStringList shown;
        // Message boxes and the attachments window run their own modal loops, which block keyClick
        // and trigger. This 20 ms timer fires inside those loops, records what was shown and
        // dismisses it.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* window = qobject_cast<TfrmAttachments*>(modal)) {
                shown << window->windowTitle() + ": " + window->ListView1->topLevelItem(0)->text(0);
                window->close();
            }
        });
        poll.start(20);
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(shown, QStringList{"No jobs have been selected."});

        // The list order is not assumed, so the downloaded row is found by its "D" prefix.
        const int downloaded = form.localList().caption(0).startsWith('D') ? 0 : 1;
        form.localList().setSelected(downloaded, true);
        QApplication::setActiveWindow(&form); // the message box had it
        QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(shown.last(), "Attachments for D~07240015_100210045107.wav: U 07240015_"
                               "100210045107 Report.docx");
        // Closing the window is expected to turn the job's "D~" caption into "A~" and rename its
        // file in Type1. Only the start of the new name is checked.
        QVERIFY2(form.localList().caption(downloaded).startsWith("A~07240015_10021"),
                 qPrintable(form.localList().caption(downloaded)));
        QVERIFY(QFile::exists(data + "/Type1/" + form.localList().caption(downloaded)));

        form.localList().setAllSelected(false);
        // Clearing the selection first leaves only the "A~07240016" job selected for Transcribe.
        form.localList().setSelected(1 - downloaded, true);
        // Because this job already has a document in Documents, Transcribe is expected to open the
        // attachments window.
        form.findChild<QAction*>("mnuTranscribe")->trigger();
        QCOMPARE(shown.last(), "Attachments for A~07240016_100210045107.wav: U 07240016_"
                               "100210045107 Letter.docx");
    }
};

QTEST_MAIN(TestMainWindowAttachments)
#include "test_main_window_attachments.moc"
