/*
 * Gives a test its own Secret Service: an optional Xvfb display for the unlock prompt, a private
 * dbus-daemon whose address becomes this process's session bus, and a gnome-keyring-daemon with
 * its own data folder. The steps depend on their order. The display name decides whether the bus
 * gets a service folder for the prompter, and the bus address must be in the environment before
 * the keyring inherits it. lock() and unlock() change the login collection over the bus, and
 * answerUnlockPrompt() types into the prompt window with xdotool.
 */
#include "keyring_session.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <functional>

// The Secret Service's secret structure (session, parameters, value, content type).
struct ServiceSecret {
    // The fields' order is the marshalled order, giving the D-Bus signature (oayays).
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// Lets QVariant hold the struct; qDBusRegisterMetaType in startBus() adds the D-Bus marshalling
// that unlock() relies on.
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

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString loginCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");
constexpr int startMs = 10000;

QByteArray busConfig(const QString& serviceFolder) {
    // A session bus that listens on a fresh socket under /tmp. Its default policy lets any client
    // send to anyone, eavesdrop and own any name.
    QByteArray config = "<busconfig>\n"
                        "  <type>session</type>\n"
                        "  <listen>unix:tmpdir=/tmp</listen>\n"
                        "  <policy context=\"default\">\n"
                        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                        "    <allow eavesdrop=\"true\"/>\n"
                        "    <allow own=\"*\"/>\n"
                        "  </policy>\n";
    // The bus can start the prompter on demand, by the name in its .service file, only when a
    // service folder is given.
    if (!serviceFolder.isEmpty())
        config += "  <servicedir>" + serviceFolder.toUtf8() + "</servicedir>\n";
    return config + "</busconfig>\n";
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool waitFor(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(startMs);
    // QTest::qWait keeps the event loop running between checks, every 20 ms. done() is asked once
    // more after the deadline, so a condition met at the last moment still counts.
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

} // namespace

const QString KeyringSession::password = QStringLiteral("keyring password");

// Gives the full path. A missing program ends the test process through qFatal, naming the Debian
// package that provides it.
QString requiredProgram(const QString& name, const QString& package) {
    QString path = QStandardPaths::findExecutable(name);
    // The keyring's prompt is a helper program, not on the PATH.
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/libexec")});
    if (path.isEmpty())
        qFatal("%s is missing: install the Debian package %s", qPrintable(name),
               qPrintable(package));
    return path;
}

KeyringSession::~KeyringSession() {
    // The keyring goes first, while the bus it leaves is still up; then the bus, then the display.
    // Each gets SIGTERM and up to 10 s to end.
    stopKeyring();
    m_bus.terminate();
    m_bus.waitForFinished(startMs);
    m_display.terminate();
    m_display.waitForFinished(startMs);
}

bool KeyringSession::fail(const QString& why) {
    // Records why and returns false, so callers write `step || fail(why)` and return false with
    // the error set.
    m_error = why;
    return false;
}

bool KeyringSession::startPromptDisplay() {
    // Every program the prompt needs is looked for first: a missing one ends the test, which
    // must not leave a display server behind.
    requiredProgram("gcr-prompter", "gcr");
    requiredProgram("xdotool", "xdotool");
    // The display number comes on standard output once the server is ready.
    m_display.start(requiredProgram("Xvfb", "xvfb"),
                    {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!m_display.waitForStarted(startMs) || !m_display.waitForReadyRead(2 * startMs))
        return fail("Xvfb did not start within 20 s");
    // A line "99" becomes the name ":99".
    m_displayName = ":" + QString::fromLatin1(m_display.readLine().trimmed());
    return true;
}

bool KeyringSession::startBus() {
    qDBusRegisterMetaType<ServiceSecret>();
    QString serviceFolder;
    if (!m_displayName.isEmpty()) {
        // The keyring starts its prompt through the bus, as a desktop session does.
        serviceFolder = m_root.filePath("services");
        // The .service file maps the prompter's bus name to the gcr-prompter program.
        const QByteArray service = "[D-BUS Service]\nName=org.gnome.keyring.SystemPrompter\nExec=" +
                                   requiredProgram("gcr-prompter", "gcr").toUtf8() + "\n";
        if (!QDir().mkpath(serviceFolder) ||
            !writeText(serviceFolder + "/org.gnome.keyring.SystemPrompter.service", service))
            return fail("the prompt's service file could not be written");
        // DISPLAY set on the bus passes to the prompter it activates, which then opens its window
        // on the Xvfb display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_displayName);
        m_bus.setProcessEnvironment(environment);
    }
    const QString config = m_root.filePath("bus.conf");
    if (!writeText(config, busConfig(serviceFolder)))
        return fail("the bus configuration could not be written");
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bus.start(requiredProgram("dbus-daemon", "dbus-daemon"),
                {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!m_bus.waitForStarted(startMs) || !m_bus.waitForReadyRead(startMs))
        return fail("dbus-daemon gave no bus address within 10 s");
    const QByteArray address = m_bus.readLine().trimmed();
    // Set before anything in this process reaches for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // A named private connection to the new bus, used by every later call here instead of the
    // default session bus.
    m_control.emplace(QDBusConnection::connectToBus(QString::fromUtf8(address), "control"));
    return m_control->isConnected() || fail("the test could not connect to its bus");
}

bool KeyringSession::startKeyring(const QString& dataFolder) {
    if (!QDir().mkpath(dataFolder + "/data"))
        return fail("the keyring's folder could not be made");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The keyring's data and runtime files stay inside dataFolder. systemEnvironment() is read at
    // this point, so it already carries the bus address that startBus() set.
    environment.insert("XDG_DATA_HOME", dataFolder + "/data");
    environment.insert("XDG_RUNTIME_DIR", dataFolder);
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyring.start(requiredProgram("gnome-keyring-daemon", "gnome-keyring"),
                    {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted(startMs))
        return fail("gnome-keyring-daemon did not start");
    // With --unlock, the daemon reads the password from standard input; closing the write channel
    // ends that input.
    m_keyring.write(password.toUtf8());
    m_keyring.closeWriteChannel();
    // The keyring is ready once its service name is on the bus, which is polled through the
    // control connection.
    return waitFor([this] { return m_control->interface()->isServiceRegistered(serviceName); }) ||
           fail("gnome-keyring-daemon did not take its name on the bus within 10 s");
}

void KeyringSession::stopKeyring() {
    if (m_keyring.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_keyring.processId()), SIGCONT);
    m_keyring.terminate();
    m_keyring.waitForFinished(startMs);
    // Waiting for the name to leave the bus keeps a later startKeyring() from finding the old
    // registration and returning early.
    waitFor([this] { return !m_control->interface()->isServiceRegistered(serviceName); });
}

bool KeyringSession::lock() {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, servicePath,
                                                       "org.freedesktop.Secret.Service", "Lock");
    call.setArguments(
        {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(loginCollection)})});
    const QDBusMessage reply = m_control->call(call);
    return reply.type() == QDBusMessage::ReplyMessage || fail(reply.errorMessage());
}

bool KeyringSession::unlock() {
    QDBusMessage open = QDBusMessage::createMethodCall(
        serviceName, servicePath, "org.freedesktop.Secret.Service", "OpenSession");
    // "plain" takes an empty variant as input and needs no key exchange. The reply's second
    // argument is the new session's object path.
    open.setArguments({"plain", QVariant::fromValue(QDBusVariant(""))});
    const QDBusMessage session = m_control->call(open);
    if (session.type() != QDBusMessage::ReplyMessage)
        return fail(session.errorMessage());
    const ServiceSecret secret{
        session.arguments().value(1).value<QDBusObjectPath>(), {}, password.toUtf8(), "text/plain"};
    // gnome-keyring's own method takes the collection and the password, wrapped as a secret of the
    // session opened above.
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName, servicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
        "UnlockWithMasterPassword");
    call.setArguments(
        {QVariant::fromValue(QDBusObjectPath(loginCollection)), QVariant::fromValue(secret)});
    const QDBusMessage reply = m_control->call(call);
    return reply.type() == QDBusMessage::ReplyMessage || fail(reply.errorMessage());
}

