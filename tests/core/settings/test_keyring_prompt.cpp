// A locked keyring unlocked through its own prompt, as a user does it: gcr-prompter on an X
// display of the test's own, answered with typed keys. The store asks in the background and
// answers every use at once meanwhile; the key arrives when the prompt is answered.
#include "core/settings/secret_store.h"

#include "keyring_session.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

namespace {

// Runs xdotool; its output, or nullopt when it failed.
std::optional<QByteArray> xdotool(const QString& display, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    process.setProcessEnvironment(environment);
    process.start(requiredProgram("xdotool", "xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

class TestKeyringPrompt : public QObject {
    Q_OBJECT

    QProcess m_display;
    QString m_displayName;
    KeyringSession m_session;
    QTemporaryDir m_case;

    // Types the keyring's password into its unlock prompt once the prompt is on screen.
    void answerThePrompt() {
        QByteArray window;
        const QDeadlineTimer deadline(20000);
        while (window.isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(100);
            window = xdotool(m_displayName, {"search", "--name", "Unlock"})
                         .value_or(QByteArray())
                         .split('\n')
                         .value(0);
        }
        QVERIFY2(!window.isEmpty(), "the keyring's unlock prompt did not show within 20 s");
        QVERIFY(xdotool(m_displayName, {"windowfocus", window}));
        QTest::qWait(300);
        QVERIFY(xdotool(m_displayName, {"type", "--delay", "20", KeyringSession::password}));
        QVERIFY(xdotool(m_displayName, {"key", "Return"}));
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The display number comes on standard output once the server is ready.
        m_display.start(requiredProgram("Xvfb", "xvfb"),
                        {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY2(m_display.waitForStarted() && m_display.waitForReadyRead(20000),
                 "Xvfb did not start within 20 s");
        m_displayName = ":" + QString::fromLatin1(m_display.readLine().trimmed());
        QVERIFY2(m_session.startBus(m_displayName), qPrintable(m_session.error()));
        QVERIFY2(m_session.startKeyring(m_case.path()), qPrintable(m_session.error()));
    }
    void cleanupTestCase() {
        m_session.stopKeyring();
        m_display.terminate();
        m_display.waitForFinished(10000);
    }

    void lockedKeyringIsUnlockedThroughItsPrompt() {
        const QString keyFile = m_case.filePath("config/parlevox.key");
        const std::optional<QString> sealed =
            SecretStore(keyFile, KeyringUse::Try).protect("portal secret");
        QVERIFY(sealed);
        QVERIFY2(m_session.lock(), qPrintable(m_session.error()));

        const SecretStore store(keyFile, KeyringUse::Try);
        QSignalSpy arrived(&store, &SecretStore::keyArrived);
        QElapsedTimer answered;
        answered.start();
        QCOMPARE(store.unprotect(*sealed), std::nullopt);
        QCOMPARE(store.protect("new secret"), std::nullopt);
        // The prompt is waited for in the background, never by the caller.
        QVERIFY2(answered.elapsed() < 3000, qPrintable(QString::number(answered.elapsed())));
        QVERIFY2(store.unavailableReason().contains("locked"),
                 qPrintable(store.unavailableReason()));

        answerThePrompt();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 20000);
        QVERIFY(store.unavailableReason().isEmpty());
        QCOMPARE(store.unprotect(*sealed), std::optional<QString>("portal secret"));
        QVERIFY(!QFileInfo::exists(keyFile));
    }
};

QTEST_GUILESS_MAIN(TestKeyringPrompt)
#include "test_keyring_prompt.moc"
