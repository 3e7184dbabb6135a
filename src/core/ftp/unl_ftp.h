#pragma once
// TUnlFTP: the small synchronous plain-FTP client behind the facade's first engine. One kept
// control connection; reports what it does through five events; transfers run to the end of
// the file with a progress event per block and stop at the next block after Abort.

#include "core/ftp/ftp_connection.h"
#include "core/ftp/ftp_list_entry.h"

#include <QString>
#include <functional>

namespace pv {

class TUnlFTP {
public:
    TUnlFTP();
    ~TUnlFTP();

    // Connection settings (plain FTP: any TLS asked for is ignored).
    void setServer(const FtpServer& server);
    // Runs the caller's pending messages while an operation waits on the network.
    void setPump(std::function<void()> pump);

    // Events; every one is optional. A file-found handler that returns false ends the listing
    // as a failure.
    std::function<bool(const FtpFileEntry&)> OnFileFound;
    std::function<void(const QString&)> OnStatus;
    std::function<void(qint64 blockBytes, qint64 totalBytes)> OnProgress;
    std::function<void()> OnConnected;
    std::function<void(const QString&)> OnError;

    bool Connect();
    void Disconnect();
    bool ValidateConnection();
    void Abort();
    bool CreateDir(const QString& folder);
    bool DeleteFile(const QString& remote);
    // expectedSize: the size a listing or GetFileSize gave (no SIZE is asked then), or -1.
    bool GetFile(const QString& remote, const QString& local, qint64 expectedSize = -1);
    bool PutFile(const QString& remote, const QString& local);
    QString GetCurrentDir();
    bool ListDir(const QString& folder);
    // The names in a folder (NLST); no file-found event.
    bool ListNames(const QString& folder, QStringList& names);
    bool SetCurrentDir(const QString& folder);
    bool RenameFile(const QString& oldName, const QString& newName);
    qint64 GetFileSize(const QString& remote);
    bool SendCommand(const QString& command);
    static QString ErrorName(int code);

    bool connected() const { return m_connected; }
    // Abort was called during the last size request or transfer.
    bool cancelled() const { return m_cancel; }
    QString currentFolder() const { return m_currentFolder; }
    QString homeFolder() const { return m_homeFolder; }
    QString operationLabel() const { return m_label; }

private:
    void setLabel(const QString& label);
    void status(const QString& text);
    void error(const QString& text);
    void reportFailure(const char* format, const FtpOutcome& outcome);
    void failed(const QString& text, const FtpOutcome& outcome);
    // A lost session clears the connected flag, as a failed ValidateConnection would.
    FtpOutcome tracked(const FtpOutcome& outcome);
    static FtpOutcome notConnected();
    void onNote(FtpNote kind, const QString& line);
    QString absolute(const QString& path) const;
    FtpOutcome commandsAtServer(const QStringList& commands);
    void resetConnection();

    FtpConnection m_connection;
    QString m_label;
    QString m_currentFolder;
    QString m_homeFolder;
    QString m_serverFolder; // absolute; what relative paths are resolved against
    bool m_connected = false;
    bool m_quiet = false; // no status notes while set
    bool m_cancel = false;
    qint64 m_total = 0;
};

} // namespace pv
