// Storing a file on the server complete or not at all, against servers that replace, refuse to
// rename onto an existing name, refuse every rename, or stop in the middle of a transfer.

#include "connection_rig.h"
#include "core/jobs/extension_rules.h"
#include "core/transfer/complete_put.h"
#include "support/file_bytes.h"
#include "support/ftp_server_fixture.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpRenameRule;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::FtpServerOptions;
using pv::test::readBytes;
using pv::test::writeBytes;

namespace {

const QString Target = QStringLiteral("templates/DocList.txt");

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool anyTemporary(const QStringList& names) {
    return std::any_of(names.begin(), names.end(), isTemporaryPutName);
}

std::unique_ptr<ConnectionRig> loggedOn(const FtpServerFixture& server) {
    auto rig = std::make_unique<ConnectionRig>();
    server.applyTo(rig->settings);
    return rig->facade.FtpLogon() ? std::move(rig) : nullptr;
}

} // namespace

class CompletePutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void temporaryNames();
    void put_data();
    void put();
    void serverStopsMidTransfer();
};

// Hidden, unique, and never taken for a job's file.
void CompletePutTest::temporaryNames() {
    const QString name = temporaryPutName();
    QVERIFY(name.startsWith(u'.'));
    QVERIFY(isTemporaryPutName(name));
    QVERIFY(name != temporaryPutName());
    const Settings settings;
    QVERIFY(!SameJob(test::jobName("N ", 1, QStringLiteral("TR001")), name, {}));
    QVERIFY(!isServerVoiceFile(name, settings) && !isDocument(name, settings) && !isHeader(name));
    QVERIFY(!isTemporaryPutName(QStringLiteral("../") + name));
    QVERIFY(!isTemporaryPutName(name + u'x'));
}

void CompletePutTest::put_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("stored");
    QTest::newRow("new name") << int(FtpRenameRule::Replace) << false << true;
    QTest::newRow("replacing a copy") << int(FtpRenameRule::Replace) << true << true;
    QTest::newRow("no rename onto an existing name")
        << int(FtpRenameRule::RefuseOntoExisting) << true << true;
    QTest::newRow("no rename at all, a copy there")
        << int(FtpRenameRule::RefuseAll) << true << false;
    QTest::newRow("no rename at all, nothing there")
        << int(FtpRenameRule::RefuseAll) << false << false;
}

// One whole copy under the final name, or what was there before; never a temporary name.
void CompletePutTest::put() {
    QFETCH(int, rule);
    QFETCH(bool, existing);
    QFETCH(bool, stored);
    FtpServerFixture server;
    FtpServerOptions options;
    options.renameRule = FtpRenameRule(rule);
    QVERIFY2(server.start(FtpServerMode::Plain, options), qPrintable(server.error()));
    const QString folder = server.root() + QStringLiteral("/templates");
    QVERIFY(QDir().mkpath(folder));
    if (existing)
        QVERIFY(writeBytes(folder + QStringLiteral("/DocList.txt"), "old list"));
    const auto rig = loggedOn(server);
    QVERIFY(rig);
    const QByteArray content = test::randomBytes(300 * 1024);
    const QString local = rig->dataPath(QStringLiteral("DocList.txt"));
    QVERIFY(writeBytes(local, content));

    QCOMPARE(PutComplete(rig->facade, rig->data.path(), local, Target), stored);

    const QByteArray before = existing ? QByteArray("old list") : QByteArray("<missing>");
    QCOMPARE(readBytes(folder + QStringLiteral("/DocList.txt")), stored ? content : before);
    QCOMPARE(filesIn(folder).size(), stored || existing ? 1 : 0);
    QVERIFY(!anyTemporary(filesIn(folder)));
    QVERIFY(!QFile::exists(rig->dataPath(QStringLiteral("leftover_uploads.txt"))));
}

// A server that stops mid-transfer keeps a temporary name, never the final one; the name is
// noted and deleted at the next logon to a server on the same folders.
void CompletePutTest::serverStopsMidTransfer() {
    FtpServerFixture slow;
    FtpServerOptions throttled;
    throttled.throttleBytesPerSecond = 64 * 1024;
    QVERIFY2(slow.start(FtpServerMode::Plain, throttled), qPrintable(slow.error()));
    const QString folder = slow.root() + QStringLiteral("/templates");
    QVERIFY(QDir().mkpath(folder));
    const auto rig = loggedOn(slow);
    QVERIFY(rig);
    ConnectionRig& r = *rig;
    r.settings.ResponseTimeout = 2;
    const QString local = r.dataPath(QStringLiteral("DocList.txt"));
    QVERIFY(writeBytes(local, test::randomBytes(1024 * 1024)));
    r.ui.onProcessEvents = [&r, &slow] {
        if (slow.port() != 0 && r.ui.progressBytes.size() > 3)
            slow.stop();
    };

    QVERIFY(!PutComplete(r.facade, r.data.path(), local, Target));

    QCOMPARE(slow.port(), 0);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/DocList.txt")));
    QVERIFY(anyTemporary(filesIn(folder)));
    QVERIFY(QFile::exists(r.dataPath(QStringLiteral("leftover_uploads.txt"))));

    FtpServerFixture again;
    FtpServerOptions sameRoot;
    sameRoot.root = slow.root();
    QVERIFY2(again.start(FtpServerMode::Plain, sameRoot), qPrintable(again.error()));
    again.applyTo(r.settings);
    r.ui.onProcessEvents = nullptr;
    r.facade.FtpLogoff();
    QVERIFY(r.facade.FtpLogon());

    QCOMPARE(filesIn(folder), QStringList{});
    QVERIFY(!QFile::exists(r.dataPath(QStringLiteral("leftover_uploads.txt"))));
}

QTEST_GUILESS_MAIN(CompletePutTest)
#include "test_complete_put.moc"
