// The upload commands and the routines behind them against a real FTP server, with a scripted
// screen: what reaches the server and under which names, what becomes of the local job, and
// what a failure, a Cancel or a bad name leaves behind.

#include "core/jobs/file_cipher.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/upload_command.h"
#include "job_rig.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

// The user code every job name and derived name in these tests is built with; connectedRig logs on
// as this user, so every local job here belongs to Me.
const QString Me = QStringLiteral("TR001");
// A second user, added to the permission list by connectedRig; serverFilesAfterUpload_data writes
// it into a document name to make a copy that belongs to someone other than Me.
const QString Other = QStringLiteral("TR002");
// Set as the rig's EncryptPassword in connectedRig, and folded again by opensslDecrypt, so an
// encrypted upload reads back only if the program and the test fold the same phrase the same way.
const QString AttachKey = QStringLiteral("attachment phrase");
// Prefix of the log line for a failed upload; tests append either "Headers\\" plus a header name
// or a bare job name, so each check names the file or job that failed.
const QString UploadFailed = QStringLiteral("*** Error:  Upload Failed - ");

// Every file of a folder, hidden ones (the temporary names) included.
QStringList filesIn(const QString& folder) {
    // Hidden names count because the temporary put names can be among them: serverStopsMidDocument
    // drops names that start with a dot before checking job names, then looks for the temporary
    // name in the full list.
    return test::filesWithHidden(folder);
}

// Takes the list by value, so the caller's list is left as it was; expected lists go through it so
// they can be compared with what filesIn returns.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// A server that takes 64 KiB a second, with an empty type3.
bool startSlowServer(FtpServerFixture& slow) {
    // At 64 KiB a second, a 1 MiB document takes about 16 seconds to arrive, which leaves time for
    // a server stop or a Cancel to land in the middle of it.
    FtpServerOptions throttled;
    throttled.throttleBytesPerSecond = 64 * 1024;
    // The && means no folder is made when the server fails to start; the caller then shows
    // slow.error(). A server that starts but whose type3 cannot be made also counts as a failure.
    return slow.start(FtpServerMode::Plain, throttled) && QDir().mkpath(slow.root() + "/type3");
}

// True when at least one name passes isTemporaryPutName, and false for an empty list; it shows
// that an interrupted upload left its temporary name behind on the server.
bool anyTemporary(const QStringList& names) {
    return std::any_of(names.begin(), names.end(),
                       [](const QString& name) { return isTemporaryPutName(name); });
}

// A job's header and documents, named as the program names them.
QString headerOf(const QString& job) {
    // Always builds the name for Me with the "Header" suffix, matching what the local Headers
    // folder holds for a job of Me's.
    return DerivedHeaderName(job, Me, QStringLiteral("Header"));
}
QString documentOf(const QString& job, const QString& suffix,
                   const QString& extension = QStringLiteral(".doc")) {
    // Extension defaults to ".doc"; the tests also pass ".docx", ".wav" and an empty extension to
    // make notes and a sound note.
    return DerivedDocumentName(job, Me, false, suffix, extension);
}
QString withLetter(const QString& name, QChar letter) {
    // Swaps the first character, which is the job's status letter: "A ..." becomes "D ..." for the
    // copy the server holds, or "U ..." for the name expected after upload. On an empty name, the
    // result is just the letter.
    return letter + name.mid(1);
}

// Decrypts with the openssl command and the folded key, as the service would.
QByteArray opensslDecrypt(const QString& path) {
    // The same folding is applied to the same phrase connectedRig sets, and the key's
    // kCipherKeyBytes bytes go to openssl as hex through -K. ECB takes no IV, so no -iv is passed.
    const CipherKey key = foldKey(AttachKey.toUtf8());
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-ecb"),
         QStringLiteral("-K"),
         QString::fromLatin1(
             QByteArray(reinterpret_cast<const char*>(key.data()), kCipherKeyBytes).toHex()),
         QStringLiteral("-in"), path});
    // On a timeout after 30 seconds or a non-zero exit, openssl's error text is returned inside a
    // marked string rather than an empty array, so the failing QCOMPARE shows why. openssl enc
    // checks and strips the block padding by default, so a bad pad also ends up here.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return "<openssl failed: " + openssl.readAllStandardError() + '>';
    // Standard output holds the plaintext, which the callers compare byte for byte with the local
    // file that was uploaded.
    return openssl.readAllStandardOutput();
}

} // namespace

// Each test drives a menu command against a running FTP server and a scripted screen, then checks
// the server's folder, the local folders, the lists, the log and the UI flags.
class UploadCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, then init before every test function, and runs each *_data
    // function first so that its test runs once per row.
    void initTestCase();
    void init();
    void encryptedJob_data();
    void encryptedJob();
    void uploadAll();
    void uploadAllWithoutNewJobs();
    void serverFilesAfterUpload_data();
    void serverFilesAfterUpload();
    void voiceFolder_data();
    void voiceFolder();
    void filteredListIsNoProofOfAbsence();
    void renameRefused_data();
    void renameRefused();
    void badNames_data();
    void badNames();
    void unreadableFileAndFailedEncryption();
    void serverStopsMidDocument();
    void cancelDuringDocument();

