// The attachments window's core: which documents it lists and how, the status line of a
// selected document, its commands, and the rule that advances a job when the window closes.
#include "attachment_fixture.h"
#include "core/documents/attachment_commands.h"
#include "core/documents/attachment_list.h"
#include "core/jobs/attachment_state.h"
#include "core/jobs/display_format.h"
#include "core/jobs/job_file_folder.h"
#include "core/jobs/job_name.h"
#include "core/jobs/office_lock.h"
#include "core/settings/text_editor_setting.h"
#include "core/ui/job_columns.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using namespace pv::test;

// Tests the attachments window's core through AttachmentFixture, which builds a data folder with a
// Documents folder and a Type1 voice folder and records messages, status texts, launches and
// word-processor calls instead of showing them. Each test builds its own fixture and writes
// documents under Documents. It looks up the listed item with itemFor, runs one command on the
// fixture's job (list, status, edit, delete, print, editor setting, show in folder or close), and
// then checks both the fixture's records and the files on disk. The metatype declaration registers
// AttachmentIcon with Qt's meta-type system.
Q_DECLARE_METATYPE(AttachmentIcon)

class TestAttachmentCommands : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test locations, so anything a command writes through
    // standard paths stays out of the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void listing();
    void doneThatIsNoFolderOfTheDataFolder();
    void statusText_data();
    void statusText();
    void closing_data();
    void closing();
    void closingWithoutTheWindowsJob();
    void editRenamesPendingThenCloseAdvances_data();
    void editRenamesPendingThenCloseAdvances();
    void editLeavesAnOpenPendingDocumentAlone();
    void editOpensByKind();
    void editWhenTheWordProcessorFails();
    void deleting();
    void deletingIntoTheArchive();
    void deletingADocumentOpenInTheEditor();
    void printing();
    void alternateEditor();
    void showInFolder();
};

namespace {
// The fixture's default job; closingWithoutTheWindowsJob expects row 0 of the fixture's list to
// carry this caption.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");
const QString Reviewed = QStringLiteral("U 07240015_100210045107 Report.docx");
// Differs from Job after the underscore, yet listing expects it to be listed, while a name that
// differs before the underscore is left out.
const QString Pending = QStringLiteral("P 07240015_100219999907 Scan.docx");
const QString Signed = QStringLiteral("S 07240015_100210045107 Signed.docx");
const QString Notes = QStringLiteral("U 07240015_100210045107 notes.txt");

// Rebuilds the whole list on every call, so the item matches the files on disk at that moment.
// Captions must match exactly, including the lower-case "done/" prefix that Done entries get. With
// no match it returns a default-constructed item.
AttachmentItem itemFor(AttachmentFixture& f, const QString& caption) {
    for (const AttachmentItem& item : RefreshAttachmentList(f.data.path(), f.settings, Job))
        if (item.caption == caption)
            return item;
    return {};
}
} // namespace

