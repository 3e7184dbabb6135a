#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/download_command.h"
#include "core/transfer/upload_command.h"
#include "job_rig.h"
#include "small_file_system.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <memory>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::filesWithHidden;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::jobName;
using pv::test::readBytes;
using pv::test::SmallFileSystem;
using pv::test::writeBytes;

namespace {

const QString Me = QStringLiteral("TR001");
const QString NoOne = QStringLiteral("     ");
const QString DownloadFailed = QStringLiteral("*** Error:  Download Failed - ");
const QString UploadFailed = QStringLiteral("*** Error:  Upload Failed - ");

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Logged on to `server` with the server list holding what type3 holds: voice files as rows,
// everything else in the server attachment list.
bool logOn(ConnectionRig& rig, const FtpServerFixture& server) {
    server.applyTo(rig.settings);
    rig.settings.UserType = QStringLiteral("3");
    rig.settings.TransID = Me;
    if (!rig.facade.FtpLogon())
        return false;
    rig.permissions.list = {test::permissionRecord(Me, "Tom Typist", "03", "00")};
    rig.permissions.userRecord = rig.permissions.list.first();
    rig.serverList.clear();
    rig.serverAttachments.clear();
    for (const QString& name : filesIn(server.root() + "/type3")) {
        if (isServerVoiceFile(name, rig.settings))
            rig.serverList.appendRow(
                JobRow{{name, StatusText(name.left(2)), mid(name, 3, 8), "type3"}});
        else
            rig.serverAttachments.append(AttachListItem{name, 3});
    }
    rig.log.clear();
    return true;
}

QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

QString headerOf(const QString& job) {
    return DerivedHeaderName(job, Me, QStringLiteral("Header"));
}

void uploadFirstJob(ConnectionRig& rig) {
    rig.localList.setSelected(0, true);
    rig.ui.answers = {Yes};
    mnuUploadSelClick(rig.context);
}

void downloadRowNamed(ConnectionRig& rig, const QString& name) {
    rig.serverList.setAllSelected(false);
    for (int row = 0; row < rig.serverList.count(); ++row)
        rig.serverList.setSelected(row, rig.serverList.caption(row) == name);
    mnuDnldSelFilesClick(rig.context);
}

} // namespace

class TransferFaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void diskFillsDuringDownload();
    void dataFolderTurnsReadOnly();
    void serverKilledDuringListing();
    void serverKilledDuringRename();
    void diskFillsDuringUploadCopy_data();
    void diskFillsDuringUploadCopy();
    void serverKilledDuringUpload();

private:
    QString onServer(const QString& name) const { return m_server.root() + "/type3/" + name; }
    // After a failed download of `job`: the voice file whole on the server under its new or
    // its Locked name, nothing of it in the data folder, and the failure in the log.
    void verifyNothingHalfWritten(ConnectionRig& rig, const QString& job, const QByteArray& voice);

    FtpServerFixture m_server;
};

void TransferFaultsTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
}

void TransferFaultsTest::init() {
    QDir(m_server.root() + "/type3").removeRecursively();
    QVERIFY(QDir().mkpath(m_server.root() + "/type3"));
}

void TransferFaultsTest::verifyNothingHalfWritten(ConnectionRig& rig, const QString& job,
                                                  const QByteArray& voice) {
    QVERIFY2(rig.log.contains(DownloadFailed + job), qPrintable(rig.log.join('\n')));
    QCOMPARE(filesIn(rig.dataPath("Type3")), QStringList{});
    QCOMPARE(filesIn(rig.dataPath(".")), QStringList{});
    const QString locked = jobName("L ", 1, Me);
    const QString onServerNow = QFileInfo::exists(onServer(locked)) ? locked : job;
    QCOMPARE(readBytes(onServer(onServerNow)), voice);
    QVERIFY(!rig.ui.progressVisible);
    QVERIFY(rig.ui.serverListEnabled);
}

