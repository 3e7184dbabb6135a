#pragma once
// The FTPS engine: the facade's second engine, speaking plain FTP, explicit TLS (AUTH TLS) or
// implicit TLS over one kept control connection. Operations return their failure as a value
// with the engine's message; events report connection status, the protocol trail (never a
// line holding "PASS" or "NOOP"), TLS status, errors no operation returns, transfer progress
// and listing entries. The session counts as connected until the server cannot be reached.

#include "core/ftp/ftp_connection.h"
#include "core/ftp/ftp_list_entry.h"

#include <QString>
#include <functional>

namespace pv {

// The TLS start mode that the server's port calls for: 2500 explicit; 990 and 11754 implicit.
FtpTls sslStartModeForPort(int port);

struct FtpResult {
    bool ok = true;
    QString message;
};

class FtpsEngine {
public:
    FtpsEngine();

    void setPump(std::function<void()> pump);

    std::function<void(const QString&)> onConnectionStatus;
    std::function<void(const QString&)> onProtocolTrail;
    std::function<void(const QString&)> onSslStatus;
    std::function<void(const QString&)> onError;
    std::function<void(qint64 bytesSoFar)> onTransfer;
    // A download's size, once the server has told it (before the first onTransfer).
    std::function<void(qint64 bytes)> onDownloadSize;
    // One call per entry of ListDirectoryLong; false ends the listing as a failure.
    std::function<bool(const FtpListEntry&)> onDirList;

    // Logs on afresh (a session still open is closed first). Active mode is not offered over
    // TLS: the engine then uses passive mode and says so in a connection status.
    FtpResult logon(const FtpServer& server);
    FtpResult logoff();
    bool connected() const { return m_connected; }
    // An operation is under way (a caller's handler runs inside it).
    bool busy() const { return m_connection.isRunning(); }

    QString remotePath() const { return m_remotePath; }
    FtpResult setRemotePath(const QString& folder);

    // expectedSize: the size a listing gave (no SIZE is asked then), or -1.
    FtpResult download(const QString& remote, const QString& local, qint64 expectedSize = -1);
    FtpResult upload(const QString& local, const QString& remote);
    FtpResult renameFile(const QString& oldPath, const QString& newPath);
    FtpResult deleteFile(const QString& remote);
    FtpResult makeDirectory(const QString& folder);
    FtpResult listDirectoryLong(const QString& folder);
    // The names in a folder (NLST), without any listing event.
    FtpResult listNames(const QString& folder, QStringList& names);
    FtpResult command(const QString& text);
    void interrupt();

private:
    FtpResult finish(const FtpOutcome& outcome);
    FtpResult notConnected();
    void onNote(FtpNote kind, const QString& line);
    QString absolute(const QString& path) const;
    void connectionStatus(const QString& text);

    FtpConnection m_connection;
    QString m_remotePath;
    bool m_connected = false;
    qint64 m_transferred = 0;
};

} // namespace pv