// Checks which files are listed, in what order, with which icon, and that each item points at a
// real file.
void TestAttachmentCommands::listing() {
    AttachmentFixture f;
    // The document manager makes the folder in lower case.
    f.write("Documents/done/U 07240015_100210045107 Old.docx");
    f.write("Documents/" + Reviewed);
    f.write("Documents/" + Pending);
    f.write("Documents/" + Signed);
    f.write("Documents/" + Notes);
    // These three entries, one of which starts with the job's digits, are absent from the expected
    // captions, so the listing must skip them.
    f.write("Documents/~$07240015_100210045107 Report.docx");
    f.write("Documents/.~lock." + Reviewed + "#");
    f.write("Documents/~attach-Ab12Cd");
    // Left out because the part before the underscore differs from Job's.
    f.write("Documents/U 99999999_100210045107 Other job.docx");

    // The folder is expected under the name it really has on disk.
    QCOMPARE(documentsDoneFolder(f.data.path()), f.path("Documents/done"));
    const std::vector<AttachmentItem> items = RefreshAttachmentList(f.data.path(), f.settings, Job);
    QStringList captions;
    QList<AttachmentIcon> icons;
    for (const AttachmentItem& item : items) {
        captions << item.caption;
        icons << item.icon;
        QVERIFY2(QFileInfo(item.path).isFile(), qPrintable(item.path));
    }
    // The Done entry comes first, then the rest in case-insensitive name order: "notes" sorts
    // before "Report" here, which a case-sensitive sort would reverse.
    QCOMPARE(captions, (QStringList{"done/U 07240015_100210045107 Old.docx", Pending, Signed, Notes,
                                    Reviewed}));
    // P and S documents get their own icons from the state letter; the U documents get an icon by
    // extension, WordDocument for .docx and OtherFile for .txt, whether or not they are in Done.
    QCOMPARE(icons, (QList<AttachmentIcon>{AttachmentIcon::WordDocument, AttachmentIcon::Pending,
                                           AttachmentIcon::Signed, AttachmentIcon::OtherFile,
                                           AttachmentIcon::WordDocument}));
    // The caption shows "done/", but the path keeps the folder's real case.
    QVERIFY(items.front().inDone);
    QCOMPARE(items.front().path, f.path("Documents/done/U 07240015_100210045107 Old.docx"));
}

// A Done that is a plain file, or a link to a folder outside the data folder, must add nothing; in
// the link case the outside document must stay unlisted.
void TestAttachmentCommands::doneThatIsNoFolderOfTheDataFolder() {
    for (bool link : {false, true}) {
        AttachmentFixture f;
        f.write("Documents/" + Reviewed);
        if (link) {
            f.write(f.outside.filePath("U 07240015_100210045107 Outside.docx"));
            QVERIFY(QFile::link(f.outside.path(), f.path("Documents/Done")));
        } else {
            f.write("Documents/Done");
        }
        const auto items = RefreshAttachmentList(f.data.path(), f.settings, Job);
        QCOMPARE(items.size(), size_t(1));
        QCOMPARE(items.front().caption, Reviewed);
    }
}

// Sizes are shown in whole KB, rounded down. For example, 1023 bytes gives 0KB, 2048 gives 2KB and
// 3071 gives 2KB. Pending and signed documents get a state label before the size; a reviewed one
// gets none.
void TestAttachmentCommands::statusText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("pending, just under 1 KB")
        << Pending << qint64(1023) << "Pending upload  Size: 0KB";
    QTest::newRow("signed, 2 KB") << Signed << qint64(2048) << "Signed document  Size: 2KB";
    QTest::newRow("reviewed, rounded down") << Reviewed << qint64(3071) << "Size: 2KB";
}

// The expected text is the row's prefix, two spaces, then "Date: " and the file's modification
// time as formatted by formatDateTime.
void TestAttachmentCommands::statusText() {
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, prefix);
    AttachmentFixture f;
    const QString file = f.write("Documents/" + name, size);
    const AttachmentItem item = itemFor(f, name);
    QCOMPARE(attachmentStatusText(item),
             prefix + "  Date: " + formatDateTime(QFileInfo(file).lastModified()));
    // Once the file is gone, the same item yields an empty text, so the text is read from disk on
    // each call and not kept in the item.
    QFile::remove(file);
    QCOMPARE(attachmentStatusText(item), QString());
}

