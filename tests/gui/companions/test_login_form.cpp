// The portal login dialog against a real HTTPS portal on 127.0.0.1: remembered credentials
// log in without a click, a refusal shows "Login failed" and the portal's reason, and the
// dialog closes itself when its time is up.

#include "gui/companions/login_form.h"

#include "core/companions/portal_login.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings_store.h"
#include "support/gui/screenshot.h"
#include "support/portal_server_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using pv::test::PortalServerFixture;

// The portal server starts once for the whole class, while init gives every test its own data
// folder and secret store.
class TestLoginForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dataFolder;
    // Built in init with a key file inside the data folder and KeyringUse::Skip.
    std::unique_ptr<pv::SecretStore> m_secrets;
    PortalServerFixture m_portal;

    QString ftpbIni() const { return m_dataFolder->filePath(QStringLiteral("ftpb.ini")); }
    // Saves only WebUser and WebPass to ftpb.ini through the secret store, as the program would
    // store them, and returns settings aimed at the test portal.
    pv::Settings rememberLogin(const QString& user, const QString& password) {
        pv::Settings settings;
        m_portal.applyTo(settings);
        settings.WebUser = user;
        settings.WebPass = password;
        pv::saveSettingFields(ftpbIni(), settings, {&pv::Settings::WebUser, &pv::Settings::WebPass},
                              *m_secrets);
        return settings;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_portal.start(), qPrintable(m_portal.error()));
    }

    // A new folder for each test keeps one test's ftpb.ini and portal answer out of the next.
    void init() {
        m_dataFolder = std::make_unique<QTemporaryDir>();
        m_secrets = std::make_unique<pv::SecretStore>(m_dataFolder->filePath(QStringLiteral("key")),
                                                      pv::KeyringUse::Skip);
    }

    // A stale failed answer is written first, so a success read afterwards must come from this
    // login and not from an old file.
    void rememberedLoginClosesTheDialogWithTheAnswer() {
        pv::Settings settings =
            rememberLogin(PortalServerFixture::User, PortalServerFixture::Password);
        QFile stale(pv::portalAnswerPath(m_dataFolder->path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("[Startup]\nSuccess=0\nReason=old\n");
        stale.close();
        QWidget owner;
        pv::TfrmLogin login(settings, m_dataFolder->path(), *m_secrets, &owner);
        // If the login never finishes, the reject after 15 seconds ends exec with Rejected, so the
        // test fails instead of hanging.
        QTimer::singleShot(15000, &login, &QDialog::reject);

        QCOMPARE(login.exec(), int(QDialog::Accepted));

        QCOMPARE(login.edtUser->text(), PortalServerFixture::User);
        QCOMPARE(login.edtPass->text(), PortalServerFixture::Password);
        const pv::PortalLoginOutcome answer = pv::readPortalAnswer(m_dataFolder->path());
        QVERIFY(answer.success);
        // The answer file also carries the FTP user name the portal handed back.
        QCOMPARE(pv::IniFile(pv::portalAnswerPath(m_dataFolder->path()))
                     .readString("Startup", "UserName"),
                 PortalServerFixture::FtpUser);
        // The portal's host has been saved to ftpb.ini as well.
        QCOMPARE(pv::loadSettings(ftpbIni(), *m_secrets).Host, m_portal.host());
    }

    // A refused login keeps the dialog up with the run button enabled, shows the track memo with
    // its two lines and grows the dialog to 300 pixels.
    void refusalShowsLoginFailedAndTheReason() {
        pv::Settings settings = rememberLogin(PortalServerFixture::User, QStringLiteral("wrong"));
        QWidget owner;
        pv::TfrmLogin login(settings, m_dataFolder->path(), *m_secrets, &owner);
        login.show();

        QTRY_COMPARE_WITH_TIMEOUT(login.trackLines(),
                                  QStringList({"Login failed", "Invalid user name or password"}),
                                  15000);
        QVERIFY(login.isVisible());
        QVERIFY(login.btnRun->isEnabled());
        QVERIFY(login.memoTrack->isVisible());
        QCOMPARE(login.height(), 300);
        QVERIFY(pv::test::saveScreenshot(login, QStringLiteral("login_failed.png")));

        // A corrected password on the same dialog logs in and closes it.
        login.edtPass->setText(PortalServerFixture::Password);
        QTest::mouseClick(login.btnRun, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!login.isVisible(), 15000);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(pv::readPortalAnswer(m_dataFolder->path()).success);
    }

    // With an empty remembered password the user name is filled in but no login is tried; the
    // dialog keeps its small height of 106 with the status bar hidden.
    void withoutRememberedLoginTheDialogWaitsThenClosesItself() {
        pv::Settings settings = rememberLogin(PortalServerFixture::User, QString());
        QWidget owner;
        pv::TfrmLogin login(settings, m_dataFolder->path(), *m_secrets, &owner);
        QCOMPARE(login.Timer1->interval(), 30000);
        QVERIFY(login.Timer1->isActive());
        login.show();
        QTRY_COMPARE(login.edtUser->text(), PortalServerFixture::User);
        // Gives any unwanted login attempt time to write a track line before checking there is
        // none.
        QTest::qWait(300);
        QVERIFY(login.trackLines().isEmpty());
        QVERIFY(!login.StatusBar1->isVisible());
        QCOMPARE(login.height(), 106);

        // Restarting the 30-second timer at 50 ms makes it run out at once: the dialog rejects and
        // writes no answer file.
        login.Timer1->start(50);

        QTRY_VERIFY(!login.isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(pv::portalAnswerPath(m_dataFolder->path())));
    }
};

QTEST_MAIN(TestLoginForm)
#include "test_login_form.moc"
