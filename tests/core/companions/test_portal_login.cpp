// The portal login against a real HTTPS portal on 127.0.0.1: host choice, what is stored and
// remembered, and how every kind of failure reads (never with the password in it).

#include "core/companions/portal_answer.h"
#include "core/companions/portal_host.h"
#include "core/companions/portal_login.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings_store.h"
#include "support/file_mode.h"
#include "support/ftp_server_fixture.h"
#include "support/portal_server_fixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using pv::test::PortalMode;
using pv::test::PortalServerFixture;

// One data folder and one secret store serve every test; init() deletes ftpb.ini and the stored
// answer before each test, so no test sees a login or an answer left by an earlier one.
class TestPortalLogin : public QObject {
    Q_OBJECT

private:
    // The data folder handed to portalLogin: it holds the answer file, ftpb.ini and the secret
    // store's key file for the whole run.
    QTemporaryDir m_dataFolder;
    // Built in initTestCase rather than at construction, only after the folder is confirmed valid,
    // because its key file lives inside that folder.
    std::unique_ptr<pv::SecretStore> m_secrets;

    QString ftpbIni() const { return m_dataFolder.filePath(QStringLiteral("ftpb.ini")); }
    // Gives an empty string when there is no answer file, so a contains() check fails cleanly
    // instead of the test aborting.
    QString answerText() const {
        QFile file(pv::portalAnswerPath(m_dataFolder.path()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // Two-second connect and response timeouts keep the silent-portal and refused-connection cases
    // short; applyTo points the settings at this fixture's portal.
    pv::Settings settingsFor(const PortalServerFixture& portal) const {
        pv::Settings settings;
        portal.applyTo(settings);
        settings.ConnectTimeout = 2;
        settings.ResponseTimeout = 2;
        return settings;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dataFolder.isValid());
        m_secrets = std::make_unique<pv::SecretStore>(m_dataFolder.filePath(QStringLiteral("key")),
                                                      pv::KeyringUse::Skip);
    }

    void init() {
        QFile::remove(ftpbIni());
        pv::discardPortalAnswer(m_dataFolder.path());
    }

    // A two-letter user-name prefix picks its own host in any letter case, e.g. "CSmith" starts
    // with "CS" and gets PortalHostCS; one letter, an unknown prefix or an empty name all fall
    // back to PortalHost.
    void hostFollowsTheUserNamePrefix_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("host");
        QTest::newRow("cs any case") << "CSmith"
                                     << "cs.example";
        QTest::newRow("qs") << "qs01"
                            << "qs.example";
        QTest::newRow("az") << "aZ"
                            << "az.example";
        QTest::newRow("vt") << "vtx"
                            << "vt.example";
        QTest::newRow("one character") << "c"
                                       << "main.example";
        QTest::newRow("other prefix") << "sc"
                                      << "main.example";
        QTest::newRow("empty") << ""
                               << "main.example";
    }
    void hostFollowsTheUserNamePrefix() {
        QFETCH(QString, userName);
        QFETCH(QString, host);
        pv::Settings settings;
        settings.PortalHost = QStringLiteral("main.example");
        settings.PortalHostCS = QStringLiteral("cs.example");
        settings.PortalHostQS = QStringLiteral("qs.example");
        settings.PortalHostAZ = QStringLiteral("az.example");
        settings.PortalHostVT = QStringLiteral("vt.example");
        QCOMPARE(pv::portalHostFor(userName, settings), host);
    }

    // An empty problem means the body must be accepted; otherwise the returned problem must
    // contain that text. The refusal row shows that section and key names match in any case and
    // that Success counts only inside Startup.
    void answerMustBeAUsableSettingsFile_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("problem");
        QTest::newRow("success") << QByteArray("[Startup]\r\nSuccess=1\r\nUserName=u\r\n"
                                               "Password=p\r\n")
                                 << QString();
        QTest::newRow("refusal, comment, other section")
            << QByteArray("; portal\n[Other]\nSuccess=1\n[startup]\nsuccess=0\nReason=No\n")
            << QString();
        QTest::newRow("empty") << QByteArray(" \r\n") << "empty answer";
        QTest::newRow("html") << QByteArray("<html><body>Error</body></html>")
                              << "not a settings file";
        // The explicit length of 20 cuts the literal after "\x01", so the body ends in one control
        // byte and "\x02" is left out.
        QTest::newRow("binary") << QByteArray("[Startup]\nSuccess=1\x01\x02", 20)
                                << "not a settings file";
        QTest::newRow("unclosed section")
            << QByteArray("[Startup\nSuccess=1\n") << "not a settings file";
        QTest::newRow("Success outside Startup")
            << QByteArray("[Other]\nSuccess=1\n[Startup]\nReason=x\n") << "no Success value";
        QTest::newRow("Success not a number")
            << QByteArray("[Startup]\nSuccess=yes\n") << "no Success value";
        QTest::newRow("success without account")
            << QByteArray("[Startup]\nSuccess=1\nUserName=u\n") << "lacks the FTP account";
        // The header "[Startup]\nSuccess=0\n" is 20 bytes, so the body is PortalAnswerLimit plus
        // 20 bytes and must be rejected for size alone.
        QTest::newRow("too large")
            << QByteArray("[Startup]\nSuccess=0\n") + QByteArray(pv::PortalAnswerLimit, ';')
            << "larger than 64 KiB";
    }
    void answerMustBeAUsableSettingsFile() {
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        // No value means the body is usable; value_or turns the optional into a readable failure
        // message in either direction.
        const std::optional<QString> found = pv::portalAnswerProblem(body);
        if (problem.isEmpty())
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
        else
            QVERIFY2(found && found->contains(problem), qPrintable(found.value_or("none")));
    }

