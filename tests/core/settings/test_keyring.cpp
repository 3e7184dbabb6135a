// The key of stored secrets against a real keyring: gnome-keyring-daemon on a private session
// bus of the test's own. A key is made only when the keyring answers that it has none; a locked
// keyring, or one that does not answer, changes nothing, and the old key serves again once the
// keyring is unlocked. Without any keyring the key file serves.
#include "core/settings/secret_key_source.h"
#include "core/settings/secret_store.h"

#include "support/keyring_session.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

using namespace pv;

class TestKeyring : public QObject {
    Q_OBJECT

    KeyringSession m_session;
    std::optional<QTemporaryDir> m_case;

    QString keyFile() const { return m_case->filePath("config/parlevox.key"); }

    // The key as the keyring holds it now (looked up afresh, never made).
    QByteArray keyringKey() {
        return loadOrCreateSecretKey(m_case->filePath("none/key"), KeyringUse::Try).key;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_session.startBus(), qPrintable(m_session.error()));
    }
    void init() {
        m_case.emplace();
        QVERIFY(m_case->isValid());
    }
    void cleanup() { m_session.stopKeyring(); }

    void withoutAKeyringTheKeyFileServes() {
        const SecretStore store(keyFile(), KeyringUse::Try);
        const std::optional<QString> sealed = store.protect("portal secret");
        QVERIFY(sealed);
        QCOMPARE(QFileInfo(keyFile()).size(), secretKeySize);
        QCOMPARE(SecretStore(keyFile(), KeyringUse::Try).unprotect(*sealed), "portal secret");
    }

    void aKeyIsMadeOnlyWhenTheKeyringHasNone() {
        QVERIFY2(m_session.startKeyring(m_case->path()), qPrintable(m_session.error()));
        const SecretStore first(keyFile(), KeyringUse::Try);
        const std::optional<QString> sealed = first.protect("portal secret");
        QVERIFY(sealed);
        QVERIFY(!QFileInfo::exists(keyFile()));
        const QByteArray kept = keyringKey();
        QCOMPARE(kept.size(), secretKeySize);
        // Later uses find the same key and make none.
        QCOMPARE(SecretStore(keyFile(), KeyringUse::Try).unprotect(*sealed), "portal secret");
        QCOMPARE(keyringKey(), kept);
    }

    // A locked keyring is asked to unlock in the background; until it is, nothing can be
    // protected, opened or blanked, no key is made, and the keyring's key is never replaced.
    void aLockedKeyringChangesNothingUntilUnlocked() {
        QVERIFY2(m_session.startKeyring(m_case->path()), qPrintable(m_session.error()));
        const std::optional<QString> sealed =
            SecretStore(keyFile(), KeyringUse::Try).protect("portal secret");
        QVERIFY(sealed);
        const QByteArray kept = keyringKey();
        QVERIFY2(m_session.lock(), qPrintable(m_session.error()));

        const SecretStore store(keyFile(), KeyringUse::Try);
        QCOMPARE(store.unprotect(*sealed), std::nullopt);
        QCOMPARE(store.protect("new secret"), std::nullopt);
        QCOMPARE(store.protect(QString()), std::nullopt);
        QVERIFY2(store.unavailableReason().contains("locked"),
                 qPrintable(store.unavailableReason()));
        QVERIFY(!QFileInfo::exists(keyFile()));
        // Nobody answers the prompt here: it ends dismissed, and still nothing changed.
        QTRY_VERIFY_WITH_TIMEOUT(store.unavailableReason().contains("dismissed"), 10000);
        QCOMPARE(store.unprotect(*sealed), std::nullopt);
        QVERIFY(!QFileInfo::exists(keyFile()));

        QVERIFY2(m_session.unlock(), qPrintable(m_session.error()));
        QCOMPARE(keyringKey(), kept);
        // The same store looks again at a later use and opens what the old key protected.
        QTRY_COMPARE_WITH_TIMEOUT(store.unprotect(*sealed), std::optional<QString>("portal secret"),
                                  10000);
        QVERIFY(store.unavailableReason().isEmpty());
        QVERIFY(!QFileInfo::exists(keyFile()));
    }

    void aKeyringThatDoesNotAnswerChangesNothing() {
        QVERIFY2(m_session.startKeyring(m_case->path()), qPrintable(m_session.error()));
        QVERIFY(SecretStore(keyFile(), KeyringUse::Try).protect("portal secret"));
        const QByteArray kept = keyringKey();
        QCOMPARE(kept.size(), secretKeySize);
        QCOMPARE(::kill(pid_t(m_session.keyringProcessId()), SIGSTOP), 0);
        const SecretKey found = loadOrCreateSecretKey(keyFile(), KeyringUse::Try, 500);
        ::kill(pid_t(m_session.keyringProcessId()), SIGCONT);
        QVERIFY(found.key.isEmpty());
        QVERIFY2(found.unavailable.contains("did not answer"), qPrintable(found.unavailable));
        QVERIFY(!QFileInfo::exists(keyFile()));
        QCOMPARE(keyringKey(), kept);
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
