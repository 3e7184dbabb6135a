#pragma once
// A keyring of the test's own: a private session bus (dbus-daemon) with gnome-keyring-daemon on
// it, whose login collection the test locks and unlocks. The bus has no service folders, so
// nothing else starts on it, except the keyring's unlock prompt when an X display is given.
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

    // Each start gives false with the reason in error() when it fails.
    bool startBus(const QString& promptDisplay = {});
    bool startKeyring(const QString& dataFolder);
    void stopKeyring();
    qint64 keyringProcessId() const { return m_keyring.processId(); }

    bool lock();
    // What a user does in the keyring's prompt, done through the daemon's own interface.
    bool unlock();

    const QString& error() const { return m_error; }

private:
    bool fail(const QString& why);

    QTemporaryDir m_root;
    QProcess m_bus;
    QProcess m_keyring;
    std::optional<QDBusConnection> m_control;
    QString m_error;
};

// The program's path; ends the test with the package to install when it is missing.
QString requiredProgram(const QString& name, const QString& package);