    void successStoresTheAnswerAndRemembersTheLogin() {
        PortalServerFixture portal;
        QVERIFY2(portal.start(), qPrintable(portal.error()));
        pv::Settings settings = settingsFor(portal);
        // A different FTP host shows that a successful login overwrites Host with the portal's
        // host.
        settings.Host = QStringLiteral("old.ftp.example");

        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, m_dataFolder.path(), *m_secrets, PortalServerFixture::User,
                            PortalServerFixture::Password);

        QVERIFY2(outcome.success, qPrintable(outcome.reason));
        // It holds the account's passwords until connect imports it.
        QCOMPARE(fileMode(pv::portalAnswerPath(m_dataFolder.path())), 0600);
        const pv::IniFile answer(pv::portalAnswerPath(m_dataFolder.path()));
        QCOMPARE(answer.readString("Startup", "UserName"), PortalServerFixture::FtpUser);
        QCOMPARE(answer.readString("Startup", "Password"), PortalServerFixture::FtpPassword);
        QCOMPARE(answer.readString("Startup", "EncryptPassword"),
                 PortalServerFixture::EncryptPassword);
        QCOMPARE(answer.readString("Startup", "ImportID"), PortalServerFixture::ImportID);
        QCOMPARE(answer.readString("Startup", "JobTypes"), PortalServerFixture::JobTypes);