private:
    // Selects the explicit-TLS fixture when tls is set, otherwise the plain one; both are started
    // once, in initTestCase.
    FtpServerFixture& server(bool tls) { return tls ? m_tls : m_plain; }
    // Path of a file in the given server's type3 folder, where tests seed server files and later
    // read them back.
    QString onServer(const QString& name, const FtpServerFixture& server) const {
        return server.root() + QStringLiteral("/type3/") + name;
    }
    // Logged on to `server` as Me, the lists as a connect leaves them.
    std::unique_ptr<ConnectionRig>
    connectedRig(FtpServerFixture& server,
                 const std::function<void(ConnectionRig&)>& before = nullptr);

    // Shared by every test function; init empties the folders of both servers so each test sees
    // only the files it writes itself.
    FtpServerFixture m_plain;
    FtpServerFixture m_tls;
};

void UploadCommandTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Both servers must start, or every test is abandoned; the message shows the fixture's error
    // text.
    QVERIFY2(m_plain.start(FtpServerMode::Plain), qPrintable(m_plain.error()));
    QVERIFY2(m_tls.start(FtpServerMode::Explicit), qPrintable(m_tls.error()));
}

void UploadCommandTest::init() {
    // Runs before each test. It removes and recreates type3 and type12 on both servers, since
    // voiceFolder sends files to type12 and every other test uses type3.
    for (FtpServerFixture* fixture : {&m_plain, &m_tls}) {
        for (const char* folder : {"type3", "type12"}) {
            QDir(fixture->root() + u'/' + QLatin1String(folder)).removeRecursively();
            QVERIFY(QDir().mkpath(fixture->root() + u'/' + QLatin1String(folder)));
        }
    }
}

std::unique_ptr<ConnectionRig>
UploadCommandTest::connectedRig(FtpServerFixture& server,
                                const std::function<void(ConnectionRig&)>& before) {
    // The `before` callback runs while the rig is built, so files written there are already in the
    // lists the connect produces.
    auto rig = test::loggedOnJobRig(server, Me, before);
    // A null rig is passed back as is, and callers stop at QVERIFY(rig).
    if (rig) {
        // Every rig gets the attachment pass phrase, but EncryptFiles stays as the rig set it; a
        // test that encrypts turns it on itself.
        rig->settings.EncryptPassword = AttachKey;
        // Adds a second user's record beside Me's.
        rig->permissions.list << test::permissionRecord(Other, "Tara Reed", "03", "00");
    }
    return rig;
}

void UploadCommandTest::encryptedJob_data() {
    QTest::addColumn<bool>("tls");
    // One row per fixture, so encryptedJob runs over plain FTP and over explicit TLS.
    QTest::newRow("plain FTP") << false;
    QTest::newRow("explicit TLS") << true;
}

