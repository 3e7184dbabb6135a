#pragma once
// A keyring of the test's own: a private session bus (dbus-daemon) with gnome-keyring-daemon on
// it, whose login collection the test locks and unlocks. The bus has no service folders, so
// nothing else starts on it, except the keyring's unlock prompt (gcr-prompter) when the session
// has an X display of its own (Xvfb), where the test answers the prompt with typed keys.
// The process's DBUS_SESSION_BUS_ADDRESS points at the bus from startBus() on.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class KeyringSession {
public:
    static const QString password;

    ~KeyringSession();

    // Each start gives false with the reason in error() when it fails. The prompt's display
    // comes before the bus.
    bool startPromptDisplay();
    bool startBus();
    bool startKeyring(const QString& dataFolder);
    void stopKeyring();
    qint64 keyringProcessId() const { return m_keyring.processId(); }

    bool lock();
    // What a user does in the keyring's prompt, done through the daemon's own interface.
    bool unlock();
    // Types the keyring's password into its unlock prompt once the prompt is on screen.
    bool answerUnlockPrompt();

    const QString& error() const { return m_error; }

private:
    bool fail(const QString& why);
    std::optional<QByteArray> xdotool(const QStringList& arguments);

    QTemporaryDir m_root;
    QProcess m_display;
    QString m_displayName;
    QProcess m_bus;
    QProcess m_keyring;
    std::optional<QDBusConnection> m_control;
    QString m_error;
};

// The program's path; ends the test with the package to install when it is missing.
QString requiredProgram(const QString& name, const QString& package);