        // The caller's settings change in place as well as in the saved file.
        QCOMPARE(settings.Host, portal.host());
        const pv::Settings saved = pv::loadSettings(ftpbIni(), *m_secrets);
        QCOMPARE(saved.Host, portal.host());
        QCOMPARE(saved.WebUser, PortalServerFixture::User);
        QCOMPARE(saved.WebPass, PortalServerFixture::Password);
        // loadSettings gives the web password back, yet the raw bytes of ftpb.ini must never hold
        // it as plain text.
        QFile raw(ftpbIni());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains(PortalServerFixture::Password.toUtf8()));
    }

    // A refusal still counts as a usable answer: it is stored with Success=0 and its reason is
    // returned unchanged.
    void refusalStoresTheReason() {
        PortalServerFixture portal;
        QVERIFY2(portal.start(), qPrintable(portal.error()));
        pv::Settings settings = settingsFor(portal);

        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, m_dataFolder.path(), *m_secrets, PortalServerFixture::User,
                            QStringLiteral("wrong"));

        QVERIFY(!outcome.success);
        QCOMPARE(outcome.reason, QStringLiteral("Invalid user name or password"));
        QVERIFY(answerText().contains(QStringLiteral("Success=0")));
        // A later good attempt replaces the refusal.
        QVERIFY(pv::portalLogin(settings, m_dataFolder.path(), *m_secrets,
                                PortalServerFixture::User, PortalServerFixture::Password)
                    .success);
        QVERIFY(answerText().contains(QStringLiteral("Success=1")));
    }

    // The negative modes are not fixture modes: -1 stops the portal so its port refuses the
    // connection, and -2 verifies against another fixture's CA so the portal's certificate is
    // rejected.
    void failuresStoreNothingAndSayWhy_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("binary noise") << int(PortalMode::Garbage) << "not a settings file";
        QTest::newRow("error page") << int(PortalMode::Html) << "not a settings file";
        QTest::newRow("huge answer") << int(PortalMode::Huge) << "larger than 64 KiB";
        QTest::newRow("no answer") << int(PortalMode::Silent) << "did not answer in time";
        QTest::newRow("portal down") << -1 << "refused the connection";
        QTest::newRow("untrusted certificate") << -2 << "certificate was refused";
    }
    // A stale Success=1 answer is written before the call, so the final check shows that every
    // failure also removes an earlier answer rather than leaving it behind.
    void failuresStoreNothingAndSayWhy() {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        PortalServerFixture portal;
        QVERIFY2(portal.start(mode < 0 ? PortalMode::Normal : PortalMode(mode)),
                 qPrintable(portal.error()));
        pv::Settings settings = settingsFor(portal);
        // The portal is stopped only after settingsFor has taken its host and port, so the
        // settings name a server that is no longer listening.
        if (mode == -1)
            portal.stop();
        if (mode == -2)
            settings.CAFile = pv::test::FtpServerFixture::foreignCaFile();
        QFile stale(pv::portalAnswerPath(m_dataFolder.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("[Startup]\nSuccess=1\n");
        stale.close();

        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, m_dataFolder.path(), *m_secrets, PortalServerFixture::User,
                            PortalServerFixture::Password);

        QVERIFY(!outcome.success);
        QVERIFY2(outcome.reason.contains(reason), qPrintable(outcome.reason));
        // Neither the password nor "pwd" may leak into a failure message.
        QVERIFY(!outcome.reason.contains(PortalServerFixture::Password));
        QVERIFY(!outcome.reason.contains(QLatin1String("pwd")));
        QVERIFY(!QFile::exists(pv::portalAnswerPath(m_dataFolder.path())));
    }

    // The silent portal never answers and the response timeout is 60 seconds, so only cancellation
    // can end the call within 5 seconds.
    void cancelEndsTheRequest() {
        PortalServerFixture portal;
        QVERIFY2(portal.start(PortalMode::Silent), qPrintable(portal.error()));
        pv::Settings settings = settingsFor(portal);
        settings.ResponseTimeout = 60;
        int calls = 0;
        QElapsedTimer timer;
        timer.start();

        // The callback returns true on its first two calls and false on the third, and the outcome
        // must then read as cancelled.
        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, m_dataFolder.path(), *m_secrets, PortalServerFixture::User,
                            PortalServerFixture::Password, [&calls] { return ++calls < 3; });

        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(outcome.reason, QStringLiteral("The login was cancelled"));
        QVERIFY(!QFile::exists(pv::portalAnswerPath(m_dataFolder.path())));
    }

    // The "cs-user" prefix selects PortalHostCS, which is left empty here, so the login has no
    // portal to ask even though PortalHost is set.
    void unconfiguredPortalKeepsTheFtpHost() {
        pv::Settings settings;
        settings.Host = QStringLiteral("ftp.example");
        settings.PortalHost = QStringLiteral("portal.example");

        const pv::PortalLoginOutcome outcome =
            pv::portalLogin(settings, m_dataFolder.path(), *m_secrets, QStringLiteral("cs-user"),
                            QStringLiteral("pw"));

        QVERIFY(!outcome.success);
        QVERIFY(outcome.reason.contains(QLatin1String("No portal server is configured")));
        // The FTP host stays as it was, yet the web user name is still saved.
        QCOMPARE(settings.Host, QStringLiteral("ftp.example"));
        QCOMPARE(pv::loadSettings(ftpbIni(), *m_secrets).WebUser, QStringLiteral("cs-user"));
    }
};

QTEST_GUILESS_MAIN(TestPortalLogin)
#include "test_portal_login.moc"
