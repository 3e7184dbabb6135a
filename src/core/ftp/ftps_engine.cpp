/*
 * Drives the connection object for the FTPS side of the facade: each operation checks the engine's
 * own connected flag, resolves its paths against the tracked remote folder, runs one connection
 * call and turns the outcome into an FtpResult through finish. The constructor forwards the
 * connection's notes, block counts, notices and download size to the on* callbacks, filtering
 * protocol lines on the way. m_connected is set only by a successful logon and cleared by logoff
 * or by any outcome that reports the connection lost, which is what lets the facade see a session
 * vanish after a step.
 */
#include "core/ftp/ftps_engine.h"

#include "core/ftp/remote_path.h"

namespace pv {

FtpTls sslStartModeForPort(int port) {
    // Only these three ports select TLS, 2500 explicit and the other two implicit; any other port
    // gives plain FTP.
    switch (port) {
    case 2500:
        return FtpTls::Explicit;
    case 990:
    case 11754:
        return FtpTls::Implicit;
    default:
        return FtpTls::None;
    }
}

FtpsEngine::FtpsEngine() {
    m_connection.note = [this](FtpNote kind, const QString& line) { onNote(kind, line); };
    m_connection.transferred = [this](qint64 block) {
        // Blocks are summed into a running total that download and upload reset, so onTransfer
        // always gets the bytes moved so far in this transfer.
        m_transferred += block;
        if (onTransfer)
            onTransfer(m_transferred);
    };
    m_connection.notice = [this](const QString& line) { connectionStatus(line); };
    m_connection.downloadSizeKnown = [this](qint64 bytes) {
        if (onDownloadSize)
            onDownloadSize(bytes);
    };
}

void FtpsEngine::setPump(std::function<void()> pump) {
    m_connection.pump = std::move(pump);
}

void FtpsEngine::onNote(FtpNote kind, const QString& line) {
    if (kind == FtpNote::Text) {
        // Text notes go only to onSslStatus, and only when they mention SSL, TLS or a certificate;
        // the rest are dropped.
        if (onSslStatus &&
            (line.contains(QStringLiteral("SSL")) || line.contains(QStringLiteral("TLS")) ||
             line.contains(QStringLiteral("certificate"))))
            onSslStatus(line);
        return;
    }
    // Protocol lines containing PASS or NOOP never reach the trail, so neither the password
    // command nor keep-alive traffic is shown.
    if (line.contains(QStringLiteral("PASS")) || line.contains(QStringLiteral("NOOP")))
        return;
    if (onProtocolTrail)
        onProtocolTrail(line);
}

void FtpsEngine::connectionStatus(const QString& text) {
    if (onConnectionStatus)
        onConnectionStatus(text);
}

// A failure goes back to the caller, who reports it; the error event is for failures nobody
// else reports.
FtpResult FtpsEngine::finish(const FtpOutcome& outcome) {
    if (outcome.ok())
        return {};
    // Only a lost connection clears the flag; an ordinary command failure leaves the session
    // counted as open.
    if (outcome.connectionLost)
        m_connected = false;
    return {false, outcome.message};
}

FtpResult FtpsEngine::notConnected() {
    return finish({CURLE_COULDNT_CONNECT, "Not connected"});
}

QString FtpsEngine::absolute(const QString& path) const {
    return resolveRemotePath(m_remotePath, path);
}

FtpResult FtpsEngine::logon(const FtpServer& server) {
    FtpServer session = server;
    if (!session.passive && session.tls != FtpTls::None) {
        // libcurl's active mode over TLS hangs until the time-out.
        session.passive = true;
        connectionStatus(QStringLiteral("Active mode is not available over TLS; using passive "
                                        "mode."));
    }
    // Any earlier connection is closed and the flag cleared first, so a failed logon leaves the
    // engine not connected.
    m_connection.close();
    m_connection.setServer(session);
    m_connected = false;
    connectionStatus(QStringLiteral("Connecting to %1:%2").arg(session.host).arg(session.port));
    const FtpResult result = finish(m_connection.logon());
    if (!result.ok)
        return result;
    m_connected = true;
    // The folder the server entered at logon becomes the base for relative paths.
    m_remotePath = m_connection.entryPath();
    connectionStatus(QStringLiteral("Connected to ") + session.host);
    return result;
}

FtpResult FtpsEngine::logoff() {
    m_connection.close();
    m_connected = false;
    m_remotePath.clear();
    connectionStatus(QStringLiteral("Disconnected"));
    return {};
}

FtpResult FtpsEngine::setRemotePath(const QString& folder) {
    if (!m_connected)
        return notConnected();
    const QString path = absolute(folder);
    // m_remotePath changes only after the server has accepted the folder.
    const FtpResult result = finish(m_connection.changeDir(path));
    if (result.ok)
        m_remotePath = path;
    return result;
}

FtpResult FtpsEngine::download(const QString& remote, const QString& local, qint64 expectedSize) {
    if (!m_connected)
        return notConnected();
    m_transferred = 0;
    return finish(m_connection.downloadToFile(absolute(remote), local, expectedSize));
}

FtpResult FtpsEngine::upload(const QString& local, const QString& remote) {
    if (!m_connected)
        return notConnected();
    m_transferred = 0;
    bool started = false;
    const QString path = absolute(remote);
    const FtpResult result = finish(m_connection.uploadFile(local, path, started));
    // The DELE is tried only when the upload had started and the connection is still counted as
    // open; its own failure goes to onError and leaves the upload's result unchanged.
    if (!result.ok && started && m_connected) { // no partial file stays on a server still there
        const FtpOutcome removed = m_connection.commands({QStringLiteral("DELE ") + path});
        if (!removed.ok() && onError)
            onError(QStringLiteral("Could not remove the partial file ") + remote +
                    QStringLiteral(": ") + removed.message);
    }
    return result;
}

FtpResult FtpsEngine::renameFile(const QString& oldPath, const QString& newPath) {
    if (!m_connected)
        return notConnected();
    // RNFR and RNTO go in one command sequence, both resolved against the current folder.
    return finish(m_connection.commands({QStringLiteral("RNFR ") + absolute(oldPath),
                                         QStringLiteral("RNTO ") + absolute(newPath)}));
}

FtpResult FtpsEngine::deleteFile(const QString& remote) {
    return command(QStringLiteral("DELE ") + absolute(remote));
}

FtpResult FtpsEngine::makeDirectory(const QString& folder) {
    return command(QStringLiteral("MKD ") + absolute(folder));
}

FtpResult FtpsEngine::command(const QString& text) {
    if (!m_connected)
        return notConnected();
    return finish(m_connection.commands({text}));
}

FtpResult FtpsEngine::listDirectoryLong(const QString& folder) {
    if (!m_connected)
        return notConnected();
    return finish(m_connection.list(absolute(folder), {}, [this](const QByteArray& line) {
        const auto entry = parseListLine(line);
        // Lines that are no entry are skipped without stopping the listing; only a false from
        // onDirList stops it.
        return !entry || !onDirList || onDirList(*entry);
    }));
}

FtpResult FtpsEngine::listNames(const QString& folder, QStringList& names) {
    names.clear();
    if (!m_connected)
        return notConnected();
    return finish(m_connection.list(absolute(folder), "NLST", [&names](const QByteArray& line) {
        // Every NLST line adds one name, with any folder part before the last slash removed.
        names << parseNameListLine(line);
        return true;
    }));
}

void FtpsEngine::interrupt() {
    m_connection.interrupt();
}

} // namespace pv
