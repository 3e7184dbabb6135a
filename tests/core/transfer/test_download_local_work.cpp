// A download against the user's local work, on a real FTP server: a local header or document that
// differs from the server's copy stays and the server's is stored beside it, a job whose local
// copy holds work not yet uploaded is downloaded only when the user says so and keeps its
// status, and the same job identity in another type folder is another job.

#include "core/jobs/file_cipher.h"
#include "core/transfer/download_command.h"
#include "job_rig.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");
const QString AttachKey = QStringLiteral("attachment phrase");
// Two different contents, so each check can tell which copy ended up where.
const QByteArray ServerCopy = "the server's copy";
const QByteArray LocalWork = "the user's unsent work";

// init puts this job on the server before every test.
const QString ServerJob = jobName("N ", 1, NoOne);
// Attachment names derived from ServerJob for Me; the tests put them on the server and, where
// needed, locally.
const QString Report = DerivedDocumentName(ServerJob, Me, false, "Report", ".doc");
const QString Header = DerivedHeaderName(ServerJob, Me, "Doe, Jane");

// Inserts " (n)" before the extension. For example, numbered("a.doc", 2, ".doc") gives "a
// (2).doc".
QString numbered(const QString& name, int number, const QString& extension) {
    return name.chopped(extension.size()) + QStringLiteral(" (%1)").arg(number) + extension;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class DownloadLocalWorkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void differingLocalCopyStays_data();
    void differingLocalCopyStays();
    void oneMessageForTheWholeCommand();
    void unsentWorkIsDownloadedOnlyWhenAgreed_data();
    void unsentWorkIsDownloadedOnlyWhenAgreed();
    void sameIdentityInAnotherTypeFolderIsAnotherJob();

private:
    QString onServer(const QString& name) const { return m_server.root() + "/type3/" + name; }
    std::unique_ptr<ConnectionRig> rigWith(const QMap<QString, QByteArray>& localFiles);

    // Started once in initTestCase; init resets its type3 folder.
    FtpServerFixture m_server;
};

void DownloadLocalWorkTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

// Each test starts with ServerJob alone on the server; the tests add their attachments afterwards.
void DownloadLocalWorkTest::init() {
    QDir(m_server.root() + "/type3").removeRecursively();
    QVERIFY(QDir().mkpath(m_server.root() + "/type3"));
    QVERIFY(writeBytes(onServer(ServerJob), "voice"));
}

// Logged on, with the given files (paths relative to the data folder) in place first.
std::unique_ptr<ConnectionRig>
DownloadLocalWorkTest::rigWith(const QMap<QString, QByteArray>& localFiles) {
    return test::loggedOnJobRig(m_server, Me, [&](ConnectionRig& rig) {
        // Lets the command decipher encrypted attachments written with AttachKey.
        rig.settings.EncryptPassword = AttachKey;
        // The files are written inside the callback given to loggedOnJobRig, so they exist when
        // the rig is returned.
        for (auto it = localFiles.begin(); it != localFiles.end(); ++it)
            QVERIFY(writeBytes(rig.dataPath(it.key()), it.value()));
    });
}

void DownloadLocalWorkTest::differingLocalCopyStays_data() {
    QTest::addColumn<QString>("serverFile");
    QTest::addColumn<QString>("localFile");   // holds LocalWork
    QTest::addColumn<QString>("earlierCopy"); // kept by an earlier download
    QTest::addColumn<QByteArray>("earlierBytes");
    QTest::addColumn<QString>("serverCopyAt");
    QTest::addColumn<bool>("told");

    const QString doc = "Documents/" + Report;
    const QString second = "Documents/" + numbered(Report, 2, ".doc");
    // A header's stored copy is expected to get a numbered name with .txt appended.
    const QString headerCopy = "Headers/" + numbered(Header, 2, ".hdr") + ".txt";
    QTest::newRow("document") << Report << doc << QString() << QByteArray() << second << true;
    QTest::newRow("encrypted document")
        << Report + "_" << doc << QString() << QByteArray() << second << true;
    // The local document already equals the server's, so the expected location is the local file
    // itself and nothing is reported.
    QTest::newRow("the same document")
        << Report << doc << QString() << QByteArray() << doc << false;
    // The local header has the server header's exact name but other bytes.
    QTest::newRow("header: its copy is never taken for the job's header")
        << Header << "Headers/" + Header << QString() << QByteArray() << headerCopy << true;
    // The local header is derived with a different third argument, yet the server's copy is still
    // stored as a numbered copy.
    QTest::newRow("header under another name")
        << Header << "Headers/" + DerivedHeaderName(ServerJob, Me, "Doe, Jan") << QString()
        << QByteArray() << headerCopy << true;
    // The (2) copy already holds the server's bytes, so no new copy is made and nothing is
    // reported.
    QTest::newRow("the server's copy was kept beside it before")
        << Report << doc << second << ServerCopy << second << false;
    // The (2) name is taken by other bytes, so the server's copy goes to (3).
    QTest::newRow("the next free number") << Report << doc << second << QByteArray("another copy")
                                          << "Documents/" + numbered(Report, 3, ".doc") << true;
}

