// A locked keyring unlocked through its own prompt, as a user does it: gcr-prompter on an X
// display of the test's own, answered with typed keys. The store asks in the background and
// answers every use at once meanwhile; the key arrives when the prompt is answered.
#include "core/settings/secret_store.h"

#include "support/keyring_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pv;

class TestKeyringPrompt : public QObject {
    Q_OBJECT

    QTemporaryDir m_case;
    KeyringSession m_session; // ended before its data folder goes

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_session.startPromptDisplay() && m_session.startBus() &&
                     m_session.startKeyring(m_case.path()),
                 qPrintable(m_session.error()));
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

        QVERIFY2(m_session.answerUnlockPrompt(), qPrintable(m_session.error()));
        QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), 1, 20000);
        QVERIFY(store.unavailableReason().isEmpty());
        QCOMPARE(store.unprotect(*sealed), std::optional<QString>("portal secret"));
        QVERIFY(!QFileInfo::exists(keyFile));
    }
};

QTEST_GUILESS_MAIN(TestKeyringPrompt)
#include "test_keyring_prompt.moc"