// Each row gives a job name and its documents, and states what closing the window must leave
// behind. A D job whose documents all count advances to A, or to M with MarkQA. A pending document
// beside a counted one keeps the name and warns. Pending documents in Done and speech-text files
// count. When nothing counts, the job is kept without a word. A and M jobs are never advanced, and
// an E job is left untouched.
void TestAttachmentCommands::closing_data() {
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QStringList>("documents"); // relative to Documents
    QTest::addColumn<bool>("markQA");
    QTest::addColumn<QString>("afterwards"); // the job's name when the window has closed
    QTest::addColumn<bool>("warned");
    const QString a = "A~07240015_100210045107.wav";
    const QString m = "M~07240015_100210045107.wav";
    // The new name carries the user's code (77777) in place of the transcriptionist's.
    const QString advancedA = "A~07240015_100217777707.wav";
    const QString advancedM = "M~07240015_100217777707.wav";
    const QString signedJob = "E~07240015_100210045107.wav";
    QTest::newRow("all reviewed") << Job << QStringList{Reviewed} << false << advancedA << false;
    QTest::newRow("all reviewed, MarkQA")
        << Job << QStringList{Reviewed} << true << advancedM << false;
    QTest::newRow("pending and reviewed: warned, kept")
        << Job << QStringList{Reviewed, Pending} << false << Job << true;
    QTest::newRow("Done counts") << Job << QStringList{"Done/" + Pending} << false << advancedA
                                 << false;
    QTest::newRow("speech text counts")
        << Job << QStringList{"P 07240015_100210045107_wav.txt"} << false << advancedA << false;
    QTest::newRow("none counted: nothing said")
        << Job << QStringList{Pending, Signed} << false << Job << false;
    QTest::newRow("no documents") << Job << QStringList{} << false << Job << false;
    QTest::newRow("not downloaded: kept") << a << QStringList{Reviewed} << false << a << false;
    // An M job is kept but still warns, because a pending document sits beside a reviewed one.
    QTest::newRow("not downloaded, some pending: warned")
        << m << QStringList{Reviewed, Pending} << true << m << true;
    QTest::newRow("signed job: nothing")
        << signedJob << QStringList{Reviewed, Pending} << false << signedJob << false;
}

// Runs the close rule on each row, then checks the list caption, the voice file on disk, the
// warning and the row's images.
void TestAttachmentCommands::closing() {
    QFETCH(QString, jobName);
    QFETCH(QStringList, documents);
    QFETCH(bool, markQA);
    QFETCH(QString, afterwards);
    QFETCH(bool, warned);
    AttachmentFixture f(jobName);
    f.settings.MarkQA = markQA;
    for (const QString& document : documents)
        f.write("Documents/" + document);
    // Clears the row's images first, so the checks below show whether the close rule set them or
    // left them.
    f.list.setImages(0, NoImage, NoImage);

    AttachmentsFormClose(*f.job);
    QCOMPARE(f.list.caption(0), afterwards);
    // The voice file must exist under the new name, so the rename happened on disk and not only in
    // the list.
    QVERIFY(QFileInfo::exists(f.path("Type1/" + afterwards)));
    QCOMPARE(f.ui.hasMessage("Not all attached documents have been reviewed or edited.  This file "
                             "will not be marked for upload until all attachments have been "
                             "reviewed."),
             warned);
    QCOMPARE(f.ui.messages.size(), warned ? 1 : 0);
    // The row's images follow its status letter and its documents; a signed job is left alone.
    if (afterwards.startsWith(u'E')) {
        QCOMPARE(f.list.row(0).smallImage, NoImage);
        return;
    }
    // The small image is keyed by the name's first two characters, for example "A~".
    QCOMPARE(f.list.row(0).smallImage, StatusImage(afterwards.left(2)));
    // The state image is built from the new status letter and from the attachment count taken
    // under the new name.
    QCOMPARE(f.list.row(0).stateImage,
             AttachmentStateImage(afterwards.at(0),
                                  CountLocalAttachments(afterwards, f.data.path(), f.settings)));
}

// Closing must change nothing when the job has no row in the list, or when its voice file can no
// longer be found.
void TestAttachmentCommands::closingWithoutTheWindowsJob() {
    AttachmentFixture f;
    f.write("Documents/" + Reviewed);
    // A row of -1 means the window's job has no row in the list.
    f.job->row = -1;
    AttachmentsFormClose(*f.job);
    QCOMPARE(f.list.caption(0), Job);
    // The voice file was renamed away while the window was open.
    f.job->row = 0;
    QVERIFY(QFile::rename(f.path("Type1/" + Job), f.path("Type1/gone.wav")));
    AttachmentsFormClose(*f.job);
    QCOMPARE(f.list.caption(0), Job);
    QCOMPARE(f.ui.messageTexts(),
             QStringList{"The voice file of job \"" + Job +
                         "\" could not be renamed.  Its status was not changed."});
    // A failed rename also leaves the documents where they were.
    QVERIFY(QFileInfo::exists(f.path("Documents/" + Reviewed)));
}