// Header and documents go up encrypted under "_" names; the editor's lock file and a voice file
// among the documents stay home; the plain copy the server held gives way; the job is Uploaded
// on both sides at the end. Each file is encrypted into a private transfer file of its own: the
// files another client (or transfer) uses in the data folder are left alone.
void UploadCommandTest::encryptedJob() {
    QFETCH(bool, tls);
    FtpServerFixture& fixture = server(tls);
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString report = documentOf(job, "Report");
    const QString letter = documentOf(job, "Letter", ".docx");
    const QString notes = documentOf(job, "Notes", "");
    // The server already holds the job's voice file as "D", so it is renamed to "U" instead of
    // being sent again.
    QVERIFY(writeBytes(onServer(jobName("D ", 1, Me), fixture), "voice"));
    // A plain copy of the report that is already on the server; the expected server listing below
    // has no plain report, so the encrypted upload must remove it.
    QVERIFY(writeBytes(onServer(report, fixture), "an older plain report"));
    auto rig = connectedRig(fixture, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "header fields"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + report), test::randomBytes(5000)));
        // Exactly sixteen bytes, one whole AES block, and the notes file below is empty: the two
        // padding edge cases, both of which must decrypt back to the original bytes.
        QVERIFY(writeBytes(r.dataPath("Documents/" + letter), "sixteen bytes!!!"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + notes), ""));
        // An editor lock name for the report; the expected server listing has no entry for it.
        QVERIFY(writeBytes(r.dataPath("Documents/~$" + report.mid(2)), "lock"));
        // A voice-type document in Documents; it too is missing from the expected server listing.
        QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Dictation", ".wav")), "v"));
        // Files in the data folder that belong to others; they are checked afterwards to have the
        // same names and content as before.
        for (const char* other : {"x.tmp", "x_.tmp"})
            QVERIFY(writeBytes(r.dataPath(other), "another client's transfer"));
    });
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    r.settings.EncryptFiles = true;
    QSet<int> transferFileModes;
    // Called during the upload's event processing. It collects the mode of each transfer-*.tmp
    // file it sees, and the later check that the set equals {0600} also fails if no transfer file
    // was ever seen.
    r.ui.onProcessEvents = [&r, &transferFileModes] {
        for (const QString& name : QDir(r.dataPath(".")).entryList({"transfer-*.tmp"}, QDir::Files))
            transferFileModes << fileMode(r.dataPath(name));
    };
    // Only the first row is selected; the single scripted Yes answers the only question the
    // command asks.
    r.localList.setSelected(0, true);
    r.ui.answers = {Yes};

    mnuUploadSelClick(r.context);

    QCOMPARE(r.ui.messageTexts(),
             QStringList{"Do you wish to upload attachments for the selected file(s)?"});
    const QString uploaded = jobName("U ", 1, Me);
    // On the server: the four encrypted "_" names and the voice file under its "U" name, with no
    // plain report, lock file or .wav document.
    QCOMPARE(filesIn(fixture.root() + "/type3"),
             sorted({header + '_', report + '_', letter + '_', notes + '_', uploaded}));
    QCOMPARE(opensslDecrypt(onServer(header + '_', fixture)),
             readBytes(r.dataPath("Headers/" + header)));
    // Each encrypted document must decrypt to its local bytes, which covers the random 5000 bytes,
    // the one-block letter and the empty notes.
    for (const QString& name : {report, letter, notes})
        QCOMPARE(opensslDecrypt(onServer(name + '_', fixture)),
                 readBytes(r.dataPath("Documents/" + name)));
    // The local voice file is renamed to "U" in place, and no other file is left in Type3.
    QCOMPARE(filesIn(r.dataPath("Type3")), QStringList{uploaded});
    QCOMPARE(r.localList.caption(0), uploaded);
    QCOMPARE(r.serverList.caption(0), uploaded);
    QStringList records;
    for (const AttachListItem& item : r.serverAttachments.records())
        records << item.fileName;
    // The server attachment records hold exactly the uploaded "_" names.
    QCOMPARE(sorted(records), sorted({header + '_', report + '_', letter + '_', notes + '_'}));
    // The log names the local folder with a backslash separator and the file under its uploaded
    // "_" name.
    QVERIFY(r.log.contains("Uploaded: Headers\\" + header + '_'));
    QVERIFY(r.log.contains("Uploaded: Documents\\" + letter + '_'));
    QVERIFY(r.ui.progressFileNames.contains("FileName:  " + report + '_'));
    // One job was selected, so the job counter reads 1 of 1.
    QVERIFY(r.ui.progressFileNumbers.contains("Transferring File:  1 of 1"));
    // Only the two foreign files are left in the data folder, so every private transfer file was
    // removed at the end.
    QCOMPARE(filesIn(r.dataPath(".")), (QStringList{"x.tmp", "x_.tmp"}));
    for (const char* other : {"x.tmp", "x_.tmp"})
        QCOMPARE(readBytes(r.dataPath(other)), QByteArray("another client's transfer"));
    QCOMPARE(transferFileModes, QSet<int>{0600});
    // The upload leaves its progress windows hidden and turns the list and the connect button back
    // on.
    QVERIFY(!r.ui.progressVisible);
    QVERIFY(!r.ui.mainProgressVisible);
    QVERIFY(r.ui.localListEnabled);
    QVERIFY(r.ui.connectButtonEnabled);
}

// Upload All takes the A and M jobs only, with one question: M becomes Q on both sides.
void UploadCommandTest::uploadAll() {
    const QString attached = jobName("A ", 1, Me);
    const QString marked = jobName("M ", 2, Me);
    const QString downloaded = jobName("D ", 3, Me);
    // The server holds every job as "D", including the jobs that are local "A" and "M".
    for (const QString& job : {attached, marked, downloaded})
        QVERIFY(writeBytes(onServer(withLetter(job, u'D'), m_plain), "voice"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        for (const QString& job : {attached, marked, downloaded}) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
            QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")), "report"));
        }
    });
    QVERIFY(rig);
    // Upload All asks one question, and the single Yes answers it.
    rig->ui.answers = {Yes};

    mnuUploadAllClick(rig->context);

    QCOMPARE(rig->ui.messageTexts(), QStringList{"Do you wish to upload all new attachments?"});
    QCOMPARE(rig->ui.messages.first().title, QStringLiteral("Upload Files"));
    // The local "D" job is left as it is, "M" becomes "Q" and "A" becomes "U".
    QCOMPARE(filesIn(rig->dataPath("Type3")),
             (QStringList{jobName("D ", 3, Me), jobName("Q ", 2, Me), jobName("U ", 1, Me)}));
    // Only the documents of the "A" and "M" jobs reach the server; the "D" job's report stays
    // local.
    QCOMPARE(filesIn(m_plain.root() + "/type3"),
             sorted({jobName("D ", 3, Me), jobName("Q ", 2, Me), jobName("U ", 1, Me),
                     documentOf(attached, "Report"), documentOf(marked, "Report")}));
    // The status line ends on what went up, after the server's names were brought in line.
    QCOMPARE(rig->ui.connectionLines.last(),
             QStringLiteral("Upload finished:  2 jobs and 2 documents uploaded"));
}

