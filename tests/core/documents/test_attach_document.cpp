// Attaching external files to a local job: the copy's name, the three ways in with their own
// checks and messages, and copies that never lose the attachment they replace.
#include "attachment_fixture.h"
#include "core/documents/attach_document.h"
#include "core/jobs/office_lock.h"
#include "support/file_mode.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pv;
using namespace pv::test;

// Each slot builds its own fixtures, so no state carries from one test to the next.
class TestAttachDocument : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copyNames_data();
    void copyNames();
    void fromTheMainWindow();
    void mainWindowRefusals_data();
    void mainWindowRefusals();
    void additionalAttachmentQuestion();
    void overwriting_data();
    void overwriting();
    void documentDir();
    void fromTheWindow();
    void dropping();
    void droppingAskedAndRefused();
    void droppedOverwrite();
    void droppedFilesThatCannotBeCopied();
    void failedCopyKeepsTheOldAttachment();
    void awkwardSources();
};

namespace {
// Stem is the copy-name prefix the tests expect for Job when MarkQA is off; with MarkQA on, the
// leading U becomes P.
const QString Job = QStringLiteral("D~07240015_100210045107.wav");
const QString Stem = QStringLiteral("U 07240015_100217777707");
// Tail of the closing message of a drop; tests put the expected count in front of it.
const QString FilesImported = QStringLiteral(" files imported.");

// Returns the marker "<missing>" when the file cannot be opened, so a failed comparison shows that
// instead of empty content.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Local paths as file URLs, the form in which dropped files reach FormDropFiles.
QList<QUrl> urlsOf(const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}
} // namespace

void TestAttachDocument::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestAttachDocument::copyNames_data() {
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("markQA");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dropped");
    // Each row has the name expected from the menu commands and the name expected from dropping.
    // They differ only by a blank between the job's prefix and the file name.
    QTest::newRow("reviewed") << Job << "scan.pdf" << false << Stem + "scan.pdf"
                              << Stem + " scan.pdf";
    QTest::newRow("pending with MarkQA")
        << Job << "scan.pdf" << true << "P 07240015_100217777707scan.pdf"
        << "P 07240015_100217777707 scan.pdf";
    // The whole extension goes, however long: the copy still carries the job's key.
    QTest::newRow("two-letter voice extension")
        << "D~07240015_100210045107 Smith.au"
        << "a.txt" << false << "U 07240015_100217777707 Smitha.txt"
        << "U 07240015_100217777707 Smith a.txt";
    // Each of the nine characters in the name (colon, star, question mark, double quote, angle
    // brackets, bar, backslash and the control character) becomes an underscore. Two of them sit
    // side by side, hence "c__d".
    QTest::newRow("characters the peers cannot store")
        << Job << "a:b*c?\"d<e>f|g\\h\x01.pdf" << false << Stem + "a_b_c__d_e_f_g_h_.pdf"
        << Stem + " a_b_c__d_e_f_g_h_.pdf";
    // Non-ASCII letters and a leading dash are kept as they are.
    QTest::newRow("non-ASCII and a leading dash")
        << Job << "-Bericht über Müller.odt" << false << Stem + "-Bericht über Müller.odt"
        << Stem + " -Bericht über Müller.odt";
}

void TestAttachDocument::copyNames() {
    QFETCH(QString, jobName);
    QFETCH(QString, fileName);
    QFETCH(bool, markQA);
    QFETCH(QString, command);
    QFETCH(QString, dropped);
    // Only TransID and MarkQA are set; the two name functions are called directly, without a
    // fixture.
    Settings settings;
    settings.TransID = "77777";
    settings.MarkQA = markQA;
    QCOMPARE(attachedCommandName(jobName, fileName, settings), command);
    QCOMPARE(attachedDropName(jobName, fileName, settings), dropped);
}

