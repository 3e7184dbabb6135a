// A download that ends after the job was locked on the server, against a real FTP server: the
// job gets its previous name back at once while the session lives (a lost session: see the
// download command's test), so that "Download All New" finds it again; a Cancel is logged as
// such; a job whose download was stored is left to the status synchronisation.

#include "core/jobs/file_cipher.h"
#include "core/transfer/download_command.h"
#include "core/transfer/locked_downloads.h"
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
using pv::test::FtpServerOptions;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");
const QString AttachKey = QStringLiteral("attachment phrase");
const QString DownloadFailed = QStringLiteral("*** Error:  Download Failed - ");
const QString Job = jobName("N ", 1, NoOne);
const QString Locked = jobName("L ", 1, Me);
const QString Downloaded = jobName("D ", 1, Me);
const QString NoteFile = QStringLiteral("leftover_locks.txt");

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A server that sends 64 KiB a second, so a Cancel lands inside the voice file.
bool startSlowServer(FtpServerFixture& slow) {
    FtpServerOptions throttled;
    throttled.throttleBytesPerSecond = 64 * 1024;
    return slow.start(FtpServerMode::Plain, throttled) && QDir().mkpath(slow.root() + "/type3");
}

} // namespace

class DownloadLockReleaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelledDownloadIsNewAgain_data();
    void cancelledDownloadIsNewAgain();
    void failedAttachmentStoreStopsTheJob();
    void storedJobIsLeftToTheStatusSync();
};

void DownloadLockReleaseTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void DownloadLockReleaseTest::cancelledDownloadIsNewAgain_data() {
    QTest::addColumn<bool>("winInet");
    QTest::newRow("FTPS engine") << false;
    QTest::newRow("WinINet engine") << true;
}

// Cancel in the progress window while the voice file arrives: the job is New again on the
// server and in the list, the log says it was cancelled, and Download All New then fetches it.
void DownloadLockReleaseTest::cancelledDownloadIsNewAgain() {
    QFETCH(bool, winInet);
    FtpServerFixture slow;
    QVERIFY2(startSlowServer(slow), qPrintable(slow.error()));
    QVERIFY(writeBytes(slow.root() + "/type3/" + Job, test::randomBytes(256 * 1024)));
    const auto r = test::loggedOnJobRig(
        slow, Me, [winInet](ConnectionRig& rig) { rig.settings.WinInet = winInet; });
    QVERIFY(r);
    ConnectionRig& rig = *r;
    test::duringVoiceFile(rig, [&rig] {
        rig.cancelFlags.transferCancel = true;
        rig.facade.FtpInterrupt();
    });
    rig.serverList.setSelected(0, true);
    rig.ui.answers = {Yes};

    mnuDnldSelFilesClick(rig.context);

    QCOMPARE(filesIn(slow.root() + "/type3"), QStringList{Job});
    QCOMPARE(rig.serverList.caption(0), Job);
    QCOMPARE(rig.serverList.text(0, ColStatus), QStringLiteral("New"));
    QVERIFY2(rig.log.contains("Download cancelled: " + Job), qPrintable(rig.log.join('\n')));
    QVERIFY(!rig.log.contains(DownloadFailed + Job));
    QCOMPARE(filesIn(rig.dataPath("Type3")), QStringList{});
    QVERIFY(!QFile::exists(rig.dataPath(NoteFile)));

    rig.ui.onProcessEvents = nullptr;
    rig.ui.answers = {Yes};
    mnuDnldNewFilesClick(rig.context);

    QCOMPARE(filesIn(rig.dataPath("Type3")), QStringList{Downloaded});
    QCOMPARE(filesIn(slow.root() + "/type3"), QStringList{Downloaded});
}

// An attachment that cannot be deciphered: the job stops there, as for one that cannot be
// fetched; its voice file stays New on the server and the next job is downloaded.
void DownloadLockReleaseTest::failedAttachmentStoreStopsTheJob() {
    FtpServerFixture server;
    QVERIFY2(server.start(FtpServerMode::Plain), qPrintable(server.error()));
    QVERIFY(QDir().mkpath(server.root() + "/type3"));
    const QString second = jobName("N ", 2, NoOne);
    QVERIFY(writeBytes(server.root() + "/type3/" + Job, "one"));
    QVERIFY(writeBytes(server.root() + "/type3/" + second, "two"));
    QTemporaryDir work;
    QVERIFY(writeBytes(work.filePath("plain"), "document"));
    QVERIFY(encryptFileWithPassword(work.filePath("plain"),
                                    server.root() + "/type3/" + jobName("U ", 1, Me, ".doc_"),
                                    "another phrase")
                .ok());
    const auto r = test::loggedOnJobRig(
        server, Me, [](ConnectionRig& rig) { rig.settings.EncryptPassword = AttachKey; });
    QVERIFY(r);
    r->serverList.setAllSelected(true);
    r->ui.answers = {Yes};

    mnuDnldSelFilesClick(r->context);

    QVERIFY(r->ui.messageTexts().last().startsWith("Error: Decrypting "));
    QVERIFY(r->log.contains(DownloadFailed + Job));
    QCOMPARE(filesIn(r->dataPath("Type3")), QStringList{jobName("D ", 2, Me)});
    QCOMPARE(filesIn(server.root() + "/type3"),
             (QStringList{jobName("D ", 2, Me), Job, jobName("U ", 1, Me, ".doc_")}));
}

// A job noted as locked whose download was stored here before the client stopped: the next
// logon leaves the lock to the status synchronisation, which gives the server the local status.
void DownloadLockReleaseTest::storedJobIsLeftToTheStatusSync() {
    FtpServerFixture server;
    QVERIFY2(server.start(FtpServerMode::Plain), qPrintable(server.error()));
    QVERIFY(QDir().mkpath(server.root() + "/type3"));
    QVERIFY(writeBytes(server.root() + "/type3/" + Locked, "voice"));
    const auto r = test::loggedOnJobRig(server, Me, [](ConnectionRig& rig) {
        QVERIFY(writeBytes(rig.dataPath("Type3/" + Downloaded), "voice"));
        QVERIFY(noteLockedDownload(rig.dataPath(""),
                                   LockedDownload{"type3", Locked, Job, "Type3/" + Downloaded}));
        LoadLocalFiles(rig.localStore, QString());
    });
    QVERIFY(r);

    QCOMPARE(filesIn(server.root() + "/type3"), QStringList{Downloaded});
    QVERIFY(!QFile::exists(r->dataPath(NoteFile)));
}

QTEST_GUILESS_MAIN(DownloadLockReleaseTest)
#include "test_download_lock_release.moc"