void UploadCommandTest::uploadAllWithoutNewJobs() {
    // A job that is already "D", which Upload All does not take.
    const QString job = jobName("D ", 1, Me);
    QVERIFY(writeBytes(onServer(job, m_plain), "voice"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")), "report"));
    });
    QVERIFY(rig);
    // The row is selected before the command, and afterwards the selection count is checked to be
    // 0.
    rig->localList.setSelected(0, true);
    rig->ui.answers = {Yes};

    mnuUploadAllClick(rig->context);

    QCOMPARE(rig->ui.messageTexts(), QStringList{"Do you wish to upload all new attachments?"});
    QCOMPARE(rig->localList.selectedCount(), 0);
    // Nothing new reaches the server, and no file counter was shown, so no transfer began.
    QCOMPARE(filesIn(m_plain.root() + "/type3"), QStringList{job});
    QVERIFY(rig->ui.progressFileNumbers.isEmpty());
}

// One table for what the server holds afterwards: the stale-copy rules, and the voice file's
// encrypted twin when the server lacks the voice file.
void UploadCommandTest::serverFilesAfterUpload_data() {
    // Each row names the local voice file, the local documents, the encryption setting and the
    // server's type3 before and after the upload.
    QTest::addColumn<QString>("voice");         // the local job, status A
    QTest::addColumn<QStringList>("documents"); // the local documents
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<QStringList>("before"); // the server's type3
    QTest::addColumn<QStringList>("after");

    const QString job = jobName("A ", 1, Me);
    const QString report = documentOf(job, "Report");
    const QString signedReport = withLetter(report, u'S');
    // "P" makes a pending-review copy of the report; Other has the same five characters as Me, so
    // the name keeps its length while the five characters at index 16 change.
    QString pending = withLetter(report, u'P');
    pending.replace(16, 5, Other);
    // The sound-note name ends in "_wav.txt" and gets no extension added; the test expects it gone
    // locally, and its "_" copy gone from the server.
    const QString soundNote = documentOf(job, "Dictation_wav.txt", "");
    const QString serverVoice = jobName("D ", 1, Me);
    const QString uploadedVoice = jobName("U ", 1, Me);

    QTest::newRow("plain upload replaces the encrypted variant")
        << job << QStringList{report} << false << QStringList{serverVoice, report + '_'}
        << QStringList{report, uploadedVoice};
    QTest::newRow("encrypted upload replaces the plain variant")
        << job << QStringList{report} << true << QStringList{serverVoice, report}
        << QStringList{report + '_', uploadedVoice};
    QTest::newRow("a signed document replaces the reviewed one")
        << job << QStringList{signedReport} << false << QStringList{serverVoice, report}
        << QStringList{signedReport, uploadedVoice};
    QTest::newRow("a reviewed document replaces the one pending review")
        << job << QStringList{report} << false << QStringList{serverVoice, pending}
        << QStringList{report, uploadedVoice};
    QTest::newRow("the job's sound note goes, here and on the server")
        << job << QStringList{report, soundNote} << false
        << QStringList{serverVoice, soundNote + '_'} << QStringList{report, uploadedVoice};
    QTest::newRow("another job's document stays")
        << job << QStringList{report} << false
        << QStringList{serverVoice, documentOf(jobName("A ", 2, Me), "Report")}
        << QStringList{report, documentOf(jobName("A ", 2, Me), "Report"), uploadedVoice};
    // Rows with no files on the server: the voice file must go up encrypted, so its extension
    // becomes the twin extension.
    for (const char* extension : {".wav", ".ds2", ".mp4", ".aif"}) {
        const QString voice = jobName("A ", 1, Me, QLatin1String(extension));
        QString twin = QLatin1String(extension);
        // ".wav" becomes ".wa_" and ".aif" becomes ".ai_"; the others append '_', so ".ds2"
        // becomes ".ds2_" and ".mp4" becomes ".mp4_".
        twin = twin == ".wav" ? ".wa_" : twin == ".aif" ? ".ai_" : twin + '_';
        QTest::newRow(qPrintable(
            QStringLiteral("voice re-uploaded: %1 becomes %2").arg(QLatin1String(extension), twin)))
            << voice << QStringList{report} << true << QStringList{}
            << QStringList{report + '_', jobName("U ", 1, Me, twin)};
    }
    // With no documents and no encryption, the voice file goes up under its own "A" name and the
    // local name stays "A" as well.
    QTest::newRow("voice re-uploaded plain, nothing else to send: its name unchanged")
        << job << QStringList{} << false << QStringList{} << QStringList{job};
}

