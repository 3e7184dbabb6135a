// What the Settings command does after the dialog, against a real server: the port and engine
// rules, logging off a session the engine switch would orphan, and a wider job-type range.

#include "connection_rig.h"
#include "core/transfer/settings_aftermath.h"
#include "support/ftp_server_fixture.h"

#include <QStandardPaths>
#include <QTest>

using namespace pv;
using pv::test::ConnectionRig;
using pv::test::FtpServerFixture;
using pv::test::FtpServerMode;

// Lets a QTest data column carry a std::function that edits Settings.
Q_DECLARE_METATYPE(std::function<void(Settings&)>)

class SettingsAftermathTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // With the progress window visible, runSettingsDialog returns true without calling the dialog
    // callback.
    void whileTransferringOnlyTheProgressWindow() {
        ConnectionRig rig;
        rig.ui.progressVisible = true;
        bool shown = false;
        QVERIFY(runSettingsDialog(rig.context, [&] { return shown = true; }));
        QVERIFY(!shown);
    }

    // The secure host matches Host regardless of case, and then port 21 becomes 990. WinInet,
    // which the dialog sets on, stays on only with port 21 and no secure host; 990, 2500 and a
    // secure-host match all turn it off.
    void portRules_data() {
        QTest::addColumn<QString>("secureHost");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("expectedPort");
        QTest::addColumn<bool>("expectedWinInet");
        QTest::newRow("secure host, 21") << "FTPS.example" << 21 << 990 << false;
        QTest::newRow("secure host, other port") << "ftps.example" << 2500 << 2500 << false;
        QTest::newRow("no secure host set") << "" << 21 << 21 << true;
        QTest::newRow("990") << "" << 990 << 990 << false;
        QTest::newRow("2500") << "" << 2500 << 2500 << false;
    }

    void portRules() {
        QFETCH(QString, secureHost);
        QFETCH(int, port);
        QFETCH(int, expectedPort);
        QFETCH(bool, expectedWinInet);
        ConnectionRig rig;
        rig.settings.Host = QStringLiteral("ftps.example");
        rig.settings.SecureHost = secureHost;
        // The callback plays the dialog: it edits settings and returns true, as for OK.
        runSettingsDialog(rig.context, [&] {
            rig.settings.FTPPort = port;
            rig.settings.WinInet = true;
            return true;
        });
        QCOMPARE(rig.settings.FTPPort, expectedPort);
        QCOMPARE(rig.settings.WinInet, expectedWinInet);
    }

    // A session stays only while the engine that opened it is still the one in use.
    void engineSwitchLogsOff_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("winInetBefore");
        QTest::addColumn<std::function<void(Settings&)>>("change");
        QTest::addColumn<bool>("stillConnected");
        QTest::newRow("port 990 turns the plain engine off")
            << int(FtpServerMode::Plain) << true
            << std::function<void(Settings&)>([](Settings& s) { s.FTPPort = 990; }) << false;
        QTest::newRow("engine switched on during an FTPS session")
            << int(FtpServerMode::Explicit) << false
            << std::function<void(Settings&)>([](Settings& s) {
                   s.FTPPort = 21;
                   s.WinInet = true;
               })
            << false;
        QTest::newRow("nothing switched")
            << int(FtpServerMode::Explicit) << false
            << std::function<void(Settings&)>([](Settings&) {}) << true;
    }

    // Logs on with the engine chosen by winInetBefore, changes settings through the dialog, and
    // checks whether the session survived.
    void engineSwitchLogsOff() {
        QFETCH(int, mode);
        QFETCH(bool, winInetBefore);
        QFETCH(std::function<void(Settings&)>, change);
        QFETCH(bool, stillConnected);
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode(mode)), qPrintable(server.error()));
        ConnectionRig rig;
        server.applyTo(rig.settings);
        rig.settings.WinInet = winInetBefore;
        QVERIFY(rig.facade.FtpLogon());
        runSettingsDialog(rig.context, [&] {
            change(rig.settings);
            return true;
        });
        QCOMPARE(rig.facade.FtpIsConnected(), stillConnected);
        QCOMPARE(rig.ui.connected, stillConnected);
        // Restoring WinInet makes the second query go to the engine that opened the session.
        rig.settings.WinInet = winInetBefore;
        QCOMPARE(rig.facade.FtpIsConnected(), stillConnected); // the old engine is closed too
    }

    // A wider range makes its folders, ends the session and rescans the local store.
    void widerJobTypeRange() {
        FtpServerFixture server;
        QVERIFY2(server.start(FtpServerMode::Plain), qPrintable(server.error()));
        ConnectionRig rig;
        server.applyTo(rig.settings);
        QVERIFY(rig.facade.FtpLogon());
        // A job placed in Type11 before the change shows, through a local list count of 1, that
        // the rescan ran.
        QVERIFY(QDir(rig.data.path()).mkdir(QStringLiteral("Type11")));
        QVERIFY(test::touch(rig.dataPath(QStringLiteral("Type11/") +
                                         test::jobName("N ", 7, QStringLiteral("TR001")))));
        runSettingsDialog(rig.context, [&] {
            rig.settings.UserType = QStringLiteral("1-12");
            return true;
        });
        for (const char* folder : {"Type10", "Type11", "Type12"})
            QVERIFY(QFileInfo(rig.dataPath(QLatin1String(folder))).isDir());
        QVERIFY(!rig.facade.FtpIsConnected());
        // Twelve folders, one for each type in 1-12.
        QCOMPARE(rig.localStore.jobTypeFolderCount, 12);
        QCOMPARE(rig.localList.count(), 1);

        // The same range again changes nothing more.
        QVERIFY(rig.facade.FtpLogon());
        // UserType is still 1-12, so the session from the second logon stays open.
        runSettingsDialog(rig.context, [] { return true; });
        QVERIFY(rig.facade.FtpIsConnected());
    }

    // When the callback returns false, runSettingsDialog returns false and the new type 20 gets no
    // folder.
    void programEndingSkipsTheRest() {
        ConnectionRig rig;
        QVERIFY(!runSettingsDialog(rig.context, [&] {
            rig.settings.UserType = QStringLiteral("20");
            return false;
        }));
        QVERIFY(!QFileInfo::exists(rig.dataPath(QStringLiteral("Type20"))));
    }
};

QTEST_GUILESS_MAIN(SettingsAftermathTest)
#include "test_settings_aftermath.moc"
