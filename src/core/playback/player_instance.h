#pragma once
// One player per user: the first start listens on a local socket in the user's runtime folder
// (private to the user); a later start hands its voice file to that player and ends, so Play on
// the next job loads it into the window already open. A socket left behind by a player that was
// killed is taken over. A lock file makes two starts at the same moment take turns.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace pv {

class PlayerInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        Running,   // this process is the player (possibly without the socket: see error())
        HandedOver // the running player has the file: end now
    };

    // The socket's path: the runtime folder + "parlevox-player".
    static QString defaultSocketPath();

    explicit PlayerInstance(const QString& socketPath = defaultSocketPath(),
                            QObject* parent = nullptr);

    // `file` may be relative: the running player gets it as an absolute path. A start without
    // a file hands over an empty one: the running player comes to the front.
    Role start(const QString& file);
    // Why this player does not listen, or empty.
    QString error() const { return m_error; }
    // Only hands `file` over (as start() does first), without ever listening: true when a
    // running player took it. For a program that becomes the player some other way.
    bool handOver(const QString& file);

signals:
    // A later start's file (empty when it named none).
    void handedOver(const QString& path);

private:
    void listen();
    void receiveFrom(QLocalSocket* socket);
    void readPath(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer m_server;
    QString m_error;
};

} // namespace pv
