// The attachments window on the offscreen platform: its shortcuts, menus and keys reach their
// commands, files dropped on it are imported with the pause window up, and every way of closing
// runs the closing rule.
#include "attachment_fixture.h"
#include "core/documents/attachment_commands.h"
#include "gui/companions/pause_window.h"
#include "gui/documents/attachments_form.h"
#include "support/gui/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace pv;
using namespace pv::test;

class TestAttachmentsForm : public QObject {
    Q_OBJECT

private slots:
    // Test mode points the standard locations at test folders, so settings the window writes stay
    // out of the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();
    void layout();
    void commandsByKey_data();
    void commandsByKey();
    void menusReachTheCommands();
    void statusLineFollowsTheSelection();
    void editRestoresTheHintWhenTheDocumentOpens();
    void droppedFilesImportWithThePauseWindow();
    void closeBoxRunsTheClosingRule();
    void deletingAVanishedDocumentClosesTheWindow();
    void screenshot();

private:
    void selectRow(int row);

    // Made afresh for each test in init and destroyed in cleanup; the window's services and the
    // checks after each action both read it.
    std::unique_ptr<AttachmentFixture> m_f;
    std::unique_ptr<TfrmAttachments> m_window;
    // The new, properties and play callbacks each append their own word here, so a test can tell
    // which of them ran; init clears it before each test.
    QStringList m_hooks;
};

namespace {
// The leading letter of each name marks the document's state: the status-line test shows a P name
// as a pending upload, an S name as a signed document, and a U name with neither label.
const QString Reviewed = QStringLiteral("U 07240015_100210045107 Report.docx");
const QString Pending = QStringLiteral("P 07240015_100210045107 Scan.pdf");
const QString Signed = QStringLiteral("S 07240015_100210045107 Signed.docx");
const QString Notes = QStringLiteral("U 07240015_100210045107 notes.txt");
} // namespace

void TestAttachmentsForm::init() {
    m_f = std::make_unique<AttachmentFixture>();
    m_hooks.clear();
    // Each file gets 4096 bytes, which the status line reports as "Size: 4KB".
    for (const QString& name : {Reviewed, Pending, Signed, Notes})
        m_f->write("Documents/" + name, 4096);
    // The window asks for the word processor through the getter when it needs it; the three
    // trailing callbacks only record their word in m_hooks.
    AttachmentsServices services{*m_f->store,
                                 m_f->settings,
                                 m_f->job->textEditorIni,
                                 [this]() -> WordProcessor& { return m_f->wordProcessor; },
                                 nullptr,
                                 [this] { m_hooks << "new"; },
                                 [this] { m_hooks << "properties"; },
                                 [this] { m_hooks << "play"; }};
    m_window = std::make_unique<TfrmAttachments>(std::move(services));
    // The window loads the attachments of the job at index 0 before it is shown, so the list is
    // filled when the tests start.
    m_window->openForJob(0);
    m_window->show();
    // Key and mouse events from QTest need a mapped window; a failed wait fails the test from
    // init.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // Starting with the list focused lets the keys and shortcuts of each test act on the selected
    // row.
    m_window->ListView1->setFocus();
}

void TestAttachmentsForm::cleanup() {
    // The window goes first: its callbacks reach m_f through this, so the fixture must outlive it.
    m_window.reset();
    m_f.reset();
}

void TestAttachmentsForm::selectRow(int row) {
    // Setting the current item also selects it, and the status-line and command tests depend on
    // that change.
    m_window->ListView1->setCurrentItem(m_window->ListView1->topLevelItem(row));
}

void TestAttachmentsForm::layout() {
    QCOMPARE(m_window->windowTitle(), "Attachments for " + m_f->jobName());
    QCOMPARE(m_window->statusText(), dragAndDropHint());
    QCOMPARE(m_window->ListView1->headerItem()->text(0), "File Name");
    QStringList captions;
    for (int i = 0; i < m_window->ListView1->topLevelItemCount(); ++i)
        captions << m_window->ListView1->topLevelItem(i)->text(0);
    // The rows come in case-insensitive name order: P before S before U, and within U "notes.txt"
    // before "Report.docx".
    QCOMPARE(captions, (QStringList{Pending, Signed, Notes, Reviewed}));
    QStringList hints;
    for (QAction* action : m_window->ToolBar1->actions())
        if (!action->isSeparator()) {
            // Separators are skipped, so the list holds one tooltip per button, in toolbar order.
            hints << action->toolTip();
            // The desktop theme's icon, else the program's own drawing of it.
            QVERIFY2(!action->icon().pixmap(m_window->ToolBar1->iconSize()).isNull(),
                     qPrintable(action->toolTip()));
        }
    QCOMPARE(hints, (QStringList{"Add External Document", "Create New Document", "Edit Document",
                                 "Delete Document", "Print Document", "File Properties",
                                 "Play Sound File", "Settings", "Close Window"}));
}

