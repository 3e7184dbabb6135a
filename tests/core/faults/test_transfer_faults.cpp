#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/transfer/download_command.h"
#include "small_file_system.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <memory>

using namespace pv;
using pv::test::ConnectionRig;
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

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The rig's data folder is made under `parent` (a QTemporaryDir follows TMPDIR).
std::unique_ptr<ConnectionRig> rigIn(const QString& parent) {
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", parent.toLocal8Bit());
    auto rig = std::make_unique<ConnectionRig>();
    if (old.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old);
    return rig;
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
    const auto rig = rigIn(disk.path());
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
    const auto rig = rigIn(disk.path());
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

// The server dies while a large folder is listed: the folder's listing ends with a log line
// naming the failure (the walk over the folders goes on, as with any folder that cannot be
// listed), the list holds only what arrived, and a later logon lists the whole folder.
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

    rig.facade.FtpLogon();

    QVERIFY(callsWhileListing >= 3);
    QVERIFY2(!rig.log.filter(QStringLiteral("Dir list failed: ")).isEmpty(),
             qPrintable(rig.log.join('\n')));
    QVERIFY(rig.serverList.count() < Jobs);
    rig.facade.FtpLogoff();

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
    const QString complete = QStringLiteral("Bytes Tranferred:  %1 of %1").arg(voice.size());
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

QTEST_GUILESS_MAIN(TransferFaultsTest)
#include "test_transfer_faults.moc"