// Runs xdotool on the session's display; its output, or nullopt when it failed.
std::optional<QByteArray> KeyringSession::xdotool(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_displayName);
    process.setProcessEnvironment(environment);
    process.start(requiredProgram("xdotool", "xdotool"), arguments);
    // A time-out and a non-zero exit both give nullopt; empty output is still a value.
    if (!process.waitForFinished(startMs) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

bool KeyringSession::answerUnlockPrompt() {
    QByteArray window;
    const QDeadlineTimer deadline(2 * startMs);
    // Polls every 100 ms for up to 20 s. search prints window ids one per line, and the first one
    // is taken; it is empty when the search failed or found nothing.
    while (window.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(100);
        window =
            xdotool({"search", "--name", "Unlock"}).value_or(QByteArray()).split('\n').value(0);
    }
    if (window.isEmpty())
        return fail("the keyring's unlock prompt did not show within 20 s");
    // An optional with a value tests true even when its output is empty, so only a failed run
    // counts as an error here.
    if (!xdotool({"windowfocus", window}))
        return fail("the unlock prompt could not be given the focus");
    QTest::qWait(300);
    // Types the password at one key every 20 ms, then presses Return. Return is sent only when the
    // typing succeeded.
    return (xdotool({"type", "--delay", "20", password}) && xdotool({"key", "Return"})) ||
           fail("the password could not be typed into the unlock prompt");
}
