/*
 * Wraps one FtpConnection in a synchronous, event-driven client: each public operation sets a
 * label, resolves its paths against the remembered server folder, runs one request and turns the
 * outcome into a bool or value plus status and error events. Connection notes become labelled
 * status lines, notices become error lines, and block counts become progress events with a running
 * total. Requests made while connected pass through tracked, so a lost connection makes later
 * operations fail with "Not connected" until Connect succeeds again.
 */
#include "core/ftp/unl_ftp.h"

#include "core/ftp/remote_path.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QThread>

namespace pv {
namespace {

constexpr qsizetype MaxLabelLength = 511;
// A size request for exactly this name, compared as the caller passed it and not resolved, is
// followed by a 100 ms pause and never resets the connection when it fails.
const QString PermissionFile = QStringLiteral("enc.prm");

// Failures of setting up the request itself, before any server is asked.
bool isLocalSetupFailure(CURLcode code) {
    // Connect reports these without calling Disconnect, since the request never reached a server.
    return code == CURLE_URL_MALFORMAT || code == CURLE_FAILED_INIT ||
           code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_OUT_OF_MEMORY;
}

// The folder named in a 257 reply: `257 "/a ""b"" c" is the current directory.`
QString folderFromPwdReply(const QStringList& replies) {
    // The capture allows doubled quotes, which the caller turns back into single ones, so the
    // example yields /a "b" c.
    static const QRegularExpression quoted(QStringLiteral(R"(^257[ -]\"((?:[^\"]|\"\")*)\")"));
    // Replies are scanned from the last one back, so the final 257 line wins; no match gives an
    // empty string.
    for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
        const auto match = quoted.match(*it);
        if (match.hasMatch())
            return match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return {};
}

} // namespace

TUnlFTP::TUnlFTP() {
    // Notes feed the labelled status lines, notices become error events, and each block adds to
    // m_total, which GetFile and PutFile reset before a transfer.
    m_connection.note = [this](FtpNote kind, const QString& line) { onNote(kind, line); };
    m_connection.notice = [this](const QString& line) { error(line); };
    m_connection.transferred = [this](qint64 block) {
        m_total += block;
        if (OnProgress)
            OnProgress(block, m_total);
    };
}

TUnlFTP::~TUnlFTP() {
    setLabel(QStringLiteral("Closing"));
}

void TUnlFTP::setServer(const FtpServer& server) {
    FtpServer plain = server;
    plain.tls = FtpTls::None;
    m_connection.setServer(plain);
}

void TUnlFTP::setPump(std::function<void()> pump) {
    m_connection.pump = std::move(pump);
}

void TUnlFTP::setLabel(const QString& label) {
    m_label = label.left(MaxLabelLength);
}

void TUnlFTP::status(const QString& text) {
    // Suppressed only while m_quiet is set, which SendCommand does; error lines are never
    // suppressed.
    if (OnStatus && !m_quiet)
        OnStatus(text);
}

void TUnlFTP::error(const QString& text) {
    if (OnError)
        OnError(text);
}

void TUnlFTP::reportFailure(const char* format, const FtpOutcome& outcome) {
    // At most two error lines: the code and its name, as in "Error number: 7:
    // CURLE_COULDNT_CONNECT", then the outcome's message if it has one.
    error(
        QString::asprintf(format, int(outcome.code), ErrorName(outcome.code).toUtf8().constData()));
    if (!outcome.message.isEmpty())
        error(outcome.message);
}

// An error line with the server's reason (or libcurl's, when the server gave none).
void TUnlFTP::failed(const QString& text, const FtpOutcome& outcome) {
    // For example "Error deleting a.txt: 550 No such file" when the outcome carries a message, or
    // just "Error deleting a.txt" when it is empty.
    error(outcome.message.isEmpty() ? text : text + QStringLiteral(": ") + outcome.message);
}

FtpOutcome TUnlFTP::tracked(const FtpOutcome& outcome) {
    if (outcome.connectionLost)
        m_connected = false;
    return outcome;
}

// libcurl's notes stand in for the status notifications of the connection.
void TUnlFTP::onNote(FtpNote kind, const QString& line) {
    // Takes the host before an optional :port and trailing dots, so "Trying srv:21..." gives
    // "srv".
    static const QRegularExpression trying(QStringLiteral(R"(^Trying (\S+?)(?::\d+)?\.*$)"));
    static const QRegularExpression connectedTo(QStringLiteral(R"(^Connected to \S+ \((\S+)\))"));
    QString text;
    // Commands and replies show only as generic lines, so their text never reaches a status event;
    // notes matching none of the patterns are dropped.
    if (kind == FtpNote::Command) {
        text = QStringLiteral("Sending request");
    } else if (kind == FtpNote::Reply) {
        text = QStringLiteral("Response received");
    } else if (const auto m = trying.match(line); m.hasMatch()) {
        text = QStringLiteral("Connecting to server %1").arg(m.captured(1));
    } else if (const auto m = connectedTo.match(line); m.hasMatch()) {
        text = QStringLiteral("Connected to server %1").arg(m.captured(1));
    } else if (line.startsWith(QStringLiteral("Closing connection"))) {
        text = QStringLiteral("Closing connection");
    } else {
        return;
    }
    // Each line carries the current label, e.g. "Deleting file a.txt:  Sending request", with two
    // spaces after the colon.
    status(m_label + QStringLiteral(":  ") + text);
}

QString TUnlFTP::absolute(const QString& path) const {
    // Relative paths resolve against m_serverFolder, which is the login folder or the folder of
    // the last successful SetCurrentDir, not against m_currentFolder.
    return resolveRemotePath(m_serverFolder, path);
}

FtpOutcome TUnlFTP::notConnected() {
    // Returned without any request whenever m_connected is false.
    return {CURLE_COULDNT_CONNECT, QStringLiteral("Not connected")};
}

FtpOutcome TUnlFTP::commandsAtServer(const QStringList& commands) {
    return m_connected ? tracked(m_connection.commands(commands)) : notConnected();
}

bool TUnlFTP::Connect() {
    setLabel(QStringLiteral("Connecting to ") + m_connection.server().host);
    const FtpOutcome outcome = m_connection.logon();
    if (!outcome.ok()) {
        m_connected = false;
        // Setup failures return at once; any other failure also closes the connection through
        // Disconnect, which emits the Disconnected status.
        if (isLocalSetupFailure(outcome.code)) {
            reportFailure("Error number: %d: %s", outcome);
            return false;
        }
        reportFailure("Error Number: %d: %s", outcome);
        Disconnect();
        return false;
    }
    m_connected = true;
    // All three folders start at the login folder; m_homeFolder keeps it until the next Connect,
    // since Disconnect does not clear it.
    m_serverFolder = m_connection.entryPath();
    m_currentFolder = m_serverFolder;
    m_homeFolder = m_currentFolder;
    if (OnConnected)
        OnConnected();
    return true;
}

void TUnlFTP::Disconnect() {
    setLabel(QStringLiteral("Disconnecting"));
    m_connection.close();
    m_currentFolder.clear();
    m_serverFolder.clear();
    m_connected = false;
    status(QStringLiteral("Disconnected"));
}

bool TUnlFTP::ValidateConnection() {
    setLabel(QStringLiteral("Validating connection"));
    // Only PWD is sent; when already disconnected no request is made and the result stays false,
    // so this never reconnects.
    m_connected = commandsAtServer({QStringLiteral("PWD")}).ok();
    return m_connected;
}

void TUnlFTP::Abort() {
    // The flag outlives the interrupt: GetFile and PutFile count a set flag as failure even on an
    // ok outcome, and GetFileSize uses it to skip the reset.
    m_cancel = true;
    m_connection.interrupt();
}

bool TUnlFTP::CreateDir(const QString& folder) {
    setLabel(QStringLiteral("Creating dir ") + folder);
    // A failure sends no error line of its own, unlike DeleteFile; the caller sees only false.
    return commandsAtServer({QStringLiteral("MKD ") + absolute(folder)}).ok();
}

bool TUnlFTP::DeleteFile(const QString& remote) {
    setLabel(QStringLiteral("Deleting file ") + remote);
    if (const FtpOutcome outcome = commandsAtServer({QStringLiteral("DELE ") + absolute(remote)});
        !outcome.ok()) {
        failed(QStringLiteral("Error deleting ") + remote, outcome);
        return false;
    }
    status(QStringLiteral("File deleted: ") + remote);
    return true;
}

bool TUnlFTP::GetFile(const QString& remote, const QString& local, qint64 expectedSize) {
    // Reset first, so cancelled() and the OnProgress totals describe this transfer only.
    m_cancel = false;
    m_total = 0;
    setLabel(QStringLiteral("Receiving files"));
    const FtpOutcome outcome =
        m_connected ? tracked(m_connection.downloadToFile(absolute(remote), local, expectedSize))
                    : notConnected();
    // A cancelled transfer fails here even with an ok outcome, whose message may be empty, giving
    // the bare "Error downloading" line.
    if (!outcome.ok() || m_cancel) {
        failed(QStringLiteral("Error downloading ") + remote, outcome);
        return false;
    }
    status(QStringLiteral("Download Complete: ") + remote);
    return true;
}

bool TUnlFTP::PutFile(const QString& remote, const QString& local) {
    m_cancel = false;
    m_total = 0;
    setLabel(QStringLiteral("Sending files"));
    bool started = false;
    const FtpOutcome outcome =
        m_connected ? tracked(m_connection.uploadFile(local, absolute(remote), started))
                    : notConnected();
    if (outcome.ok() && !m_cancel) {
        status(QStringLiteral("Upload Complete: ") + remote);
        return true;
    }
    failed(QStringLiteral("Error uploading ") + remote, outcome);
    // No recovery when the session is lost or the local file could not be opened, which uploadFile
    // reports as CURLE_READ_ERROR.
    if (!m_connected || outcome.code == CURLE_READ_ERROR)
        return false;
    if (!started) {
        // The server refused to open the file: start over on a fresh connection.
        error(QStringLiteral("Resetting connection..."));
        resetConnection();
        return false;
    }
    DeleteFile(remote); // no partial file stays on the server
    return false;
}

QString TUnlFTP::GetCurrentDir() {
    setLabel(QStringLiteral("Get current directory"));
    const FtpOutcome outcome = commandsAtServer({QStringLiteral("PWD")});
    // The folder is parsed from the replies the PWD exchange left on the connection; an empty
    // result counts as failure even when PWD succeeded.
    const QString folder = outcome.ok() ? folderFromPwdReply(m_connection.replies()) : QString();
    if (folder.isEmpty())
        failed(QStringLiteral("Error reading remote directory"), outcome);
    return folder;
}

bool TUnlFTP::ListDir(const QString& folder) {
    setLabel(QStringLiteral("Listing directory ") + folder);
    // currentFolder() names the listed folder while the handlers run; afterwards it reads as the
    // home folder, whatever the outcome.
    m_currentFolder = folder;
    int delivered = 0;
    // Lines that do not parse arrive as empty optionals: they are skipped and not counted, so only
    // delivered entries keep the LIST fallback from running.
    auto deliver = [&](const std::optional<FtpFileEntry>& entry) {
        if (!entry)
            return true;
        ++delivered;
        return !OnFileFound || OnFileFound(*entry);
    };
    const QString path = absolute(folder);
    FtpOutcome outcome = m_connected
                             ? tracked(m_connection.list(path, "MLSD",
                                                         [&](const QByteArray& line) {
                                                             return deliver(parseMlsdLine(line));
                                                         }))
                             : notConnected();
    // Servers without MLSD get LIST, whose dates carry less.
    if (m_connected && !outcome.ok() && delivered == 0 && outcome.code != CURLE_WRITE_ERROR &&
        outcome.code != CURLE_ABORTED_BY_CALLBACK && !outcome.connectionLost) {
        // LIST runs only after MLSD failed on a live session before any entry arrived, and not by
        // a write error or an abort. The time is taken once, so every LIST date is read against
        // the same moment.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        outcome = tracked(m_connection.list(path, {}, [&](const QByteArray& line) {
            const auto raw = parseListLine(line);
            if (!raw)
                return true;
            return deliver(FtpFileEntry{raw->name, raw->size, listDateToUtc(raw->dateText, now),
                                        raw->isDirectory});
        }));
    }
    m_currentFolder = m_homeFolder;
    if (!outcome.ok()) {
        failed(QStringLiteral("Error listing folder ") + folder, outcome);
        return false;
    }
    return true;
}