void TestAttachDocument::fromTheMainWindow() {
    AttachmentFixture f;
    f.settings.MarkQA = true;
    // A 5000-byte source, so the byte comparison below checks real content.
    const QString pdf = f.write(f.outside.filePath("scan.pdf"), 5000);
    f.ui.fileAnswers = {pdf};
    QVERIFY(pmnuAttachFileClick(*f.job));
    const QString copy = "P 07240015_100217777707scan.pdf";
    QCOMPARE(f.documentNames(), QStringList{copy});
    QCOMPARE(bytesOf(f.documents(copy)), bytesOf(pdf));
    // The copy must be readable and writable by the owner only.
    QCOMPARE(fileMode(f.documents(copy)), 0600);
    QCOMPARE(f.ui.messages.first().title, "Attach File");
    // Attaching renames the job file itself: the list caption and the file in Type1 both carry the
    // M~ name.
    QCOMPARE(f.list.caption(0), "M~07240015_100217777707.wav");
    QVERIFY(QFileInfo::exists(f.path("Type1/M~07240015_100217777707.wav")));
    // The source is copied, not moved.
    QVERIFY(QFileInfo::exists(pdf));
}

void TestAttachDocument::mainWindowRefusals_data() {
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("chosen"); // in the outside folder; empty: the dialog is cancelled
    QTest::addColumn<QString>("message");
    // Row -1 means no job is selected in the list.
    QTest::newRow("no job selected") << Job << -1 << "a.pdf"
                                     << "No file has been selected.";
    QTest::newRow("signed job") << "E~07240015_100210045107.wav" << 0 << "a.pdf"
                                << "This file has been electronically signed.  New documents "
                                   "cannot be attached.";
    // An upper-case .WAV is refused just like .wav.
    QTest::newRow("wav") << Job << 0 << "dictation.WAV"
                         << "Cannot attach a file with a .wav extension.";
    QTest::newRow("additional extension") << Job << 0 << "clip.aif"
                                          << "Cannot attach a file with a .aif extension.";
    QTest::newRow("dialog cancelled") << Job << 0 << ""
                                      << "";
}

void TestAttachDocument::mainWindowRefusals() {
    QFETCH(QString, jobName);
    QFETCH(int, row);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    AttachmentFixture f(jobName);
    f.job->row = row;
    if (!chosen.isEmpty())
        f.ui.fileAnswers = {f.write(f.outside.filePath(chosen))};
    QVERIFY(!pmnuAttachFileClick(*f.job));
    QVERIFY(f.documentNames().isEmpty());
    QCOMPARE(f.list.caption(0), jobName);
    QStringList texts = f.ui.messageTexts();
    // The file dialog is recorded among the messages under its starting folder, so that entry is
    // dropped before comparing.
    texts.removeAll(f.ui.fileDialogFolders.value(0)); // the dialog's own record
    QCOMPARE(texts, message.isEmpty() ? QStringList{} : QStringList{message});
}

void TestAttachDocument::additionalAttachmentQuestion() {
    AttachmentFixture f;
    const QString first = "U 07240015_100210045107 Report.docx";
    f.write("Documents/" + first);
    const QString pdf = f.write(f.outside.filePath("scan.pdf"));
    const QString question = "File already has attachment \"" + first +
                             "\".\nDo you wish to add an additional attachment with \"scan.pdf\"?";
    // One file answer per click, since each click opens the dialog again.
    f.ui.fileAnswers = {pdf, pdf};
    f.ui.answers = {No};
    // The No answer leaves only the first attachment and the job's name unchanged.
    QVERIFY(!pmnuAttachFileClick(*f.job));
    QCOMPARE(f.ui.messages.last().text, question);
    QCOMPARE(f.ui.messages.last().title, "Attach File");
    QCOMPARE(f.documentNames(), QStringList{first});
    f.ui.answers = {Yes};
    QVERIFY(pmnuAttachFileClick(*f.job));
    QCOMPARE(f.documentNames(), (QStringList{first, Stem + "scan.pdf"}));
    // The second attachment changes the job's status letter from D to A.
    QCOMPARE(f.list.caption(0), "A~07240015_100217777707.wav");
}

void TestAttachDocument::overwriting_data() {
    QTest::addColumn<bool>("mainWindow");
    QTest::addColumn<MessageButton>("answer");
    QTest::addColumn<bool>("openInEditor");
    QTest::newRow("main window, Yes") << true << Yes << false;
    QTest::newRow("main window, No") << true << No << false;
    QTest::newRow("window, Yes") << false << Yes << false;
    QTest::newRow("window, No") << false << No << false;
    // The editor's next save would write its copy back over the new one.
    QTest::newRow("main window, open in the editor") << true << Yes << true;
    QTest::newRow("window, open in the editor") << false << Yes << true;
}