void TestAttachmentCommands::editRenamesPendingThenCloseAdvances_data() {
    QTest::addColumn<bool>("markQA");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("Attachment") << false << "A~07240015_100217777707.wav";
    QTest::newRow("Marked for QA") << true << "M~07240015_100217777707.wav";
}

// Editing a pending document makes it reviewed before it opens, so the following close advances
// the job without a warning.
void TestAttachmentCommands::editRenamesPendingThenCloseAdvances() {
    QFETCH(bool, markQA);
    QFETCH(QString, afterwards);
    AttachmentFixture f;
    f.settings.MarkQA = markQA;
    f.write("Documents/" + Pending);
    AttachmentItem item = itemFor(f, Pending);

    QCOMPARE(mnuEditClick(*f.job, &item), EditStarted::WordProcessor);
    // State U and the job's own transcriptionist code (00451), not the user's.
    const QString renamed = "U 07240015_100210045107 Scan.docx";
    QCOMPARE(item.caption, renamed);
    QCOMPARE(item.icon, AttachmentIcon::WordDocument);
    QCOMPARE(f.documentNames(), QStringList{renamed});
    QCOMPARE(f.wordProcessor.opened, QStringList{f.documents(renamed)});
    QCOMPARE(f.statusTexts, QStringList{"Opening LibreOffice Writer.  Please wait ..."});

    AttachmentsFormClose(*f.job);
    QCOMPARE(f.list.caption(0), afterwards);
    QVERIFY(f.ui.messages.isEmpty());
}

// A pending document open in the editor keeps its name: renamed under the editor, its next save
// would bring the old name back beside a stale reviewed copy.
void TestAttachmentCommands::editLeavesAnOpenPendingDocumentAlone() {
    AttachmentFixture f;
    const QString file = f.write("Documents/" + Pending);
    // With the document marked as open, editing must refuse, show the in-use text, and leave both
    // the name and the file as they were.
    f.lockAsOpen(file);
    AttachmentItem item = itemFor(f, Pending);

    QCOMPARE(mnuEditClick(*f.job, &item), EditStarted::Nothing);

    QCOMPARE(f.ui.messageTexts(), QStringList{documentInUseText(file)});
    QCOMPARE(item.caption, Pending);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(f.wordProcessor.opened.isEmpty());
}

// The edit command chooses how to open a file from its kind and location; with no item, it only
// reports that nothing is selected.
void TestAttachmentCommands::editOpensByKind() {
    AttachmentFixture f;
    QCOMPARE(mnuEditClick(*f.job, nullptr), EditStarted::Nothing);
    QCOMPARE(f.ui.messageTexts(), QStringList{"No jobs have been selected."});

    // A pending document in Done is opened as it is: nothing is written into Done.
    const QString inDone = f.write("Documents/Done/" + Pending);
    // The document was written under "Done", but its caption reads "done/".
    AttachmentItem done = itemFor(f, "done/" + Pending);
    QCOMPARE(done.caption, "done/" + Pending);
    QCOMPARE(mnuEditClick(*f.job, &done), EditStarted::WordProcessor);
    QCOMPARE(f.wordProcessor.opened, QStringList{inDone});
    QVERIFY(QFileInfo::exists(inDone));

    // Other files: the desktop's handler for the stored default, else the chosen program.
    const QString notes = f.write("Documents/" + Notes);
    AttachmentItem text = itemFor(f, Notes);
    // With no stored editor, the desktop opens the file, and no program is launched.
    QCOMPARE(mnuEditClick(*f.job, &text), EditStarted::TextEditor);
    QCOMPARE(f.ui.opened, QStringList{notes});
    QCOMPARE(f.statusTexts.last(), dragAndDropHint());
    QVERIFY(saveTextEditor(f.job->textEditorIni, "/usr/bin/mousepad"));
    QCOMPARE(mnuEditClick(*f.job, &text), EditStarted::TextEditor);
    // A single launch shows that only the second edit, made after saving an editor path, started
    // that program, with the file as its only argument.
    QCOMPARE(f.ui.launches.size(), 1);
    QCOMPARE(f.ui.launches[0].program, "/usr/bin/mousepad");
    QCOMPARE(f.ui.launches[0].arguments, QStringList{notes});
}

