// The status summary follows the server names: the synchronisation that ends a logon renames
// a server job to the local status and then rebuilds the summary, which shows the new status.
// A logoff empties the server list but leaves the summary as the last rebuild made it.

#include "core/reports/status_summary.h"
#include "core/transfer/connection_rig.h"
#include "support/ftp_server_fixture.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;
using pv::test::jobName;
using pv::test::touch;

class TestStatusSummarySync : public QObject {
    Q_OBJECT

    FtpServerFixture m_server;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_server.start(FtpServerMode::Plain), qPrintable(m_server.error()));
    }

    void renameThenRebuild() {
        ConnectionRig rig;
        m_server.applyTo(rig.settings);
        rig.settings.UserType = QStringLiteral("3");
        StatusSummary summary;
        int rebuilds = 0;
        rig.context.RebuildStatusSummary = [&] {
            ++rebuilds;
            RebuildStatusSummary(rig.serverList, summary);
        };
        const QString serverFolder = m_server.root() + QStringLiteral("/type3/");
        QVERIFY(QDir().mkpath(serverFolder));
        QVERIFY(touch(rig.dataPath("Type3/" + jobName("C ", 1, "TR002"))));
        QVERIFY(touch(serverFolder + jobName("D ", 1, "TR001")));
        QVERIFY(touch(serverFolder + jobName("N ", 2, "TR001")));
        LoadLocalFiles(rig.localStore, QString());

        QVERIFY(rig.facade.FtpLogon());
        QVERIFY(QFile::exists(serverFolder + jobName("C ", 1, "TR002")));
        QCOMPARE(rebuilds, 1);
        const SummaryTable& status = summary.table(SummaryTab::Status);
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.text(0, 1), QString("New")); // descending by flag: N before C
        QCOMPARE(status.text(1, 1), QString("Completed"));
        QCOMPARE(summary.panels().value(0), QString("Total Records:  2"));

        QVERIFY(rig.facade.FtpLogoff());
        QCOMPARE(rig.serverList.count(), 0);
        QCOMPARE(rebuilds, 1);
        QCOMPARE(status.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStatusSummarySync)
#include "test_status_summary_sync.moc"
