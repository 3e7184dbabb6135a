// The key of stored secrets against a real keyring: gnome-keyring-daemon on a private session
// bus of the test's own. A key is made only when the keyring answers that it has none; a locked
// keyring, or one that does not answer, changes nothing, and the old key serves again once the
// keyring is unlocked. Without any keyring the key file serves.
#include "core/settings/secret_key_source.h"
#include "core/settings/secret_store.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

using namespace pv;

// The Secret Service's secret structure (session, parameters, value, content type).
struct ServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(ServiceSecret)

QDBusArgument& operator<<(QDBusArgument& argument, const ServiceSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ServiceSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

namespace {

const QString keyringPassword = QStringLiteral("keyring password");
const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");

// A bus without service folders: nothing is started on demand, so "no keyring" is real.
const QByteArray busConfig = "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:tmpdir=/tmp</listen>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";

QString program(const QString& name, const QString& package) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is missing: install the Debian package %s", qPrintable(name),
               qPrintable(package));
    return path;
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QProcess m_bus;
    QProcess m_keyring;
    std::optional<QTemporaryDir> m_case;
    std::optional<QDBusConnection> m_control;

    QString keyFile() const { return m_case->filePath("config/parlevox.key"); }

    void startKeyring() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", m_case->filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", m_case->path());
        m_keyring.setProcessEnvironment(environment);
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(program("gnome-keyring-daemon", "gnome-keyring"),
                        {"--foreground", "--unlock", "--components=secrets"});
        QVERIFY2(m_keyring.waitForStarted(), "gnome-keyring-daemon did not start");
        m_keyring.write(keyringPassword.toUtf8());
        m_keyring.closeWriteChannel();
        const QDeadlineTimer deadline(10000);
        while (!m_control->interface()->isServiceRegistered(serviceName) && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(m_control->interface()->isServiceRegistered(serviceName),
                 "gnome-keyring-daemon did not take its name on the bus within 10 s");
    }

    QDBusMessage callService(const QString& interface, const QString& method,
                             const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(serviceName, "/org/freedesktop/secrets",
                                                           interface, method);
        call.setArguments(arguments);
        return m_control->call(call);
    }

    void lockKeyring() {
        const QDBusMessage reply = callService(
            "org.freedesktop.Secret.Service", "Lock",
            {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)})});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    // What a user does in the keyring's prompt, done through the daemon's own interface.
    void unlockKeyring() {
        const QDBusMessage session = callService("org.freedesktop.Secret.Service", "OpenSession",
                                                 {"plain", QVariant::fromValue(QDBusVariant(""))});
        QVERIFY2(session.type() == QDBusMessage::ReplyMessage, qPrintable(session.errorMessage()));
        const ServiceSecret secret{session.arguments().value(1).value<QDBusObjectPath>(),
                                   {},
                                   keyringPassword.toUtf8(),
                                   "text/plain"};
        const QDBusMessage reply = callService(
            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
            {QVariant::fromValue(QDBusObjectPath(loginCollection)), QVariant::fromValue(secret)});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    // The key as the keyring holds it now (looked up afresh, never made).
    QByteArray keyringKey() {
        const SecretKey found =
            loadOrCreateSecretKey(m_case->filePath("none/key"), KeyringUse::Try);
        return found.key;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qDBusRegisterMetaType<ServiceSecret>();
        QFile config(m_root.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly) && config.write(busConfig) == busConfig.size());
        config.close();
        m_bus.start(program("dbus-daemon", "dbus-daemon"),
                    {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        QVERIFY2(m_bus.waitForStarted() && m_bus.waitForReadyRead(10000),
                 "dbus-daemon gave no bus address within 10 s");
        const QByteArray address = m_bus.readLine().trimmed();
        // Set before anything in this process reaches for the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_control.emplace(QDBusConnection::connectToBus(QString::fromUtf8(address), "control"));
        QVERIFY(m_control->isConnected());
    }
    void init() {
        m_case.emplace();
        QVERIFY(m_case->isValid());
    }
    void cleanup() {
        if (m_keyring.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_keyring.processId()), SIGCONT);
            m_keyring.terminate();
            QVERIFY(m_keyring.waitForFinished(10000));
        }
        const QDeadlineTimer deadline(10000);
        while (m_control->interface()->isServiceRegistered(serviceName) && !deadline.hasExpired())
            QTest::qWait(20);
    }
    void cleanupTestCase() {
        m_bus.terminate();
        m_bus.waitForFinished(10000);
    }

    void withoutAKeyringTheKeyFileServes() {
        const SecretStore store(keyFile(), KeyringUse::Try);
        const std::optional<QString> sealed = store.protect("portal secret");
        QVERIFY(sealed);
        QCOMPARE(QFileInfo(keyFile()).size(), secretKeySize);
        QCOMPARE(SecretStore(keyFile(), KeyringUse::Try).unprotect(*sealed), "portal secret");
    }

    void aKeyIsMadeOnlyWhenTheKeyringHasNone() {
        startKeyring();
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
        startKeyring();
        const std::optional<QString> sealed =
            SecretStore(keyFile(), KeyringUse::Try).protect("portal secret");
        QVERIFY(sealed);
        const QByteArray kept = keyringKey();
        lockKeyring();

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

        unlockKeyring();
        QCOMPARE(keyringKey(), kept);
        // The same store looks again at a later use and opens what the old key protected.
        QTRY_COMPARE_WITH_TIMEOUT(store.unprotect(*sealed), std::optional<QString>("portal secret"),
                                  10000);
        QVERIFY(store.unavailableReason().isEmpty());
        QVERIFY(!QFileInfo::exists(keyFile()));
    }

    void aKeyringThatDoesNotAnswerChangesNothing() {
        startKeyring();
        QVERIFY(SecretStore(keyFile(), KeyringUse::Try).protect("portal secret"));
        const QByteArray kept = keyringKey();
        QCOMPARE(kept.size(), secretKeySize);
        QCOMPARE(::kill(pid_t(m_keyring.processId()), SIGSTOP), 0);
        const SecretKey found = loadOrCreateSecretKey(keyFile(), KeyringUse::Try, 500);
        ::kill(pid_t(m_keyring.processId()), SIGCONT);
        QVERIFY(found.key.isEmpty());
        QVERIFY2(found.unavailable.contains("did not answer"), qPrintable(found.unavailable));
        QVERIFY(!QFileInfo::exists(keyFile()));
        QCOMPARE(keyringKey(), kept);
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "test_keyring.moc"