bool TUnlFTP::ListNames(const QString& folder, QStringList& names) {
    setLabel(QStringLiteral("Listing names in ") + folder);
    names.clear();
    const FtpOutcome outcome = m_connected
                                   ? tracked(m_connection.list(absolute(folder), "NLST",
                                                               [&names](const QByteArray& line) {
                                                                   names << parseNameListLine(line);
                                                                   return true;
                                                               }))
                                   : notConnected();
    if (!outcome.ok()) {
        failed(QStringLiteral("Error listing names in folder ") + folder, outcome);
        return false;
    }
    return true;
}

bool TUnlFTP::SetCurrentDir(const QString& folder) {
    // An empty folder is refused without a request or an error line.
    if (folder.isEmpty())
        return false;
    setLabel(QStringLiteral("Change dir to ") + folder);
    const QString path = absolute(folder);
    if (const FtpOutcome outcome =
            m_connected ? tracked(m_connection.changeDir(path)) : notConnected();
        !outcome.ok()) {
        failed(QStringLiteral("Error changing to directory ") + folder, outcome);
        return false;
    }
    // Both folders change only on success, and later relative paths resolve under the new one:
    // "/home" with "pub" gives "/home/pub".
    m_serverFolder = path;
    m_currentFolder = folder;
    return true;
}