void UploadCommandTest::serverFilesAfterUpload() {
    QFETCH(QString, voice);
    QFETCH(QStringList, documents);
    QFETCH(bool, encrypt);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    for (const QString& name : before)
        QVERIFY(writeBytes(onServer(name, m_plain), "on the server"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + voice), "voice"));
        for (const QString& name : documents)
            QVERIFY(writeBytes(r.dataPath("Documents/" + name), name.toUtf8()));
    });
    QVERIFY(rig);
    // Set after connecting, just before the command reads it.
    rig->settings.EncryptFiles = encrypt;
    rig->localList.setSelected(0, true);
    rig->ui.answers = {Yes};

    mnuUploadSelClick(rig->context);

    QCOMPARE(filesIn(m_plain.root() + "/type3"), sorted(after));
    // The negative lookahead drops every name that contains "_wav.txt", because the sound note is
    // removed locally as well.
    QCOMPARE(filesIn(rig->dataPath("Documents")),
             sorted(documents.filter(QRegularExpression("^(?!.*_wav\\.txt)"))));
    // With no documents, the local job keeps its name; otherwise it becomes "U".
    const QString expectedLocal = documents.isEmpty() ? voice : withLetter(voice, u'U');
    QCOMPARE(filesIn(rig->dataPath("Type3")), QStringList{expectedLocal});
    QCOMPARE(rig->ui.messageTexts(),
             QStringList{"Do you wish to upload attachments for the selected file(s)?"});
}

// A job whose voice file the server lacks: its folder must be one the user is connected to, or
// the user decides.
void UploadCommandTest::voiceFolder_data() {
    QTest::addColumn<int>("jobType");
    QTest::addColumn<QString>("connectedFolders");
    QTest::addColumn<QString>("userType");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message"); // the second message shown, if any
    QTest::addColumn<bool>("sent");

    const QString job = jobName("A ", 1, Me);
    // A double quote, used to build the expected message texts.
    const QString q = QStringLiteral("\"");
    // Job type 12 with 12 in the connected list: no second message, and the files go to type12.
    QTest::newRow("folder 12 connected: no question") << 12 << " 03, 12"
                                                      << "3" << int(NoButton) << QString() << true;
    const QString asked = "File " + q + job + q + " was downloaded into folder " + q + "type3" + q +
                          ".  A matching voice file was not found in the FTP folders to which "
                          "you are connected.  Do you wish to upload this voice file and "
                          "attachments to folder " +
                          q + "type3" + q + " on the FTP site?";
    // Job type 3 with the listed folders and user type "1,3": the question is asked, and the
    // scripted answer decides whether the files are sent.
    QTest::newRow("folder 3 from a job-type list: asked, Yes")
        << 3 << " 1, 3,"
        << "1,3" << int(Yes) << asked << true;
    QTest::newRow("folder 3 from a job-type list: asked, No") << 3 << " 1, 3,"
                                                              << "1,3" << int(No) << asked << false;
    // User type "1" only: the user is told to connect, with no choice, so nothing is sent.
    QTest::newRow("one job type: told to connect")
        << 3 << " 01"
        << "1" << int(NoButton)
        << "File " + q + job + q + " was downloaded into folder " + q + "type3" + q +
               ".  You are not connected to this folder on the FTP site.  You must connect to " +
               q + "type3" + q + " on the FTP site in order to upload this file."
        << false;
}

void UploadCommandTest::voiceFolder() {
    QFETCH(int, jobType);
    QFETCH(QString, connectedFolders);
    QFETCH(QString, userType);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, sent);
    const QString job = jobName("A ", 1, Me);
    const QString folder = QStringLiteral("type%1").arg(jobType);
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        // Type12 must exist locally for a row whose job type is 12, and jobTypeFolderCount is
        // raised to 12 to match.
        QVERIFY(QDir().mkpath(r.dataPath("Type12")));
        r.localStore.jobTypeFolderCount = 12;
        QVERIFY(writeBytes(r.dataPath(QStringLiteral("Type%1/").arg(jobType) + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")), "report"));
    });
    QVERIFY(rig);
    rig->context.connectedFolders = connectedFolders;
    rig->settings.UserType = userType;
    rig->localList.setSelected(0, true);
    // The first Yes answers the upload question; the row's answer serves the voice-folder message,
    // and NoButton fills the slot when that message asks nothing.
    rig->ui.answers = {Yes, MessageButton(answer)};

    mnuUploadSelClick(rig->context);

    const QStringList shown = rig->ui.messageTexts();
    // value(1) gives an empty string when only one message was shown, which matches the QString()
    // of the first row.
    QCOMPARE(shown.value(1), message);
    const QStringList expected =
        sent ? QStringList{documentOf(job, "Report"), jobName("U ", 1, Me)} : QStringList{};
    // init created both type3 and type12 on the server, so the folder exists even when nothing was
    // sent to it.
    QCOMPARE(filesIn(m_plain.root() + u'/' + folder), expected);
    QCOMPARE(rig->localList.caption(0), sent ? jobName("U ", 1, Me) : job);
}