void TestAttachDocument::overwriting() {
    QFETCH(bool, mainWindow);
    QFETCH(MessageButton, answer);
    QFETCH(bool, openInEditor);
    AttachmentFixture f;
    const QString target = f.documents(Stem + "scan.pdf");
    f.write(target, 3);
    if (openInEditor)
        f.lockAsOpen(target);
    const QString pdf = f.write(f.outside.filePath("scan.pdf"), 7);
    f.ui.fileAnswers = {pdf};
    // The main window asks first whether to add a second attachment.
    f.ui.answers =
        mainWindow ? std::deque<MessageButton>{Yes, answer} : std::deque<MessageButton>{answer};
    const bool attached = mainWindow ? pmnuAttachFileClick(*f.job) : mnuAddClick(*f.job);
    // The file is replaced only on Yes and when the target is not open in an editor; its size then
    // goes from 3 to 7 bytes.
    const bool replaced = answer == Yes && !openInEditor;
    QCOMPARE(attached, replaced);
    const RecordedMessage& asked = f.ui.messages.last();
    QCOMPARE(asked.text,
             openInEditor
                 ? documentInUseText(target)
                 : "File " + target + " already exists.  Do you wish to overwrite this file?");
    QCOMPARE(asked.title, openInEditor ? "Parlevox" : "Attach File");
    QCOMPARE(asked.icon, openInEditor ? MessageIcon::Information : MessageIcon::Warning);
    QCOMPARE(QFileInfo(target).size(), replaced ? 7 : 3);
    // Whatever happens, exactly one PDF attachment with that name remains.
    QCOMPARE(f.documentNames().filter(QRegularExpression("\\.pdf$")),
             QStringList{Stem + "scan.pdf"});
    // The status letter becomes A only when the main window replaced the file; the window and
    // every refusal leave D.
    QCOMPARE(f.list.caption(0).at(0), QChar(mainWindow && replaced ? u'A' : u'D'));
}

void TestAttachDocument::documentDir() {
    AttachmentFixture f;
    // A folder that does not exist here: the dialog starts in the user's documents folder, or
    // in the home folder while there is none (a missing one would be offered as a file name).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(!QFileInfo::exists(documents), "the test's own home starts without Documents");
    // Two passes: first without Documents, where the dialog is expected to start in home; then,
    // after mkpath at the end of the pass, in Documents.
    for (const QString& expected : {QDir::homePath(), documents}) {
        f.settings.DocumentDir = "C:\\My Documents";
        // The current folder is set to root, so the check below shows the attach itself changed it
        // to the data folder.
        QDir::setCurrent(QDir::rootPath());
        // Each pass gets its own file name, taken from the expected folder's last part, inside
        // "in".
        f.ui.fileAnswers = {f.write(f.outside.filePath("in/" + QFileInfo(expected).fileName()))};
        QVERIFY(mnuAddClick(*f.job));
        QCOMPARE(f.ui.fileDialogFolders.last(), expected);
        QCOMPARE(f.settings.DocumentDir, f.outside.filePath("in"));
        QCOMPARE(QDir::currentPath(), f.data.path());
        QVERIFY(QDir().mkpath(documents));
    }
    QDir().rmdir(documents);

    // The settings file keeps 98 characters: a longer folder would be stored cut.
    const QString deep = f.outside.filePath(QString(120, u'd'));
    f.ui.fileAnswers = {f.write(deep + "/other.pdf")};
    QVERIFY(mnuAddClick(*f.job));
    QCOMPARE(f.ui.fileDialogFolders.last(), f.outside.filePath("in"));
    QCOMPARE(f.settings.DocumentDir, f.outside.filePath("in"));
}

