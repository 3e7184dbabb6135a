#include "gui/app/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace pv {

namespace {

constexpr int AnswerTimeoutMs = 2000;
const QByteArray RestoreRequest = "restore\n";
const QByteArray RestoreAcknowledged = "ok\n";

// The session's runtime folder when the desktop gives one. Without it Qt would fall back to the
// shared temporary folder, where another user can take the guard's name first: the user's own
// configuration folder serves instead.
QString guardFolder() {
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!session.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (QDir::cleanPath(folder) != QDir::cleanPath(session))
            folder.clear(); // refused by Qt as not the user's own
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_socketPath(QDir(guardFolder()).filePath(name)),
      m_lock(m_socketPath + QStringLiteral(".lock")) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answerRestoreRequest);
}

bool SingleInstance::becomeFirstInstance() {
    if (!m_lock.tryLock(0))
        return false;
    // The lock is ours, so a socket file left behind belongs to a crashed instance.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(m_socketPath);
    return true;
}

bool SingleInstance::askRunningInstanceToRestore() {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(RestoreRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    return socket.readLine() == RestoreAcknowledged;
}

void SingleInstance::answerRestoreRequest() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == RestoreRequest) {
                emit restoreRequested();
                socket->write(RestoreAcknowledged);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace pv