// The listing's filters hid the job, but its voice file is on the server: it is not sent a
// second time (one name listing per folder), and the server file still takes the new status.
void UploadCommandTest::filteredListIsNoProofOfAbsence() {
    const QString first = jobName("A ", 1, Me);
    const QString second = jobName("A ", 2, Me);
    // The server holds both jobs as "C", but the rig's server list is cleared below, so the list
    // does not show them.
    QVERIFY(writeBytes(onServer(jobName("C ", 1, Me), m_plain), "completed voice"));
    QVERIFY(writeBytes(onServer(jobName("C ", 2, Me), m_plain), "completed voice"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        for (const QString& job : {first, second}) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
            QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")), "report"));
        }
    });
    QVERIFY(rig);
    // The cleared list cannot prove that a voice file is absent, so the command has to ask the
    // server.
    rig->serverList.clear(); // as HideComp leaves it
    rig->localList.setAllSelected(true);
    rig->ui.answers = {Yes};

    mnuUploadSelClick(rig->context);

    QCOMPARE(filesIn(m_plain.root() + "/type3"),
             sorted({documentOf(first, "Report"), documentOf(second, "Report"),
                     jobName("U ", 1, Me), jobName("U ", 2, Me)}));
    // The file on the server keeps its "completed voice" bytes, so it was renamed rather than
    // overwritten by the local "voice".
    QCOMPARE(readBytes(onServer(jobName("U ", 1, Me), m_plain)), QByteArray("completed voice"));
    QVERIFY(rig->log.contains("Voice file already on the server, not uploaded again: type3\\" +
                              jobName("C ", 1, Me)));
    // A single NLST, even with two jobs in the same folder.
    QCOMPARE(rig->ui.busyLines.filter(QRegularExpression("^NLST ")).size(), 1);
    QCOMPARE(rig->ui.messageTexts().size(), 1);
}

// Servers that will not rename onto an existing name get one whole copy all the same; one that
// refuses every rename keeps what it had and the job stays as it was.
void UploadCommandTest::renameRefused_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("onto an existing name") << int(test::FtpRenameRule::RefuseOntoExisting) << true;
    QTest::newRow("every rename") << int(test::FtpRenameRule::RefuseAll) << false;
}

void UploadCommandTest::renameRefused() {
    QFETCH(int, rule);
    QFETCH(bool, uploaded);
    // A server of the test's own with the row's rename rule, stopped when it goes out of scope.
    FtpServerFixture strict;
    FtpServerOptions options;
    options.renameRule = test::FtpRenameRule(rule);
    QVERIFY2(strict.start(FtpServerMode::Plain, options), qPrintable(strict.error()));
    QVERIFY(QDir().mkpath(strict.root() + "/type3"));
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString serverVoice = jobName("D ", 1, Me);
    QVERIFY(writeBytes(onServer(serverVoice, strict), "voice"));
    // The header is already on the server, so its upload has to replace an existing name.
    QVERIFY(writeBytes(onServer(header, strict), "old header"));
    auto rig = connectedRig(strict, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "new header"));
    });
    QVERIFY(rig);
    rig->localList.setSelected(0, true);
    rig->ui.answers = {Yes};

    mnuUploadSelClick(rig->context);

    const QString voiceAfter = uploaded ? jobName("U ", 1, Me) : serverVoice;
    QCOMPARE(filesIn(strict.root() + "/type3"), sorted({header, voiceAfter}));
    // The header content shows whether the new copy took the place of the old one.
    QCOMPARE(readBytes(onServer(header, strict)), uploaded ? "new header" : "old header");
    QCOMPARE(rig->localList.caption(0), uploaded ? jobName("U ", 1, Me) : job);
    QCOMPARE(rig->log.contains(UploadFailed + "Headers\\" + header), !uploaded);
}

// A local name that would change an FTP command, or a job in no type folder: the job is skipped
// with a log line, and the next job goes up.
void UploadCommandTest::badNames_data() {
    // An empty value means no bad document: the job's Type column is set to "Documents" instead.
    QTest::addColumn<QString>("badDocument"); // empty: the job's Type names no folder
    const QString job = jobName("A ", 1, Me);
    QTest::newRow("line feed") << documentOf(job, "Re\nport");
    QTest::newRow("carriage return") << documentOf(job, "Re\rport");
    QTest::newRow("backslash") << documentOf(job, "Re\\port");
    // The first character of the name is replaced with "-".
    QTest::newRow("leading dash") << "-" + documentOf(job, "Report").mid(1);
    QTest::newRow("no type folder") << QString();
}