// When the word processor fails, its own message is shown, and the status line falls back to the
// drag-and-drop hint after the opening text.
void TestAttachmentCommands::editWhenTheWordProcessorFails() {
    AttachmentFixture f;
    f.write("Documents/" + Reviewed);
    f.wordProcessor.openOutcome = DocumentOutcome::failure("LibreOffice Writer is not installed.");
    AttachmentItem item = itemFor(f, Reviewed);
    QCOMPARE(mnuEditClick(*f.job, &item), EditStarted::Nothing);
    QCOMPARE(f.ui.messageTexts(), QStringList{"LibreOffice Writer is not installed."});
    QCOMPARE(f.statusTexts, (QStringList{openingWordProcessorText(), dragAndDropHint()}));
}

// Covers deleting with no selection, a refused question, a confirmed question, and a file that has
// already gone.
void TestAttachmentCommands::deleting() {
    AttachmentFixture f;
    QCOMPARE(mnuDeleteClick(*f.job, nullptr), DeleteOutcome::Unchanged);
    QCOMPARE(f.ui.messages.last().text, "Please select a file to delete.");
    QCOMPARE(f.ui.messages.last().icon, MessageIcon::Warning);

    const QString file = f.write("Documents/" + Reviewed);
    const AttachmentItem item = itemFor(f, Reviewed);
    const QString question = "Do you wish to delete the selected file \"" + file + "\"?";
    // The default answer is No.
    QCOMPARE(mnuDeleteClick(*f.job, &item), DeleteOutcome::Unchanged);
    QCOMPARE(f.ui.messages.last().text, question);
    QCOMPARE(f.ui.messages.last().buttons, MessageButtons(Yes | No));
    QVERIFY(QFileInfo::exists(file));
    f.ui.answers = {Yes};
    // The queued Yes answers this question, so the file is removed.
    QCOMPARE(mnuDeleteClick(*f.job, &item), DeleteOutcome::Deleted);
    QVERIFY(!QFileInfo::exists(file));
    // Removed by another program meanwhile: the window closes.
    QCOMPARE(mnuDeleteClick(*f.job, &item), DeleteOutcome::CloseWindow);
    QCOMPARE(f.ui.messages.last().text, "Word document not found.");
    QCOMPARE(f.ui.messages.last().icon, MessageIcon::Information);
}

// With archiving on, a deleted document is moved to Archive/<current year>/Documents under the
// same name; the unchanged 321-byte size shows its content was kept.
void TestAttachmentCommands::deletingIntoTheArchive() {
    AttachmentFixture f;
    f.settings.DoArchive = true;
    const QString file = f.write("Documents/" + Reviewed, 321);
    const AttachmentItem item = itemFor(f, Reviewed);
    f.ui.answers = {Yes};
    QCOMPARE(mnuDeleteClick(*f.job, &item), DeleteOutcome::Deleted);
    QVERIFY(!QFileInfo::exists(file));
    const QString archived =
        f.path(QStringLiteral("Archive/%1/Documents/").arg(QDate::currentDate().year()) + Reviewed);
    QCOMPARE(QFileInfo(archived).size(), 321);
}