void TestAttachDocument::fromTheWindow() {
    AttachmentFixture f;
    // The window tests the sound extensions of the settings.
    f.settings.VoiceExts = ".wav";
    f.ui.fileAnswers = {f.write(f.outside.filePath("talk.mp3"))};
    QVERIFY(mnuAddClick(*f.job));
    QCOMPARE(f.documentNames(), QStringList{Stem + "talk.mp3"});
    f.ui.fileAnswers = {f.write(f.outside.filePath("talk.wav"))};
    QVERIFY(!mnuAddClick(*f.job));
    QCOMPARE(f.ui.messages.last().text, "Cannot attach a file with a .wav extension.");
    QCOMPARE(f.ui.messages.last().title, "Error Attaching File");
    // No additional-attachment question, no status change.
    QCOMPARE(f.list.caption(0), Job);

    AttachmentFixture signedJob("E~07240015_100210045107.wav");
    signedJob.ui.fileAnswers = {signedJob.write(signedJob.outside.filePath("a.pdf"))};
    QVERIFY(!mnuAddClick(*signedJob.job));
    QCOMPARE(signedJob.ui.messageTexts(),
             QStringList{"This file has been electronically signed.  New documents cannot be "
                         "attached."});
    // The signed job is refused before any file dialog is opened.
    QVERIFY(signedJob.ui.fileDialogFolders.isEmpty());
}

void TestAttachDocument::dropping() {
    AttachmentFixture f;
    const QString first = f.write(f.outside.filePath("first.pdf"));
    const QString inside = f.write("Documents/U 11111111_100210045107 kept.docx");
    const QString third = f.write(f.outside.filePath("third.pdf"));
    QStringList shownFiles;
    QStringList events;
    // Hooks for the start of the drop, each file shown, and the end; each event is expected
    // exactly once.
    DropHooks hooks{[&] { events << "started"; }, [&](const QString& name) { shownFiles << name; },
                    [&] { events << "finished"; }};
    f.ui.answers = {Yes};
    // third.pdf comes after the file already in Documents and is neither shown nor imported, so
    // the count stays 1.
    QCOMPARE(FormDropFiles(*f.job, urlsOf({first, inside, third}), hooks), 1);
    QCOMPARE(f.ui.messages.first().title, "Import Files");
    QCOMPARE(f.ui.messages.first().text, "Do you wish to import attachments?");
    QCOMPARE(f.ui.messages.at(1).text,
             "File \"U 11111111_100210045107 kept.docx\" cannot be imported.  The file already "
             "exists in the Documents folder.");
    QCOMPARE(f.ui.messages.last().text, "1" + FilesImported);
    QCOMPARE(shownFiles, (QStringList{"first.pdf", "U 11111111_100210045107 kept.docx"}));
    QCOMPARE(events, (QStringList{"started", "finished"}));
    QCOMPARE(f.documentNames(),
             (QStringList{Stem + " first.pdf", "U 11111111_100210045107 kept.docx"}));

    // A link into Documents is the same file; a sound file, a folder and a web address are
    // skipped, and the files after them imported.
    AttachmentFixture g;
    const QString mp3 = g.write(g.outside.filePath("talk.mp3"));
    const QString folder = g.outside.filePath("folder");
    QDir().mkpath(folder);
    const QString doc = g.write(g.outside.filePath("letter.doc"));
    const QString link = g.outside.filePath("link.docx");
    QVERIFY(QFile::link(g.write("Documents/U 22222222_100210045107 x.docx"), link));
    g.ui.answers = {Yes};
    QList<QUrl> urls = urlsOf({mp3, folder, doc});
    // The order becomes sound file, web address, folder, document, link, and the document again.
    urls.insert(1, QUrl("https://example.org/a.pdf"));
    urls << QUrl::fromLocalFile(link) << QUrl::fromLocalFile(doc);
    QCOMPARE(FormDropFiles(*g.job, urls, {}), 1);
    // mid(1) skips the import question. The second drop of the document follows the refused link
    // and is not imported.
    QCOMPARE(g.ui.messageTexts().mid(1),
             (QStringList{"File \"" + mp3 +
                              "\" cannot be imported as an attachment because it is a sound file.",
                          "\"https://example.org/a.pdf\" cannot be imported: only files on this "
                          "computer can be attached.",
                          "\"" + folder + "\" cannot be imported: it is a folder.",
                          "File \"link.docx\" cannot be imported.  The file already exists in the "
                          "Documents folder.",
                          "1" + FilesImported}));
    QVERIFY(QFileInfo::exists(g.documents(Stem + " letter.doc")));
    // A drop does not change the job's name.
    QCOMPARE(g.list.caption(0), Job);
}