void UploadCommandTest::badNames() {
    QFETCH(QString, badDocument);
    const QString bad = jobName("A ", 1, Me);
    const QString good = jobName("A ", 2, Me);
    // The server holds both jobs as "D".
    for (const QString& job : {bad, good})
        QVERIFY(writeBytes(onServer(withLetter(job, u'D'), m_plain), "voice"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        for (const QString& job : {bad, good}) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
            QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")), "report"));
        }
        if (!badDocument.isEmpty())
            QVERIFY(writeBytes(r.dataPath("Documents/" + badDocument), "report"));
    });
    QVERIFY(rig);
    // Sets the first row's Type column to a name that is no job-type folder.
    if (badDocument.isEmpty())
        rig->localList.setText(0, ColType, QStringLiteral("Documents"));
    rig->localList.setAllSelected(true);
    rig->ui.answers = {Yes};

    mnuUploadSelClick(rig->context);

    // No document of the bad job reaches the server, and its voice file is listed under its "A"
    // name; the good job uploads and becomes "U".
    QCOMPARE(filesIn(m_plain.root() + "/type3"),
             sorted({bad, documentOf(good, "Report"), jobName("U ", 2, Me)}));
    QCOMPARE(rig->localList.caption(0), bad);
    QVERIFY(rig->log.contains(UploadFailed + bad));
    // In the expected log line, a line feed appears as \x0a and a carriage return as \x0d, while
    // the backslash and the dash appear as they are.
    const QString reason =
        badDocument.isEmpty()
            ? "Upload skipped: " + bad + " is in no job-type folder (Type \"Documents\")"
            : "Upload skipped: the local file name \"" +
                  QString(badDocument).replace("\n", "\\x0a").replace("\r", "\\x0d") +
                  "\" cannot be sent to the FTP server";
    // When the check fails, the whole log is printed.
    QVERIFY2(rig->log.contains(reason), qPrintable(rig->log.join('\n')));
}

// A document that vanishes before its turn, and encryption without a pass phrase: the user is
// told, nothing of the file is sent, the job keeps its status, no temporary file stays.
void UploadCommandTest::unreadableFileAndFailedEncryption() {
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString report = documentOf(job, "Report");
    QVERIFY(writeBytes(onServer(jobName("D ", 1, Me), m_plain), "voice"));
    auto rig = connectedRig(m_plain, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "header"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + report), "report"));
    });
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    const QString reportPath = r.dataPath("Documents/" + report);
    // Removes the report as soon as any file name has appeared in the progress window, so it is
    // gone by the time its turn comes.
    r.ui.onProcessEvents = [&r, &reportPath] {
        if (!r.ui.progressFileNames.isEmpty())
            QFile::remove(reportPath);
    };
    r.localList.setSelected(0, true);
    r.ui.answers = {Yes};

    mnuUploadSelClick(r.context);

    QCOMPARE(r.ui.messages.last().title, QStringLiteral("Parlevox"));
    // The message names the local path that could not be read.
    QCOMPARE(r.ui.messages.last().text, "Copy failed " + reportPath);
    QVERIFY(r.log.contains("Error uploading: Copy failed " + reportPath));
    QVERIFY(r.log.contains(UploadFailed + job));
    // The header reached the server and the voice file is listed under its "A" name; no report
    // arrived.
    QCOMPARE(filesIn(m_plain.root() + "/type3"), sorted({header, job}));
    QCOMPARE(r.localList.caption(0), job);
    // No transfer file is left in the data folder.
    QCOMPARE(filesIn(r.dataPath(".")), QStringList{});

    // A second run on the same rig: the hook is removed, the report stays missing and encryption
    // is on with an empty pass phrase.
    r.ui.onProcessEvents = nullptr;
    r.settings.EncryptFiles = true;
    r.settings.EncryptPassword.clear();
    r.ui.answers = {Yes};
    r.ui.messages.clear();
    mnuUploadSelClick(r.context);

    const QString headerPath = r.dataPath("Headers/" + header);
    const QString failure =
        "Encryption failed " + headerPath + ": Rijndael: Key must be between 1 and 255 bytes";
    QCOMPARE(r.ui.messages.last().text, failure);
    QVERIFY(r.log.contains("Error uploading: " + failure));
    QVERIFY(r.log.contains(UploadFailed + "Headers\\" + header));
    QCOMPARE(filesIn(m_plain.root() + "/type3"), sorted({header, job}));
    // The header on the server still holds the bytes the first run sent.
    QCOMPARE(readBytes(onServer(header, m_plain)), QByteArray("header"));
    QCOMPARE(r.localList.caption(0), job);
    QCOMPARE(filesIn(r.dataPath(".")), QStringList{});
}