// The disk fills while the voice file arrives: the download ends with a message and a log line,
// nothing is left under the job's name, and once there is room the next download works.
void TransferFaultsTest::diskFillsDuringDownload() {
    SmallFileSystem disk(512 * 1024);
    if (!disk.available())
        QSKIP(qPrintable(disk.why()));
    const QString big = jobName("N ", 1, NoOne);
    const QString small = jobName("N ", 2, NoOne);
    const QByteArray voice = test::randomBytes(2 * 1024 * 1024);
    QVERIFY(writeBytes(onServer(big), voice));
    QVERIFY(writeBytes(onServer(small), "small voice"));
    const auto rig = test::makeUnder<ConnectionRig>(disk.path());
    QVERIFY(logOn(*rig, m_server));
    rig->ui.answers = {Yes};

    downloadRowNamed(*rig, big);

    verifyNothingHalfWritten(*rig, big, voice);
    QVERIFY(!rig->ui.messages.isEmpty());

    rig->ui.answers = {Yes};
    downloadRowNamed(*rig, small);
    QCOMPARE(filesIn(rig->dataPath("Type3")), QStringList{jobName("D ", 2, Me)});
    QVERIFY(QFileInfo::exists(onServer(jobName("D ", 2, Me))));
}

// The data folder turns read-only under the program: the download fails cleanly and works again
// once the folder is writable.
void TransferFaultsTest::dataFolderTurnsReadOnly() {
    SmallFileSystem disk(8 * 1024 * 1024);
    if (!disk.available())
        QSKIP(qPrintable(disk.why()));
    const QString job = jobName("N ", 1, NoOne);
    QVERIFY(writeBytes(onServer(job), "voice one"));
    const auto rig = test::makeUnder<ConnectionRig>(disk.path());
    QVERIFY(logOn(*rig, m_server));
    rig->ui.answers = {Yes};
    QCOMPARE(disk.setReadOnly(true), QString());

    downloadRowNamed(*rig, jobName("N ", 1, NoOne));

    verifyNothingHalfWritten(*rig, job, "voice one");
    QVERIFY(!rig->ui.messages.isEmpty());

    QCOMPARE(disk.setReadOnly(false), QString());
    const QString nowOnServer =
        QFileInfo::exists(onServer(jobName("L ", 1, Me))) ? jobName("L ", 1, Me) : job;
    QVERIFY(logOn(*rig, m_server));
    rig->ui.answers = {Yes};
    downloadRowNamed(*rig, nowOnServer);
    QCOMPARE(filesIn(rig->dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
}

// The server dies while a large folder is listed at logon: the listing's failure is logged, the
// logon fails with the connection shown as lost and no part-filled server list left behind, and
// a later logon lists the whole folder.
void TransferFaultsTest::serverKilledDuringListing() {
    FtpServerFixture slow;
    QVERIFY2(slow.start(FtpServerMode::Plain, FtpServerOptions{0, 32 * 1024}),
             qPrintable(slow.error()));
    QVERIFY(QDir().mkpath(slow.root() + "/type3"));
    constexpr int Jobs = 3000;
    for (int number = 1; number <= Jobs; ++number)
        QVERIFY(writeBytes(slow.root() + "/type3/" + jobName("N ", number, NoOne), "v"));
    ConnectionRig rig;
    slow.applyTo(rig.settings);
    rig.settings.UserType = QStringLiteral("3");
    rig.settings.TransID = Me;
    rig.settings.ResponseTimeout = 2;
    int callsWhileListing = 0;
    rig.ui.onProcessEvents = [&] {
        if (slow.port() != 0 && !rig.listedFolders().isEmpty() && ++callsWhileListing == 3)
            slow.stop();
    };

    const bool loggedOn = rig.facade.FtpLogon();

    QVERIFY(callsWhileListing >= 3);
    QVERIFY(!loggedOn);
    QVERIFY2(!rig.log.filter(QStringLiteral("Dir list failed: ")).isEmpty(),
             qPrintable(rig.log.join('\n')));
    QVERIFY(rig.log.contains(QStringLiteral("Connection to 127.0.0.1 lost: the server does not "
                                            "answer.")));
    QCOMPARE(rig.serverList.count(), 0);
    QVERIFY(!rig.facade.FtpIsConnected());
    QVERIFY(!rig.ui.connected);

    FtpServerFixture again;
    QVERIFY2(again.start(FtpServerMode::Plain), qPrintable(again.error()));
    QVERIFY(QDir().mkpath(again.root() + "/type3"));
    for (int number = 1; number <= Jobs; ++number)
        QVERIFY(writeBytes(again.root() + "/type3/" + jobName("N ", number, NoOne), "v"));
    again.applyTo(rig.settings);
    rig.ui.onProcessEvents = {};
    rig.serverList.clear();
    QVERIFY(rig.facade.FtpLogon());
    QCOMPARE(rig.serverList.count(), Jobs);
}

// The server dies while it is asked to rename the downloaded job: the voice file is whole on
// the server under its Locked name and whole in the data folder, the failure is shown and
// logged, and a later logon works.
void TransferFaultsTest::serverKilledDuringRename() {
    FtpServerFixture doomed;
    QVERIFY2(doomed.start(FtpServerMode::Plain), qPrintable(doomed.error()));
    QVERIFY(QDir().mkpath(doomed.root() + "/type3"));
    const QString job = jobName("N ", 1, NoOne);
    const QByteArray voice = test::randomBytes(256 * 1024);
    QVERIFY(writeBytes(doomed.root() + "/type3/" + job, voice));
    ConnectionRig rig;
    QVERIFY(logOn(rig, doomed));
    rig.settings.ResponseTimeout = 2;
    // Once the voice file is in, the server is frozen (so the rename that follows gets no
    // answer) and then killed while the client waits for it.
    bool frozen = false;
    const QString complete = QStringLiteral("Bytes Transferred:  %1 of %1").arg(voice.size());
    rig.ui.onProcessEvents = [&] {
        if (frozen) {
            if (doomed.port() != 0)
                doomed.stop();
            return;
        }
        if (!rig.ui.progressBytes.isEmpty() && rig.ui.progressBytes.last() == complete &&
            rig.ui.progressFileNumbers.last().endsWith("(Voice)")) {
            QThread::msleep(300); // the transfer's closing answer reaches the client first
            doomed.pause();
            frozen = true;
        }
    };
    rig.ui.answers = {Yes};
    const QString root = doomed.root();

    downloadRowNamed(rig, job);

    QVERIFY(frozen);
    QCOMPARE(filesIn(root + "/type3"), QStringList{jobName("L ", 1, Me)});
    QCOMPARE(readBytes(root + "/type3/" + jobName("L ", 1, Me)), voice);
    QCOMPARE(filesIn(rig.dataPath("Type3")), QStringList{jobName("D ", 1, Me)});
    QCOMPARE(readBytes(rig.dataPath("Type3/" + jobName("D ", 1, Me))), voice);
    QCOMPARE(filesIn(rig.dataPath(".")), QStringList{});
    QVERIFY(!rig.ui.messages.isEmpty());
    QVERIFY(!rig.ui.progressVisible);

    rig.ui.onProcessEvents = {};
    rig.facade.FtpLogoff();
    QVERIFY(logOn(rig, m_server));
    QVERIFY(rig.facade.FtpIsConnected());
}

void TransferFaultsTest::diskFillsDuringUploadCopy_data() {
    QTest::addColumn<qsizetype>("documentBytes");
    QTest::addColumn<qint64>("room");
    QTest::newRow("in the middle") << qsizetype(1024 * 1024) << qint64(256 * 1024);
    // The last 10016 bytes of the encrypted copy wait in the file's write buffer until the copy
    // is put in place.
    QTest::newRow("at the last bytes") << qsizetype(256 * 1024 + 10000) << qint64(260 * 1024);
}

// The disk fills while a document is encrypted for the upload (the one local copy an upload
// makes): the upload ends with a message and log lines, nothing of the document reaches the
// server or stays in the data folder, the job keeps its status and files, and once there is
// room again the same upload goes through.
void TransferFaultsTest::diskFillsDuringUploadCopy() {
    QFETCH(qsizetype, documentBytes);
    QFETCH(qint64, room);
    SmallFileSystem disk(4 * 1024 * 1024);
    if (!disk.available())
        QSKIP(qPrintable(disk.why()));
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString report = DerivedDocumentName(job, Me, false, "Report", ".doc");
    const QByteArray reportBytes = test::randomBytes(documentBytes);
    QVERIFY(writeBytes(onServer(jobName("D ", 1, Me)), "voice"));
    const auto rig = test::makeUnder<ConnectionRig>(disk.path());
    QVERIFY(test::logOnJobRig(*rig, m_server, Me, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), "voice"));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "header"));
        QVERIFY(writeBytes(r.dataPath("Documents/" + report), reportBytes));
    }));
    rig->settings.EncryptFiles = true;
    rig->settings.EncryptPassword = QStringLiteral("attachment phrase");
    QVERIFY(disk.fillLeaving(room));

    uploadFirstJob(*rig);

    const QString failure = "Encryption failed " + rig->dataPath("Documents/" + report) +
                            ": Rijndael: Error writing output file";
    QCOMPARE(rig->ui.messages.last().text, failure);
    QVERIFY2(rig->log.contains("Error uploading: " + failure), qPrintable(rig->log.join('\n')));
    QVERIFY(rig->log.contains(UploadFailed + job));
    // The logon gave the server's voice file the local job's status.
    QCOMPARE(filesWithHidden(m_server.root() + "/type3"), sorted({header + '_', job}));
    QCOMPARE(rig->localList.caption(0), job);
    QCOMPARE(filesWithHidden(rig->dataPath("Type3")), QStringList{job});
    QCOMPARE(readBytes(rig->dataPath("Documents/" + report)), reportBytes);
    QCOMPARE(filesWithHidden(rig->dataPath(".")), QStringList{});
    QVERIFY(!rig->ui.progressVisible);

    disk.unfill();
    rig->ui.messages.clear();
    uploadFirstJob(*rig);

    const QString uploaded = jobName("U ", 1, Me);
    QCOMPARE(filesWithHidden(m_server.root() + "/type3"),
             sorted({header + '_', report + '_', uploaded}));
    QCOMPARE(rig->localList.caption(0), uploaded);
    QCOMPARE(filesWithHidden(rig->dataPath(".")), QStringList{});
}