void TestAttachDocument::droppingAskedAndRefused() {
    AttachmentFixture f;
    const QString pdf = f.write(f.outside.filePath("a.pdf"));
    bool started = false;
    f.ui.answers = {No};
    // No to the import question returns -1 before the start hook runs.
    QCOMPARE(FormDropFiles(*f.job, urlsOf({pdf}), {[&] { started = true; }, {}, {}}), -1);
    QVERIFY(!started);
    QVERIFY(f.documentNames().isEmpty());

    AttachmentFixture signedJob("E~07240015_100210045107.wav");
    // A signed job is refused with -1 without the import question.
    QCOMPARE(FormDropFiles(*signedJob.job, urlsOf({pdf}), {}), -1);
    QCOMPARE(signedJob.ui.messageTexts(),
             QStringList{"This file has been electronically signed.  New documents cannot be "
                         "attached."});
    QVERIFY(signedJob.documentNames().isEmpty());
}

void TestAttachDocument::droppedOverwrite() {
    for (MessageButton answer : {Yes, No}) {
        AttachmentFixture f;
        const QString target = f.write("Documents/" + Stem + " a.pdf", 3);
        const QString pdf = f.write(f.outside.filePath("a.pdf"), 8);
        // Yes to the import question, then the overwrite answer under test.
        f.ui.answers = {Yes, answer};
        // Replacing counts as an import, giving 1; refusing gives 0.
        QCOMPARE(FormDropFiles(*f.job, urlsOf({pdf}), {}), answer == Yes ? 1 : 0);
        QCOMPARE(f.ui.messages.at(1).text,
                 "File \"" + target + "\" already exists.  Do you wish to overwrite?");
        QCOMPARE(f.ui.messages.at(1).icon, MessageIcon::Information);
        QCOMPARE(QFileInfo(target).size(), answer == Yes ? 8 : 3);
    }
    // Over a copy open in the editor: refused, whatever the user would answer.
    AttachmentFixture f;
    const QString target = f.write("Documents/" + Stem + " a.pdf", 3);
    f.lockAsOpen(target);
    const QString pdf = f.write(f.outside.filePath("a.pdf"), 8);
    f.ui.answers = {Yes, Yes};
    // The in-use message replaces the overwrite question, and the Yes answers left over are not
    // used.
    QCOMPARE(FormDropFiles(*f.job, urlsOf({pdf}), {}), 0);
    QCOMPARE(f.ui.messages.at(1).text, documentInUseText(target));
    QCOMPARE(QFileInfo(target).size(), 3);
}