// Even after a Yes answer, a document that is open in the editor cannot be deleted; the command
// reports an error, keeps the file and returns Unchanged.
void TestAttachmentCommands::deletingADocumentOpenInTheEditor() {
    AttachmentFixture f;
    const QString file = f.write("Documents/" + Reviewed);
    f.lockAsOpen(file);
    const AttachmentItem item = itemFor(f, Reviewed);
    f.ui.answers = {Yes};
    QCOMPARE(mnuDeleteClick(*f.job, &item), DeleteOutcome::Unchanged);
    QCOMPARE(f.ui.messages.last().text, "Error deleting file: " + file);
    QVERIFY(QFileInfo::exists(file));
}

// Printing a non-Word file only shows its path in an "Attachment" message, while a Word document
// goes to the word processor and its print job is reported on the status line.
void TestAttachmentCommands::printing() {
    AttachmentFixture f;
    mnuPrintClick(*f.job, nullptr);
    QCOMPARE(f.ui.messageTexts(), QStringList{"No jobs have been selected."});

    const QString notes = f.write("Documents/" + Notes);
    const AttachmentItem text = itemFor(f, Notes);
    mnuPrintClick(*f.job, &text);
    QCOMPARE(f.ui.messages.last().title, "Attachment");
    QCOMPARE(f.ui.messages.last().text, notes);
    QVERIFY(f.wordProcessor.printed.isEmpty());

    const QString report = f.write("Documents/" + Reviewed);
    const AttachmentItem document = itemFor(f, Reviewed);
    f.wordProcessor.printOutcome.jobId = "Office-12";
    mnuPrintClick(*f.job, &document);
    QCOMPARE(f.wordProcessor.printed, QStringList{report});
    QCOMPARE(f.statusTexts, QStringList{"Printed " + Reviewed + " on Office as job Office-12"});

    f.wordProcessor.printOutcome = {};
    // printOutcome is reset, and then its DocumentOutcome part is set to a failure.
    static_cast<DocumentOutcome&>(f.wordProcessor.printOutcome) =
        DocumentOutcome::failure("Unable to print: no printer");
    mnuPrintClick(*f.job, &document);
    QCOMPARE(f.ui.messages.last().text, "Unable to print: no printer");
    // A failed print shows the message and adds no status text.
    QCOMPARE(f.statusTexts.size(), 1);
}

// The answers are used one per call: a path is stored, a cancel (nullopt) keeps the stored path,
// and an empty answer brings back the default name that loadTextEditor returns.
void TestAttachmentCommands::alternateEditor() {
    AttachmentFixture f;
    const QString ini = f.job->textEditorIni;
    f.ui.textAnswers = {QString("/usr/bin/gedit"), std::nullopt, QString()};
    mnuSettingsClick(*f.job);
    QCOMPARE(f.ui.messages.last().title, "Select text editor");
    QCOMPARE(f.ui.messages.last().text, "Select alternate text editor to open documents");
    QCOMPARE(loadTextEditor(ini), "/usr/bin/gedit");
    mnuSettingsClick(*f.job); // cancelled
    QCOMPARE(loadTextEditor(ini), "/usr/bin/gedit");
    mnuSettingsClick(*f.job); // empty
    QCOMPARE(loadTextEditor(ini), "Notepad.exe");
}

// With no item the command asks for a selection; otherwise it shows the file at its real path.
void TestAttachmentCommands::showInFolder() {
    AttachmentFixture f;
    pmnuShowFolderClick(*f.job, nullptr);
    QCOMPARE(f.ui.messages.last().title, "Show in Folder");
    QCOMPARE(f.ui.messages.last().text, "Please select a file to view.");
    // The real folder's name, whatever case the caption shows.
    const QString inDone = f.write("Documents/DONE/" + Reviewed);
    const AttachmentItem item = itemFor(f, "done/" + Reviewed);
    pmnuShowFolderClick(*f.job, &item);
    QCOMPARE(f.ui.shownInFolder, QStringList{inDone});
}

// Runs the tests under a core application without a GUI, so commands reach the user only through
// the fixture's ui records.
QTEST_GUILESS_MAIN(TestAttachmentCommands)
#include "test_attachment_commands.moc"