bool TUnlFTP::RenameFile(const QString& oldName, const QString& newName) {
    setLabel(QStringLiteral("Renaming file ") + oldName);
    if (const FtpOutcome outcome = commandsAtServer({QStringLiteral("RNFR ") + absolute(oldName),
                                                     QStringLiteral("RNTO ") + absolute(newName)});
        !outcome.ok()) {
        failed(QStringLiteral("Error renaming ") + oldName, outcome);
        return false;
    }
    status(QStringLiteral("Rename Complete: ") + newName);
    return true;
}

qint64 TUnlFTP::GetFileSize(const QString& remote) {
    qint64 size = 0;
    // Labelled before the request, so its status lines do not show under the last operation.
    setLabel(QStringLiteral("Getting file size"));
    m_cancel = false;
    const FtpOutcome outcome =
        m_connected ? tracked(m_connection.fileSize(absolute(remote), size)) : notConnected();
    if (remote == PermissionFile)
        QThread::msleep(100);
    if (outcome.ok())
        return size;
    if (m_cancel) // the user's Cancel, not a missing file: the session stays as it is
        return 0;
    // A failed size request for any other name reconnects and returns to the remembered folder;
    // either way the result is 0, as it is after a cancel.
    if (remote != PermissionFile) {
        error(QStringLiteral("Resetting connection."));
        resetConnection();
    }
    return 0;
}

