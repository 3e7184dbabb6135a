// The transfers that matter, against the FTP servers services really run (vsftpd, proftpd), each
// in plain, explicit-TLS and implicit-TLS mode: logon with the certificate checked, list, get,
// put, rename, delete, the complete-or-nothing put, the download and upload commands, and the
// server killed mid-transfer.

#include "core/jobs/extension_rules.h"
#include "core/transfer/complete_put.h"
#include "core/transfer/download_command.h"
#include "core/transfer/upload_command.h"
#include "job_rig.h"
#include "support/file_bytes.h"
#include "support/ftp_daemon_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpDaemon;
using pv::test::FtpDaemonFixture;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::randomBytes;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

const QString Voice = QStringLiteral("N~00000001DOC01     01.wav");
const QString Me = QStringLiteral("TR001");

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Each server in each mode through the FTPS engine in passive mode; EveryEngine adds the plain
// mode through both engines in active mode and through the plain-FTP client in passive mode.
enum class Rows { EveryMode, TlsOnly, EveryEngine };

void addServerRows(Rows rows) {
    QTest::addColumn<int>("daemon");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("winInet");
    QTest::addColumn<bool>("passive");
    for (const auto& [daemonName, daemon] :
         {std::pair{"vsftpd", FtpDaemon::Vsftpd}, {"proftpd", FtpDaemon::Proftpd}}) {
        for (const auto& [modeName, mode] : {std::pair{"plain", FtpServerMode::Plain},
                                             {"explicit TLS", FtpServerMode::Explicit},
                                             {"implicit TLS", FtpServerMode::Implicit}}) {
            if (rows != Rows::TlsOnly || mode != FtpServerMode::Plain)
                QTest::addRow("%s, %s", daemonName, modeName)
                    << int(daemon) << int(mode) << false << true;
        }
        if (rows == Rows::EveryEngine) {
            const int plain = int(FtpServerMode::Plain);
            QTest::addRow("%s, plain, active", daemonName)
                << int(daemon) << plain << false << false;
            QTest::addRow("%s, plain-FTP client", daemonName)
                << int(daemon) << plain << true << true;
            QTest::addRow("%s, plain-FTP client, active", daemonName)
                << int(daemon) << plain << true << false;
        }
    }
}

// The row's engine and transfer mode.
void applyEngine(Settings& settings) {
    QFETCH(bool, winInet);
    QFETCH(bool, passive);
    settings.WinInet = winInet;
    settings.PassiveMode = passive;
}

// The row's server, started with a type folder; null (the test skipped or failed) when it
// cannot run.
std::unique_ptr<FtpDaemonFixture> startedServer() {
    QFETCH(int, daemon);
    QFETCH(int, mode);
    auto server = makeFtpDaemon(FtpDaemon(daemon));
    if (const QString missing = server->missingProgram(); !missing.isEmpty()) {
        QTest::qSkip(qPrintable(missing), __FILE__, __LINE__);
        return nullptr;
    }
    if (!server->start(FtpServerMode(mode))) {
        QTest::qFail(qPrintable(server->error()), __FILE__, __LINE__);
        return nullptr;
    }
    QDir().mkpath(server->root() + QStringLiteral("/type1"));
    return server;
}

std::unique_ptr<ConnectionRig> rigFor(const FtpDaemonFixture& server) {
    auto rig = std::make_unique<ConnectionRig>();
    server.applyTo(rig->settings);
    applyEngine(rig->settings);
    rig->settings.ResponseTimeout = 5;
    return rig;
}

// Ends the server (all its processes) once a transfer has reported progress.
void killOnFirstProgress(ConnectionRig& rig, FtpDaemonFixture& server) {
    rig.ui.progressBytes.clear();
    rig.ui.onProcessEvents = [&rig, &server] {
        if (server.port() != 0 && rig.ui.progressBytes.size() >= 2)
            server.stop();
    };
}

} // namespace

class RealFtpServersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void routines_data() { addServerRows(Rows::EveryEngine); }

    // Every routine a day's cycle uses, in the server's own listing format and replies.
    void routines() {
        const auto server = startedServer();
        if (!server)
            return;
        const QString folder = server->root() + QStringLiteral("/type1");
        const QByteArray voice = randomBytes(3 * 1024 * 1024 + 17);
        QVERIFY(writeBytes(folder + u'/' + Voice, voice));
        const auto rig = rigFor(*server);
        QVERIFY2(rig->facade.FtpLogon(), qPrintable(rig->log.join(u'\n')));

        rig->serverList.clear(); // of the logon's own listing
        QVERIFY(rig->facade.FtpListFolder(QStringLiteral("type1")));
        if (!rig->settings.WinInet) { // the rig makes rows of the FTPS engine's entries
            QCOMPARE(rig->serverList.count(), 1);
            QCOMPARE(rig->serverList.row(0).texts.value(0), Voice);
        }
        QStringList names;
        QVERIFY(rig->facade.FtpListNames(QStringLiteral("type1"), names));
        QCOMPARE(names, QStringList{Voice});

        const QString local = rig->dataPath(QStringLiteral("voice.wav"));
        QVERIFY2(rig->facade.FtpGetFile(QStringLiteral("type1/") + Voice, local),
                 qPrintable(rig->log.join(u'\n')));
        QCOMPARE(readBytes(local), voice);

        const QByteArray document = randomBytes(200 * 1024);
        QVERIFY(writeBytes(rig->dataPath(QStringLiteral("report.doc")), document));
        QVERIFY(rig->facade.FtpPutFile(rig->dataPath(QStringLiteral("report.doc")),
                                       QStringLiteral("type1/report.doc")));
        QCOMPARE(readBytes(folder + QStringLiteral("/report.doc")), document);

        const QString locked = QStringLiteral("L~00000001DOC01TR00101.wav");
        QVERIFY(rig->facade.FtpRename(QStringLiteral("type1/") + Voice,
                                      QStringLiteral("type1/") + locked));
        QVERIFY(rig->facade.FtpDelete(QStringLiteral("type1/report.doc")));
        QCOMPARE(filesIn(folder), QStringList{locked});

        // Complete or nothing: onto an existing name, through a temporary one.
        QVERIFY(PutComplete(rig->facade, rig->data.path(), rig->dataPath("report.doc"),
                            QStringLiteral("type1/") + locked));
        QCOMPARE(filesIn(folder), QStringList{locked});
        QCOMPARE(readBytes(folder + u'/' + locked), document);
        QVERIFY(rig->facade.FtpLogoff());
    }

    void commands_data() { addServerRows(Rows::EveryEngine); }

    // A new job downloaded (locked, fetched, renamed Downloaded) and a finished one uploaded
    // (header, voice through a temporary name, renamed Uploaded) by the commands themselves.
    void commands() {
        const auto server = startedServer();
        if (!server)
            return;
        const QString folder = server->root() + QStringLiteral("/type3");
        QVERIFY(QDir().mkpath(folder));
        const QString fresh = jobName("N ", 2, QStringLiteral("     "));
        const QString finished = jobName("A ", 1, Me);
        const QString header = DerivedHeaderName(finished, Me, QStringLiteral("Header"));
        const QByteArray voice = randomBytes(5 * 1024 * 1024);
        QVERIFY(writeBytes(folder + u'/' + fresh, voice));
        ConnectionRig rig;
        QVERIFY(test::logOnJobRig(rig, *server, Me, [&](ConnectionRig& r) {
            applyEngine(r.settings);
            QVERIFY(writeBytes(r.dataPath(QStringLiteral("Type3/") + finished), voice));
            QVERIFY(writeBytes(r.dataPath(QStringLiteral("Headers/") + header), "header"));
        }));

        rig.serverList.setAllSelected(true);
        rig.ui.answers = {Yes};
        mnuDnldSelFilesClick(rig.context);
        const QString downloaded = jobName("D ", 2, Me);
        QVERIFY2(rig.log.contains(QStringLiteral("Downloaded: type3\\") + downloaded),
                 qPrintable(rig.log.join(u'\n')));
        QCOMPARE(test::filesWithHidden(folder), QStringList{downloaded});
        QCOMPARE(readBytes(rig.dataPath(QStringLiteral("Type3/") + downloaded)), voice);

        for (int row = 0; row < rig.localList.count(); ++row)
            rig.localList.setSelected(row, rig.localList.caption(row) == finished);
        rig.ui.answers = {Yes};
        mnuUploadSelClick(rig.context);
        const QString uploaded = jobName("U ", 1, Me);
        QVERIFY2(test::filesWithHidden(folder).contains(uploaded), qPrintable(rig.log.join(u'\n')));
        QCOMPARE(readBytes(folder + u'/' + uploaded), voice);
        QCOMPARE(readBytes(folder + u'/' + header), QByteArray("header"));
        QCOMPARE(test::filesWithHidden(folder).size(), 3);
    }

    void certificateChecked_data() { addServerRows(Rows::TlsOnly); }

    // A server whose certificate is not the trusted one is refused before the logon.
    void certificateChecked() {
        const auto server = startedServer();
        if (!server)
            return;
        const auto rig = rigFor(*server);
        rig->settings.CAFile = FtpServerFixture::foreignCaFile();
        QVERIFY(!rig->facade.FtpLogon());
        QVERIFY2(rig->log.join(u'\n').contains(QStringLiteral("SSL certificate problem")),
                 qPrintable(rig->log.join(u'\n')));
    }

    void serverKilledMidTransfer_data() { addServerRows(Rows::EveryMode); }

    // A server killed mid-download leaves no whole-looking copy; one killed mid-upload leaves
    // nothing under the file's name on the server.
    void serverKilledMidTransfer() {
        QFETCH(int, mode);
        auto server = startedServer();
        if (!server)
            return;
        const QString folder = server->root() + QStringLiteral("/type1");
        const QByteArray voice = randomBytes(64 * 1024 * 1024);
        QVERIFY(writeBytes(folder + u'/' + Voice, voice));
        const auto rig = rigFor(*server);
        QVERIFY(rig->facade.FtpLogon());

        const QString local = rig->dataPath(QStringLiteral("voice.wav"));
        killOnFirstProgress(*rig, *server);
        QVERIFY(!rig->facade.FtpGetFile(QStringLiteral("type1/") + Voice, local));
        QCOMPARE(server->port(), 0);
        QVERIFY(readBytes(local) != voice);

        QVERIFY2(server->start(FtpServerMode(mode)), qPrintable(server->error()));
        server->applyTo(rig->settings);
        rig->ui.onProcessEvents = nullptr;
        rig->facade.FtpLogoff();
        QVERIFY(rig->facade.FtpLogon());
        const QString uploaded = QStringLiteral("U~00000001DOC01TR00101.wav");
        const QString source = rig->dataPath(QStringLiteral("upload.wav"));
        QVERIFY(writeBytes(source, voice));
        killOnFirstProgress(*rig, *server);
        QVERIFY(!PutComplete(rig->facade, rig->data.path(), source,
                             QStringLiteral("type1/") + uploaded));
        QCOMPARE(server->port(), 0);
        QVERIFY(!filesIn(folder).contains(uploaded));
    }
};

QTEST_GUILESS_MAIN(RealFtpServersTest)
#include "test_real_ftp_servers.moc"