void DownloadLocalWorkTest::differingLocalCopyStays() {
    QFETCH(QString, serverFile);
    QFETCH(QString, localFile);
    QFETCH(QString, earlierCopy);
    QFETCH(QByteArray, earlierBytes);
    QFETCH(QString, serverCopyAt);
    QFETCH(bool, told);
    // Names ending in '_' are stored encrypted on the server, and the command must decipher them
    // before comparing.
    if (serverFile.endsWith('_')) {
        QTemporaryDir work;
        QVERIFY(writeBytes(work.filePath("plain"), ServerCopy));
        QVERIFY(
            encryptFileWithPassword(work.filePath("plain"), onServer(serverFile), AttachKey).ok());
    } else {
        QVERIFY(writeBytes(onServer(serverFile), ServerCopy));
    }
    // When the copy is expected at the local file itself, that file is seeded with the server's
    // bytes.
    const bool same = serverCopyAt == localFile;
    // Also an old local voice file of the job, which the download overwrites with "voice".
    QMap<QString, QByteArray> local{{localFile, same ? ServerCopy : LocalWork},
                                    {"Type3/" + jobName("D ", 1, Me), "old voice"}};
    if (!earlierCopy.isEmpty())
        local.insert(earlierCopy, earlierBytes);
    const auto r = rigWith(local);
    QVERIFY(r);
    r->serverList.setSelected(0, true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    QCOMPARE(readBytes(r->dataPath(localFile)), same ? ServerCopy : LocalWork);
    QCOMPARE(readBytes(r->dataPath(serverCopyAt)), ServerCopy);
    QStringList kept{QFileInfo(localFile).fileName(), QFileInfo(serverCopyAt).fileName()};
    if (!earlierCopy.isEmpty())
        kept << QFileInfo(earlierCopy).fileName();
    // In the "same document" row the local file and the expected copy are the same name, so only
    // one entry remains.
    kept.removeDuplicates();
    kept.sort();
    QCOMPARE(filesIn(r->dataPath(QFileInfo(localFile).path())), kept);
    if (localFile.startsWith("Headers/"))
        QCOMPARE(FindJobFile(r->data.path(), r->settings, ServerJob, ".hdr"), localFile);
    const QString shown = QDir::toNativeSeparators(serverCopyAt);
    // The confirmation, plus the notice only when a copy was stored beside a local file.
    QCOMPARE(r->ui.messages.size(), told ? 2 : 1);
    QCOMPARE(r->ui.hasMessage(
                 "Files on your computer differ from the server's copies and were kept.  The "
                 "server's copies were stored beside them:\n\n" +
                 shown),
             told);
    QCOMPARE(r->log.contains("Local copy kept, the server's stored as: " + shown), told);
    // The job itself came down as always.
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
    QCOMPARE(readBytes(r->dataPath("Type3/" + jobName("D ", 1, Me))), QByteArray("voice"));
    // The job is renamed to D on the server; the attachment keeps its own name.
    QCOMPARE(filesIn(m_server.root() + "/type3"), (QStringList{jobName("D ", 1, Me), serverFile}));
}

// Two jobs, each with a document that differs: one message names both.
void DownloadLocalWorkTest::oneMessageForTheWholeCommand() {
    const QString secondJob = jobName("N ", 2, NoOne);
    const QString secondReport = DerivedDocumentName(secondJob, Me, false, "Report", ".doc");
    QVERIFY(writeBytes(onServer(secondJob), "voice"));
    QVERIFY(writeBytes(onServer(Report), ServerCopy));
    QVERIFY(writeBytes(onServer(secondReport), ServerCopy));
    const auto r =
        rigWith({{"Documents/" + Report, LocalWork}, {"Documents/" + secondReport, LocalWork}});
    QVERIFY(r);
    r->serverList.setAllSelected(true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    // Exactly two messages: the notice lists both copies, one per line, in the order the jobs were
    // downloaded.
    QCOMPARE(r->ui.messageTexts(),
             (QStringList{
                 "Do you wish to download the selected jobs?",
                 "Files on your computer differ from the server's copies and were kept.  "
                 "The server's copies were stored beside them:\n\n" +
                     QDir::toNativeSeparators("Documents/" + numbered(Report, 2, ".doc")) + '\n' +
                     QDir::toNativeSeparators("Documents/" + numbered(secondReport, 2, ".doc"))}));
    QCOMPARE(filesIn(r->dataPath("Type3")),
             (QStringList{jobName("D ", 1, Me), jobName("D ", 2, Me)}));
}

void DownloadLocalWorkTest::unsentWorkIsDownloadedOnlyWhenAgreed_data() {
    QTest::addColumn<QString>("localJob");
    QTest::addColumn<bool>("agreed");
    QTest::newRow("Attachment, declined") << jobName("A ", 1, Me) << false;
    QTest::newRow("Attachment, agreed") << jobName("A ", 1, Me) << true;
    QTest::newRow("Marked for QA, agreed") << jobName("M ", 1, Me) << true;
}

// Declined, nothing changes here or on the server; agreed, the job keeps its status, here and
// on the server, so Upload All still sends the unsent document.
void DownloadLocalWorkTest::unsentWorkIsDownloadedOnlyWhenAgreed() {
    QFETCH(QString, localJob);
    QFETCH(bool, agreed);
    QVERIFY(writeBytes(onServer(Report), ServerCopy));
    const auto r = rigWith({{"Type3/" + localJob, "my voice"}, {"Documents/" + Report, LocalWork}});
    QVERIFY(r);
    r->serverList.setSelected(0, true);
    // The first answer is for the confirmation, the second for the unsent-work question.
    r->ui.answers = {Yes, agreed ? Yes : No};

    mnuDnldSelFilesClick(r->context);

    // The status text comes from the local job's first letter plus a space; for example, "A " for
    // the attachment rows.
    const QString status = StatusText(localJob.left(1) + ' ');
    QCOMPARE(r->ui.messageTexts().value(1),
             "Your copy of " + ServerJob + " holds work that has not been uploaded (status " +
                 status +
                 ").  If you download the job again, your documents are kept (the server's copies "
                 "are stored beside them) and the job stays " +
                 status + ".  Do you wish to download it?");
    QCOMPARE(r->ui.messages.value(1).buttons, Yes | No);
    // The user's document is never overwritten, whatever the answer.
    QCOMPARE(readBytes(r->dataPath("Documents/" + Report)), LocalWork);
    if (!agreed) {
        QCOMPARE(r->ui.messages.size(), 2);
        QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{localJob});
        QCOMPARE(filesIn(m_server.root() + "/type3"), (QStringList{ServerJob, Report}));
        // A declined job is logged as skipped and the server keeps its N name.
        QCOMPARE(r->log.last(), "Download skipped, local work not uploaded: " + ServerJob);
        return;
    }
    // Agreed: the voice file takes the server's bytes but keeps the local status name, and the
    // server job is renamed to the same name.
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{localJob});
    QCOMPARE(readBytes(r->dataPath("Type3/" + localJob)), QByteArray("voice"));
    QCOMPARE(r->localList.count(), 1);
    QCOMPARE(r->localList.caption(0), localJob);
    QCOMPARE(filesIn(m_server.root() + "/type3"), (QStringList{localJob, Report}));
    QCOMPARE(readBytes(r->dataPath("Documents/" + numbered(Report, 2, ".doc"))), ServerCopy);
    QVERIFY(r->log.contains("Downloaded: type3\\" + localJob));
}

// A job of type 1 in progress shares the identity of a new type 3 job: downloading the second
// neither asks about the first nor removes it.
void DownloadLocalWorkTest::sameIdentityInAnotherTypeFolderIsAnotherJob() {
    const QString typeOneJob = jobName("A ", 1, Me);
    const auto r = rigWith({{"Type1/" + typeOneJob, "type 1 voice"}});
    QVERIFY(r);
    // The local list counts jobs in other type folders too.
    QCOMPARE(r->localList.count(), 1);
    r->serverList.setSelected(0, true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    QCOMPARE(r->ui.messageTexts(), QStringList{"Do you wish to download the selected jobs?"});
    QCOMPARE(readBytes(r->dataPath("Type1/" + typeOneJob)), QByteArray("type 1 voice"));
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
    // Both jobs are listed; the type 1 job was neither asked about nor removed.
    QCOMPARE(r->localList.count(), 2);
}

QTEST_GUILESS_MAIN(DownloadLocalWorkTest)
#include "test_download_local_work.moc"