// Back in the folder the client remembers: asking a fresh connection would give the login folder.
void TUnlFTP::resetConnection() {
    // Copied before Disconnect clears m_serverFolder; SetCurrentDir runs only if the reconnect
    // succeeded and a folder was remembered.
    const QString folder = m_serverFolder;
    Disconnect();
    if (Connect() && !folder.isEmpty())
        SetCurrentDir(folder);
}

bool TUnlFTP::SendCommand(const QString& command) {
    // A keep-alive between operations: its notes would replace the line the last one ended on.
    const QScopedValueRollback quiet(m_quiet, true);
    // The outcome is dropped and true is always returned, but a lost connection still clears
    // m_connected through tracked.
    commandsAtServer({command});
    return true;
}

QString TUnlFTP::ErrorName(int code) {
    switch (code) {
// Each listed code returns its own name spelled out by the macro; any other code, CURLE_OK
// included, gives "Unknown error code".
#define PV_CURL_NAME(name)                                                                         \
    case name:                                                                                     \
        return QStringLiteral(#name);
        PV_CURL_NAME(CURLE_UNSUPPORTED_PROTOCOL)
        PV_CURL_NAME(CURLE_FAILED_INIT)
        PV_CURL_NAME(CURLE_URL_MALFORMAT)
        PV_CURL_NAME(CURLE_COULDNT_RESOLVE_PROXY)
        PV_CURL_NAME(CURLE_COULDNT_RESOLVE_HOST)
        PV_CURL_NAME(CURLE_COULDNT_CONNECT)
        PV_CURL_NAME(CURLE_WEIRD_SERVER_REPLY)
        PV_CURL_NAME(CURLE_REMOTE_ACCESS_DENIED)
        PV_CURL_NAME(CURLE_FTP_ACCEPT_FAILED)
        PV_CURL_NAME(CURLE_FTP_WEIRD_PASS_REPLY)
        PV_CURL_NAME(CURLE_FTP_ACCEPT_TIMEOUT)
        PV_CURL_NAME(CURLE_FTP_WEIRD_PASV_REPLY)
        PV_CURL_NAME(CURLE_FTP_WEIRD_227_FORMAT)
        PV_CURL_NAME(CURLE_FTP_CANT_GET_HOST)
        PV_CURL_NAME(CURLE_FTP_COULDNT_SET_TYPE)
        PV_CURL_NAME(CURLE_PARTIAL_FILE)
        PV_CURL_NAME(CURLE_FTP_COULDNT_RETR_FILE)
        PV_CURL_NAME(CURLE_QUOTE_ERROR)
        PV_CURL_NAME(CURLE_WRITE_ERROR)
        PV_CURL_NAME(CURLE_UPLOAD_FAILED)
        PV_CURL_NAME(CURLE_READ_ERROR)
        PV_CURL_NAME(CURLE_OUT_OF_MEMORY)
        PV_CURL_NAME(CURLE_OPERATION_TIMEDOUT)
        PV_CURL_NAME(CURLE_FTP_PORT_FAILED)
        PV_CURL_NAME(CURLE_FTP_COULDNT_USE_REST)
        PV_CURL_NAME(CURLE_RANGE_ERROR)
        PV_CURL_NAME(CURLE_SSL_CONNECT_ERROR)
        PV_CURL_NAME(CURLE_ABORTED_BY_CALLBACK)
        PV_CURL_NAME(CURLE_BAD_FUNCTION_ARGUMENT)
        PV_CURL_NAME(CURLE_INTERFACE_FAILED)
        PV_CURL_NAME(CURLE_GOT_NOTHING)
        PV_CURL_NAME(CURLE_SSL_ENGINE_NOTFOUND)
        PV_CURL_NAME(CURLE_SEND_ERROR)
        PV_CURL_NAME(CURLE_RECV_ERROR)
        PV_CURL_NAME(CURLE_SSL_CERTPROBLEM)
        PV_CURL_NAME(CURLE_SSL_CIPHER)
        PV_CURL_NAME(CURLE_PEER_FAILED_VERIFICATION)
        PV_CURL_NAME(CURLE_FILESIZE_EXCEEDED)
        PV_CURL_NAME(CURLE_USE_SSL_FAILED)
        PV_CURL_NAME(CURLE_SEND_FAIL_REWIND)
        PV_CURL_NAME(CURLE_LOGIN_DENIED)
        PV_CURL_NAME(CURLE_REMOTE_DISK_FULL)
        PV_CURL_NAME(CURLE_REMOTE_FILE_EXISTS)
        PV_CURL_NAME(CURLE_SSL_CACERT_BADFILE)
        PV_CURL_NAME(CURLE_REMOTE_FILE_NOT_FOUND)
        PV_CURL_NAME(CURLE_SSL_SHUTDOWN_FAILED)
        PV_CURL_NAME(CURLE_AGAIN)
        PV_CURL_NAME(CURLE_FTP_PRET_FAILED)
        PV_CURL_NAME(CURLE_FTP_BAD_FILE_LIST)
        PV_CURL_NAME(CURLE_NO_CONNECTION_AVAILABLE)
        PV_CURL_NAME(CURLE_SSL_PINNEDPUBKEYNOTMATCH)
        PV_CURL_NAME(CURLE_SSL_INVALIDCERTSTATUS)
        PV_CURL_NAME(CURLE_RECURSIVE_API_CALL)
        PV_CURL_NAME(CURLE_SSL_CLIENTCERT)
#undef PV_CURL_NAME
    default:
        return QStringLiteral("Unknown error code");
    }
}

} // namespace pv