// The server goes away while a document arrives: only whole files stay under job names, the
// local job is untouched, and the temporary name is noted for the next logon.
void UploadCommandTest::serverStopsMidDocument() {
    FtpServerFixture slow;
    QVERIFY2(startSlowServer(slow), qPrintable(slow.error()));
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString report = documentOf(job, "Report");
    const QString serverVoice = jobName("D ", 1, Me);
    // One mebibyte of random bytes, large enough that at 64 KiB a second the stop lands while the
    // report is arriving.
    const QByteArray reportBytes = test::randomBytes(1024 * 1024);
    QVERIFY(writeBytes(onServer(serverVoice, slow), "voice"));
    QVERIFY(writeBytes(onServer(header, slow), "header as it was"));
    auto rig = connectedRig(slow, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "header now"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + report), reportBytes));
    });
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    // A short response timeout, so the client gives up soon after the server has gone.
    r.settings.ResponseTimeout = 2;
    // Arranges for the slow server to stop while the report is being uploaded.
    test::stopServerMidUpload(r, slow, report);
    r.localList.setSelected(0, true);
    r.ui.answers = {Yes};

    mnuUploadSelClick(r.context);

    // A port of 0 is checked as the sign that the server was stopped.
    QCOMPARE(slow.port(), 0);
    const QStringList left = filesIn(slow.root() + "/type3");
    // Names that start with a dot are left out, and the rest must be exactly the header and the
    // unchanged voice file.
    QCOMPARE(left.filter(QRegularExpression("^[^.]")), sorted({header, serverVoice}));
    QVERIFY(anyTemporary(left));
    // The header was uploaded before the report and replaced the old one, but the voice file kept
    // its "D" name and content.
    QCOMPARE(readBytes(onServer(header, slow)), QByteArray("header now"));
    QCOMPARE(readBytes(onServer(serverVoice, slow)), QByteArray("voice"));
    QCOMPARE(filesIn(r.dataPath("Type3")), QStringList{job});
    // The local report is unchanged, byte for byte.
    QCOMPARE(readBytes(r.dataPath("Documents/" + report)), reportBytes);
    QCOMPARE(r.localList.caption(0), job);
    QVERIFY(r.log.contains(UploadFailed + job));
    QVERIFY(!r.ui.progressVisible);
    QVERIFY(r.ui.localListEnabled);
    QVERIFY(r.ui.connectButtonEnabled);
    QVERIFY(filesIn(r.dataPath(".")).filter(".tmp").isEmpty());

    // Noted for the next logon, which deletes it (see the complete-put test).
    QVERIFY(QFile::exists(r.dataPath("leftover_uploads.txt")));
}

// Cancel while a document goes up: its temporary name goes, the earlier job stays uploaded and
// is synchronised, the cancelled job is unchanged and the jobs after it are not tried.
void UploadCommandTest::cancelDuringDocument() {
    FtpServerFixture slow;
    QVERIFY2(startSlowServer(slow), qPrintable(slow.error()));
    const QString first = jobName("A ", 1, Me);
    const QString second = jobName("A ", 2, Me);
    const QString third = jobName("A ", 3, Me);
    const QString large = documentOf(second, "Report");
    for (const QString& job : {first, second, third})
        QVERIFY(writeBytes(onServer(withLetter(job, u'D'), slow), "voice"));
    auto rig = connectedRig(slow, [&](ConnectionRig& r) {
        for (const QString& job : {first, second, third}) {
            QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
            QVERIFY(writeBytes(r.dataPath("Documents/" + documentOf(job, "Report")),
                               job == second ? test::randomBytes(1024 * 1024) : "report"));
        }
    });
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    // -1 means that progress on the large file has not been seen yet. The first call that sees it
    // records the progress count, and Cancel comes only after more than two further progress
    // steps, so the transfer is well under way.
    qsizetype bytesAtStart = -1;
    bool cancelled = false;
    r.ui.onProcessEvents = [&r, &large, &bytesAtStart, &cancelled] {
        if (cancelled || r.ui.progressFileNames.isEmpty() ||
            r.ui.progressFileNames.last() != "FileName:  " + large)
            return;
        if (bytesAtStart < 0) {
            bytesAtStart = r.ui.progressBytes.size();
        } else if (r.ui.progressBytes.size() > bytesAtStart + 2) {
            cancelled = true; // the progress window's Cancel
            // Does what the Cancel button does: it sets the flag and interrupts the FTP call in
            // progress.
            r.cancelFlags.transferCancel = true;
            r.facade.FtpInterrupt();
        }
    };
    r.localList.setAllSelected(true);
    r.ui.answers = {Yes};

    mnuUploadSelClick(r.context);

    // The first job's report and its "U" voice file are on the server, and the second and third
    // jobs are listed under their "A" names with no documents.
    QCOMPARE(filesIn(slow.root() + "/type3"),
             sorted({documentOf(first, "Report"), jobName("U ", 1, Me), second, third}));
    QCOMPARE(filesIn(r.dataPath("Type3")), sorted({jobName("U ", 1, Me), second, third}));
    QVERIFY(r.log.contains(UploadFailed + second));
    // The command clears the cancel flag by the time it returns.
    QVERIFY(!r.cancelFlags.transferCancel);
    QCOMPARE(filesIn(r.dataPath(".")), QStringList{});
}

// Runs the tests without a GUI application object, which fits a class with no widgets.
QTEST_GUILESS_MAIN(UploadCommandTest)
#include "test_upload_command.moc"