// The server is killed while the voice file goes up: nothing stands under the job's name on the
// server (started again on the same files), the local job is untouched, the failure is logged,
// and the next logon deletes the temporary name the voice file was going up under. The upload
// then goes through.
void TransferFaultsTest::serverKilledDuringUpload() {
    FtpServerFixture doomed;
    FtpServerOptions throttled;
    throttled.throttleBytesPerSecond = 256 * 1024;
    QVERIFY2(doomed.start(FtpServerMode::Plain, throttled), qPrintable(doomed.error()));
    QVERIFY(QDir().mkpath(doomed.root() + "/type3"));
    const QString job = jobName("A ", 1, Me);
    const QString header = headerOf(job);
    const QString uploaded = jobName("U ", 1, Me);
    const QByteArray voice = test::randomBytes(2 * 1024 * 1024);
    ConnectionRig rig;
    QVERIFY(test::logOnJobRig(rig, doomed, Me, [&](ConnectionRig& r) {
        QVERIFY(writeBytes(r.dataPath("Type3/" + job), voice));
        QVERIFY(writeBytes(r.dataPath("Headers/" + header), "header"));
    }));
    rig.settings.ResponseTimeout = 2;
    test::stopServerMidUpload(rig, doomed, uploaded);

    uploadFirstJob(rig);

    QCOMPARE(doomed.port(), 0);
    QVERIFY(rig.log.contains(UploadFailed + job));
    QCOMPARE(rig.localList.caption(0), job);
    QCOMPARE(filesWithHidden(rig.dataPath("Type3")), QStringList{job});
    QCOMPARE(readBytes(rig.dataPath("Type3/" + job)), voice);
    QCOMPARE(readBytes(rig.dataPath("Headers/" + header)), QByteArray("header"));
    QVERIFY(!rig.ui.progressVisible);
    QVERIFY(QFile::exists(rig.dataPath("leftover_uploads.txt")));

    FtpServerFixture again;
    FtpServerOptions sameFiles;
    sameFiles.root = doomed.root();
    QVERIFY2(again.start(FtpServerMode::Plain, sameFiles), qPrintable(again.error()));
    const QStringList left = filesWithHidden(again.root() + "/type3");
    QCOMPARE(left.filter(QRegularExpression("^[^.]")), QStringList{header});
    QCOMPARE(left.filter(QRegularExpression("^\\.")).size(), 1);
    QVERIFY(isTemporaryPutName(left.filter(QRegularExpression("^\\.")).first()));

    rig.ui.onProcessEvents = {};
    again.applyTo(rig.settings);
    QVERIFY(rig.facade.FtpLogon());
    QCOMPARE(filesWithHidden(again.root() + "/type3").filter(QRegularExpression("^\\.")),
             QStringList{});
    QVERIFY(!QFile::exists(rig.dataPath("leftover_uploads.txt")));

    test::listServerFolders(rig, again.root());
    uploadFirstJob(rig);
    const QStringList after = filesWithHidden(again.root() + "/type3");
    QVERIFY2(after.contains(uploaded) && after.filter(QRegularExpression("^\\.")).isEmpty(),
             qPrintable(after.join(", ")));
    QCOMPARE(readBytes(again.root() + "/type3/" + uploaded), voice);
    QCOMPARE(rig.localList.caption(0), uploaded);
}

QTEST_GUILESS_MAIN(TransferFaultsTest)
#include "test_transfer_faults.moc"
