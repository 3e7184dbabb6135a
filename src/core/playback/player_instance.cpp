#include "core/playback/player_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace pv {

namespace {

constexpr int ConnectTimeoutMs = 2000;
// A path line longer than this is nobody's voice file: the connection is dropped.
constexpr qint64 MaxLineBytes = 64 * 1024;

} // namespace

QString PlayerInstance::defaultSocketPath() {
    // Qt checks that the runtime folder is the user's own and private (0700).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("parlevox-player"));
}

PlayerInstance::PlayerInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), m_socketPath(socketPath) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            receiveFrom(socket);
    });
}

PlayerInstance::Role PlayerInstance::start(const QString& file) {
    // Without the turn (a lock that cannot be made) both may listen: the later one wins.
    QLockFile turn(m_socketPath + QStringLiteral(".lock"));
    turn.tryLock(2 * ConnectTimeoutMs);
    if (handOver(file))
        return Role::HandedOver;
    listen();
    return Role::Running;
}

bool PlayerInstance::handOver(const QString& file) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    const QString path = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    socket.write(path.toUtf8() + '\n');
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState ||
           socket.waitForDisconnected(ConnectTimeoutMs);
}

void PlayerInstance::listen() {
    // Nobody answered, so a socket file there was left by a player that is gone. Qt makes the
    // private socket aside and renames it into place, which replaces that leftover.
    if (!m_server.listen(m_socketPath))
        m_error = QStringLiteral("Another start of the player cannot hand its file to this one: "
                                 "%1 cannot be opened: %2")
                      .arg(m_socketPath, m_server.errorString());
}

void PlayerInstance::receiveFrom(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readPath(socket); });
    readPath(socket);
}

void PlayerInstance::readPath(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxLineBytes)
            socket->abort();
        return;
    }
    const QString path = QString::fromUtf8(socket->readLine()).chopped(1);
    socket->disconnectFromServer();
    emit handedOver(path);
}

} // namespace pv