void TestAttachmentsForm::commandsByKey_data() {
    QTest::addColumn<QKeySequence>("keys");
    // The expected column holds a single word, so each key must leave exactly one trace.
    QTest::addColumn<QString>("reached"); // what the command left behind
    QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A) << "open dialog";
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "new";
    QTest::newRow("Ctrl+E") << QKeySequence(Qt::CTRL | Qt::Key_E) << "edit";
    // Return reaches the same edit command as Ctrl+E.
    QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << "edit";
    QTest::newRow("Del") << QKeySequence(Qt::Key_Delete) << "delete question";
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << "print";
    QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R) << "properties";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "play";
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << "closed";
}

void TestAttachmentsForm::commandsByKey() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, reached);
    // Row 3 is the reviewed .docx because of the sort order checked in layout.
    selectRow(3); // the reviewed .docx
    // Gives the print command a job id to report when Ctrl+P reaches it.
    m_f->wordProcessor.printOutcome.jobId = "Office-3";
    QTest::keySequence(m_window->ListView1, keys);

    // Every trace the window can leave is collected into one list, so a key that reaches two
    // commands, or none, fails the comparison.
    QStringList seen = m_hooks;
    if (!m_f->ui.fileDialogFolders.isEmpty())
        seen << "open dialog";
    if (!m_f->wordProcessor.opened.isEmpty())
        seen << "edit";
    if (!m_f->wordProcessor.printed.isEmpty())
        seen << "print";
    // The delete command only asks first; with no answer queued nothing is removed, and the
    // question carries the document's full path.
    if (m_f->ui.hasMessage("Do you wish to delete the selected file \"" + m_f->documents(Reviewed) +
                           "\"?"))
        seen << "delete question";
    // Escape shows up only as the window no longer being visible.
    if (!m_window->isVisible())
        seen << "closed";
    QCOMPARE(seen, QStringList{reached});
}

void TestAttachmentsForm::menusReachTheCommands() {
    // QVERIFY stops the test here rather than letting the loop below use a null bar.
    QMenuBar* bar = m_window->findChild<QMenuBar*>();
    QVERIFY(bar);
    QStringList captions;
    for (QAction* menu : bar->actions()) {
        captions << menu->text();
        // Each item is listed with its shortcut text; Exit and Settings have none, which leaves a
        // trailing space in their entries.
        for (QAction* item : menu->menu()->actions())
            if (!item->isSeparator())
                captions << "  " + item->text() + " " + item->shortcut().toString();
    }
    QCOMPARE(captions,
             (QStringList{"&File", "  &Add External Document Ctrl+A",
                          "  Create &New Document Ctrl+N", "  &Edit Document Ctrl+E",
                          "  &Delete Document Del", "  &Print Ctrl+P", "  P&roperties Ctrl+R",
                          "  E&xit ", "&Tools", "  Play &Sound File Ctrl+S", "  &Settings "}));

    // Settings asks for the editor; the others are reached as by their keys above.
    m_f->ui.textAnswers = {QString("/usr/bin/gedit")};
    // The editor path is queued as the answer to the text prompt that Settings opens; the prompt's
    // title shows that Settings reached it.
    m_window->mnuSettings->trigger();
    QCOMPARE(m_f->ui.messages.last().title, "Select text editor");
    // Double-click edits.
    selectRow(2);
    const QRect notes = m_window->ListView1->visualItemRect(m_window->ListView1->topLevelItem(2));
    // A double click is a click and then a second press.
    QTest::mouseClick(m_window->ListView1->viewport(), Qt::LeftButton, {}, notes.center());
    // The notes row is a .txt file, so the double click starts a launch with its full path as the
    // only argument instead of opening the word processor.
    QTest::mouseDClick(m_window->ListView1->viewport(), Qt::LeftButton, {}, notes.center());
    QCOMPARE(m_f->ui.launches.size(), 1);
    QCOMPARE(m_f->ui.launches[0].arguments, QStringList{m_f->documents(Notes)});
    // The context menu carries the document commands.
    QCOMPARE(m_window->PopupMenu1->actions().value(0), m_window->mnuAdd);
    m_window->mnuExit->trigger();
    // Exit hides the window, the same outcome as Escape above.
    QVERIFY(!m_window->isVisible());
}