// Each skipped file is named with the reason; the files after it are still imported.
void TestAttachDocument::droppedFilesThatCannotBeCopied() {
    AttachmentFixture f;
    // A name in another encoding, as an old archive may leave it.
    const QByteArray latin1Name = QFile::encodeName(f.outside.path()) + "/caf\xe9.pdf";
    // The file is created through open() with the raw bytes, so the name keeps its non-UTF-8 byte.
    const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // The URL is built percent-encoded, so the byte reaches FormDropFiles unchanged.
    const QUrl notUtf8 = QUrl::fromEncoded(
        "file://" + QUrl::toPercentEncoding(f.outside.path(), "/") + "/caf%E9.pdf");
    // Its copy's name, with the job's stem before it, would pass the file system's limit.
    const QString longName = f.write(f.outside.filePath(QString(240, u'n') + ".pdf"));
    // Something that exists but cannot be read, whoever runs the test: a socket.
    const QString socketPath = f.outside.filePath("socket.pdf");
    // A bound Unix socket exists as a file, but opening it fails, which the message reports as "No
    // such device or address".
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path);
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Never created, so it is missing by the time the drop is processed.
    const QString gone = f.outside.filePath("gone.pdf");
    const QString good = f.write(f.outside.filePath("good.pdf"));

    f.ui.answers = {Yes};
    QList<QUrl> urls{notUtf8};
    urls << urlsOf({longName, socketPath, gone, good});
    // Only good.pdf is imported; the four files before it are each skipped with their own message.
    QCOMPARE(FormDropFiles(*f.job, urls, {}), 1);
    ::close(sock);
    ::unlink(latin1Name.constData()); // beyond what the temporary folder can remove
    const QString copyName = Stem + " " + QString(240, u'n') + ".pdf";
    // mid(1, 4) skips the import question and keeps one message per skipped file, in drop order.
    QCOMPARE(
        f.ui.messageTexts().mid(1, 4),
        (QStringList{"\"" + f.outside.path() +
                         "/caf%E9.pdf\" cannot be imported: its name is not UTF-8 text.  "
                         "Rename it and drop it again.",
                     "\"" + longName + "\" was not imported: the name of its copy, \"" + copyName +
                         "\", would be longer than the 255 bytes a file name can hold.",
                     "\"" + socketPath +
                         "\" was not imported: it cannot be read (No such device or "
                         "address).",
                     "\"" + gone + "\" cannot be imported: it no longer exists."}));
    QCOMPARE(f.ui.messages.last().text, "1" + FilesImported);
    QCOMPARE(f.documentNames(), QStringList{Stem + " good.pdf"});
}

void TestAttachDocument::failedCopyKeepsTheOldAttachment() {
    AttachmentFixture f;
    const QString target = f.documents(Stem + "big.pdf");
    f.write(target, 100);
    // The 3 MiB source is larger than the 1 MiB file-size limit set below.
    const QString big = f.write(f.outside.filePath("big.pdf"), 3 << 20);
    // A file-size limit stands in for a full disk: the write fails half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 1 << 20;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    f.ui.fileAnswers = {big};
    f.ui.answers = {Yes};
    const bool attached = mnuAddClick(*f.job);
    // Restored before any check, so a failing QVERIFY cannot return with the limit still in place
    // for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    QVERIFY(!attached);
    QCOMPARE(f.ui.messages.last().text, "Failed to attach file.");
    // The old 100-byte attachment survives the failed copy.
    QCOMPARE(QFileInfo(target).size(), 100);
    QCOMPARE(f.documentNames(), QStringList{Stem + "big.pdf"});
}

void TestAttachDocument::awkwardSources() {
    AttachmentFixture f;
    // Empty, a 255-byte name, and the job's own copy chosen again.
    const QString empty = f.write(f.outside.filePath("empty.txt"), 0);
    f.ui.fileAnswers = {empty};
    // An empty source is copied as an empty attachment.
    QVERIFY(mnuAddClick(*f.job));
    QCOMPARE(QFileInfo(f.documents(Stem + "empty.txt")).size(), 0);

    // The name is 255 bytes; with the 23-character stem the copy's name would be 278 bytes, so the
    // attach fails.
    const QString longName = f.write(f.outside.filePath(QString(251, u'n') + ".txt"));
    f.ui.fileAnswers = {longName};
    QVERIFY(!mnuAddClick(*f.job));
    QCOMPARE(f.ui.messages.last().text, "Failed to attach file.");

    // A link named like the file whose copy it leads to: the copy is already the job's.
    const QString own = f.documents(Stem + "empty.txt");
    f.write(own, 5);
    QVERIFY(QDir().mkpath(f.outside.filePath("in")));
    QVERIFY(QFile::link(own, f.outside.filePath("in/empty.txt")));
    f.ui.fileAnswers = {f.outside.filePath("in/empty.txt")};
    // Message count before the attach; only the dialog's own record may be added, with no
    // overwrite question.
    const int asked = int(f.ui.messages.size());
    QVERIFY(mnuAddClick(*f.job));
    QCOMPARE(f.ui.messages.size(), asked + 1); // the dialog only
    QCOMPARE(QFileInfo(own).size(), 5);
    QCOMPARE(f.documentNames(), QStringList{Stem + "empty.txt"});
}

QTEST_GUILESS_MAIN(TestAttachDocument)
#include "test_attach_document.moc"
