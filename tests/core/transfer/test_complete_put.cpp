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

// The next session: a logon to a server started again on the same folders.
bool logOnAgain(ConnectionRig& rig, FtpServerFixture& server, const QString& root) {
    FtpServerOptions sameRoot;
    sameRoot.root = root;
    if (!server.start(FtpServerMode::Plain, sameRoot))
        return false;
    server.applyTo(rig.settings);
    rig.ui.onProcessEvents = nullptr;
    rig.facade.FtpLogoff();
    return rig.facade.FtpLogon();
}

bool noted(const ConnectionRig& rig) {
    return QFile::exists(rig.dataPath(QStringLiteral("leftover_uploads.txt")));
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
    void serverDiesWhileTheOldCopyIsAside();
    void refusedPutIsNotNoted_data();
    void refusedPutIsNotNoted();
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

    // A delete the server refuses keeps the name noted until a later session deletes it.
    FtpServerFixture again;
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(logOnAgain(r, again, slow.root()));
    QVERIFY(anyTemporary(filesIn(folder)));
    QVERIFY(noted(r));

    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
    r.facade.FtpLogoff();
    QVERIFY(r.facade.FtpLogon());
    QCOMPARE(filesIn(folder), QStringList{});
    QVERIFY(!noted(r));
}

// The old copy moved aside is the only copy while the new one has not taken its name: a server
// that dies right then (its reply lost too) gets the old copy back at the next logon, and the
// new copy's temporary name deleted.
void CompletePutTest::serverDiesWhileTheOldCopyIsAside() {
    FtpServerFixture dying;
    FtpServerOptions options;
    options.renameRule = FtpRenameRule::RefuseOntoExisting;
    options.stopAfterRenames = 1;
    QVERIFY2(dying.start(FtpServerMode::Plain, options), qPrintable(dying.error()));
    const QString folder = dying.root() + QStringLiteral("/templates");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(folder + QStringLiteral("/DocList.txt"), "old list"));
    const auto rig = loggedOn(dying);
    QVERIFY(rig);
    const QString local = rig->dataPath(QStringLiteral("DocList.txt"));
    QVERIFY(writeBytes(local, "new list"));

    QVERIFY(!PutComplete(rig->facade, rig->data.path(), local, Target));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/DocList.txt")));
    QVERIFY(noted(*rig));

    FtpServerFixture again;
    QVERIFY(logOnAgain(*rig, again, dying.root()));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("DocList.txt")});
    QCOMPARE(readBytes(folder + QStringLiteral("/DocList.txt")), QByteArray("old list"));
    QVERIFY(!noted(*rig));
}

void CompletePutTest::refusedPutIsNotNoted_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("writable");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/DocList.txt") << true;
    QTest::newRow("folder without write permission") << Target << false;
}

// A server that is up and refuses the file has nothing of it: nothing is left to settle later.
void CompletePutTest::refusedPutIsNotNoted() {
    QFETCH(QString, target);
    QFETCH(bool, writable);
    FtpServerFixture server;
    QVERIFY2(server.start(FtpServerMode::Plain), qPrintable(server.error()));
    const QString folder = server.root() + QStringLiteral("/templates");
    QVERIFY(QDir().mkpath(folder));
    if (!writable)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto rig = loggedOn(server);
    QVERIFY(rig);
    const QString local = rig->dataPath(QStringLiteral("DocList.txt"));
    QVERIFY(writeBytes(local, "list"));

    QVERIFY(!PutComplete(rig->facade, rig->data.path(), local, target));

    QVERIFY(rig->facade.FtpIsConnected());
    QVERIFY(!noted(*rig));
    QCOMPARE(filesIn(folder), QStringList{});
}

QTEST_GUILESS_MAIN(CompletePutTest)
#include "test_complete_put.moc"