void TestAttachmentsForm::statusLineFollowsTheSelection() {
    // Only the start of the text is checked because the date part depends on when the fixture
    // wrote the files.
    selectRow(0);
    QVERIFY2(m_window->statusText().startsWith("Pending upload  Size: 4KB  Date: "),
             qPrintable(m_window->statusText()));
    // Moving with the keyboard changes the current item, and the status line follows it just as it
    // follows setCurrentItem.
    QTest::keyClick(m_window->ListView1, Qt::Key_Down);
    QVERIFY2(m_window->statusText().startsWith("Signed document  Size: 4KB  Date: "),
             qPrintable(m_window->statusText()));
    QTest::keyClick(m_window->ListView1, Qt::Key_Down);
    // A U document gets no state label, so its line starts straight with the size.
    QVERIFY(m_window->statusText().startsWith("Size: 4KB  Date: "));
}

void TestAttachmentsForm::editRestoresTheHintWhenTheDocumentOpens() {
    selectRow(3);
    // The opening text stays until the word processor reports this very document as opened.
    m_window->mnuEdit->trigger();
    QCOMPARE(m_window->statusText(), openingWordProcessorText());
    // A report for a different path must leave the opening text in place.
    emit m_f->wordProcessor.documentOpened(m_f->documents("elsewhere.docx"));
    QCOMPARE(m_window->statusText(), openingWordProcessorText());
    emit m_f->wordProcessor.documentOpened(m_f->documents(Reviewed));
    QCOMPARE(m_window->statusText(), dragAndDropHint());
}

void TestAttachmentsForm::droppedFilesImportWithThePauseWindow() {
    // Both files lie outside the documents folder, and the second has a space in its name.
    const QString first = m_f->write(m_f->outside.filePath("first.pdf"));
    const QString second = m_f->write(m_f->outside.filePath("second letter.odt"));
    QStringList pauseTexts;
    // The hook records, at each call, the pause window's file label or "no pause"; the two entries
    // expected below show it runs once per imported file.
    m_f->ui.onProcessEvents = [&] {
        TfrmPause* pause = m_window->pauseWindow();
        pauseTexts << (pause && pause->isVisible() ? pause->lblCurFile->text() : "no pause");
    };
    // A single Yes answers the import question checked below.
    m_f->ui.answers = {Yes};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    QDragEnterEvent enter(QPoint(50, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event straight to the window's handlers; the enter event must be
    // accepted or the drop that follows would be refused.
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 80), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QVERIFY(drop.isAccepted());
    // The import may finish only after the event loop runs, hence QTRY; message 0 is the question
    // and message 1 the count.
    QTRY_COMPARE(m_f->ui.messageTexts().value(1), QString("2 files imported."));
    QCOMPARE(m_f->ui.messages.first().text, "Do you wish to import attachments?");
    // Before each file the window shows the file before it (the first shows none yet).
    QCOMPARE(pauseTexts, (QStringList{"File:", "File:  first.pdf"}));
    // Once the import is done the pause window is gone and the getter returns null.
    QTRY_VERIFY(!m_window->pauseWindow());
    // The four documents from init plus the two dropped files make 6 rows.
    QCOMPARE(m_window->ListView1->topLevelItemCount(), 6);
    // Each imported file gets a new U-prefixed name that keeps its original file name at the end.
    QVERIFY(QFileInfo::exists(m_f->documents("U 07240015_100217777707 first.pdf")));
    QVERIFY(QFileInfo::exists(m_f->documents("U 07240015_100217777707 second letter.odt")));
}

void TestAttachmentsForm::closeBoxRunsTheClosingRule() {
    // Pending and signed documents are not reviewed: the window warns.
    m_window->close();
    QVERIFY(m_f->ui.hasMessage("Not all attached documents have been reviewed or edited.  This "
                               "file will not be marked for upload until all attachments have "
                               "been reviewed."));
    // After the warning the job row keeps its caption, so the job was not advanced.
    QCOMPARE(m_f->list.caption(0), m_f->job->jobName);
    // With only reviewed documents left, closing advances the downloaded job.
    QFile::remove(m_f->documents(Pending));
    QFile::remove(m_f->documents(Signed));
    // Opening the job again reads the list afresh without the two removed files, so this close
    // finds only reviewed documents and renames the job row to the A~ caption.
    m_window->openForJob(0);
    m_window->show();
    m_window->close();
    QCOMPARE(m_f->list.caption(0), "A~07240015_100217777707.wav");
}

void TestAttachmentsForm::deletingAVanishedDocumentClosesTheWindow() {
    selectRow(2);
    // The file vanishes after the row was listed, so the delete command finds it missing, reports
    // that, and closes the window.
    QFile::remove(m_f->documents(Notes));
    m_window->mnuDelete->trigger();
    QVERIFY(m_f->ui.hasMessage("Word document not found."));
    QVERIFY(!m_window->isVisible());
}

void TestAttachmentsForm::screenshot() {
    selectRow(1);
    // The short wait lets the selection be painted before the window is captured.
    QTest::qWait(100);
    QVERIFY(test::saveScreenshot(*m_window, "attachments_window.png"));
}

QTEST_MAIN(TestAttachmentsForm)
#include "test_attachments_form.moc"
