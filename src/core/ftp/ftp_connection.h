#pragma once
// One FTP control connection over libcurl, shared by both engines. One easy handle is kept for
// the whole session and driven through a private multi handle: the connection and its TLS
// session survive between operations, and the caller's pending messages run at least every
// 100 ms while an operation is under way. Every path given here is absolute on the server.
//
// A connection is never reused after an operation failed on it: after a refused transfer the
// server's replies can be out of step with libcurl's commands. An operation that fails on a
// kept connection before the server answered anything (a server that closed an idle
// connection) is tried once more on a new connection, back in the session's folder.
//
// A transfer that breaks off leaves the server's final reply unread, and libcurl closes the
// control connection without reading it: the connection reads it before the socket goes. Its
// reason replaces libcurl's ("452 Insufficient storage space" rather than "Send failure:
// Broken pipe"), and a control connection the server had closed when the data connection
// ended means the session is lost. Over TLS only libcurl could decrypt the reply: there only
// the server's close shows, and libcurl's reason stays.
//
// A transfer cut by a lost connection goes on from what arrived (REST for a download, APPE for
// an upload) on a new connection, after a pause that grows with each new attempt; a server that
// refuses to resume gets the file once more from the start. A resumed upload's size is checked
// on the server at the end.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <curl/curl.h>
#include <functional>
#include <set>

class QIODevice;

namespace pv {

enum class FtpTls { None, Explicit, Implicit };

struct FtpServer {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;
    FtpTls tls = FtpTls::None;
    QString caFile;          // trusted CA certificates; empty: the system's store
    int connectTimeout = 30; // seconds
    int responseTimeout = 60;
};

// What libcurl tells of a conversation: commands sent (the password masked), server replies,
// and its own notes (connecting, TLS hand-shake, closing).
enum class FtpNote { Command, Reply, Text };

struct FtpOutcome {
    CURLcode code = CURLE_OK;
    // A readable reason, empty on success: the server's own refusal when it gave one.
    QString message;
    // The server could not be reached, or stopped answering: the session is gone.
    bool connectionLost = false;
    bool ok() const { return code == CURLE_OK; }
};

class FtpConnection {
public:
    FtpConnection();
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    void setServer(const FtpServer& server);
    const FtpServer& server() const { return m_server; }

    std::function<void()> pump;                         // lets the caller's messages run
    std::function<void(FtpNote, const QString&)> note;  // one call per line
    std::function<void(qint64 blockBytes)> transferred; // one call per block moved
    // Once a download, as soon as the server has told the file's size: the download learns it
    // on its own way to the data, so nobody needs to ask first.
    std::function<void(qint64 bytes)> downloadSizeKnown;
    // A line for the transfer log: a transfer resumed, or started over.
    std::function<void(const QString&)> notice;

    static constexpr int ResumeAttempts = 3;
    static constexpr int FirstResumePauseMs = 400; // doubled for each further attempt

    bool isRunning() const { return m_running; }
    // Ends the running operation at its next step; the next operation starts afresh.
    void interrupt() { m_interrupted = true; }

    FtpOutcome logon();
    // Ends the session: drops the kept connection (libcurl says QUIT when it can) and forgets
    // the server's folders.
    void close();
    FtpOutcome commands(const QStringList& commands);
    FtpOutcome changeDir(const QString& path);
    FtpOutcome fileSize(const QString& path, qint64& size);
    // The file arrives under a temporary name beside the target and takes the target's name
    // only once complete: a failed or interrupted download leaves no file behind.
    // expectedSize: the file's size as a listing gave it, or -1. With it the server is not asked
    // for the size first: the bytes that arrive prove the file whole, and only when their count
    // differs (the file changed since the listing) is the server asked for its size now.
    FtpOutcome downloadToFile(const QString& path, const QString& localFile,
                              qint64 expectedSize = -1);
    // started: whether the server accepted the upload and data began to flow (only then can a
    // partial file exist on the server).
    FtpOutcome uploadFile(const QString& localFile, const QString& path, bool& started);
    // Delivers each listing line; a handler that returns false ends the listing as a failure,
    // and so does a line longer than MaxListingLineBytes. An empty listing of a folder that
    // cannot be entered fails: some servers answer LIST of a missing folder with no lines.
    FtpOutcome list(const QString& path, const QByteArray& command,
                    const std::function<bool(const QByteArray&)>& line);
    static constexpr qsizetype MaxListingLineBytes = 64 * 1024;

    QString entryPath() const { return m_entryPath; }
    QStringList replies() const { return m_replies; } // of the last operation

private:
    enum class Target { Folder, File };
    void prepare(const QString& path, Target target);
    // configure sets the operation up (prepare and its own options); it runs again for a retry.
    FtpOutcome run(const std::function<void()>& configure);
    FtpOutcome attempt();
    bool worthAnotherAttempt(const FtpOutcome& outcome, bool onKeptConnection) const;
    bool serverAnswered() const;
    qint64 responseTimeoutMs() const;
    void pumpMessages();
    bool transferPending() const;
    curl_socket_t controlSocket() const;
    void noticeClosing(curl_socket_t socket);
    void readFinalReply(curl_socket_t control);
    // Forgets the kept connection without a polite QUIT, which a broken one may never answer.
    void dropConnection();
    void restoreFolder();
    FtpOutcome confirmFolder(const QString& path);
    // One attempt; offset > 0 resumes after the bytes the sink holds.
    FtpOutcome download(const QString& path, QIODevice& sink, qint64 expectedSize, qint64 offset);
    FtpOutcome confirmSize(const QString& path, qint64 arrived, qint64 expectedSize);
    // One attempt; append resumes after the bytes the server holds.
    FtpOutcome upload(const QString& path, QIODevice& source, bool& started, bool append);
    // The last attempt failed because the connection broke under the transfer.
    bool brokeOff(const FtpOutcome& outcome) const;
    // Says why and waits, letting the caller's messages run; false when interrupted meanwhile.
    bool pauseBeforeAttempt(int attempt, const QString& path, qint64 bytesSoFar);
    static FtpOutcome interruptedOutcome();
    FtpOutcome checkStoredSize(const QString& path, qint64 size);
    void tell(const QString& line);
    QByteArray url(const QString& path, Target target) const;
    void emitNote(FtpNote kind, const char* data, size_t size);
    bool deliverLine(const QByteArray& line);
    bool deliverCompleteLines();
    bool reportTransferred(qint64 bytes);
    void announceDownloadSize();

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int onSeek(void* self, curl_off_t offset, int origin);
    static int onSocketOpened(void* self, curl_socket_t socket, curlsocktype);
    static int onSocketClosed(void* self, curl_socket_t socket);

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    FtpServer m_server;
    QString m_entryPath;
    bool m_connectionKept = false; // the last operation succeeded: libcurl kept its connection
    QString m_folder;              // the server folder last changed into (or the entry folder)
    bool m_folderToRestore = false;
    QByteArray m_activeAddress; // the control connection's local address, for PORT/EPRT
    std::set<curl_socket_t> m_sockets;
    char m_errorText[CURL_ERROR_SIZE] = {};
    QStringList m_replies;
    QString m_refusal; // the server's last 4xx/5xx reply
    QByteArray m_pendingLine;
    qsizetype m_scannedBytes = 0; // of m_pendingLine, known to hold no line end

    // Per operation.
    bool m_running = false;
    bool m_interrupted = false;
    bool m_stoppedByHandler = false;
    bool m_lineTooLong = false;
    bool m_started = false;
    bool m_sizeAnnounced = false;
    bool m_loggedOn = false;     // this attempt opened a new control connection
    bool m_transferOpen = false; // the server accepted a transfer and owes its final reply
    curl_socket_t m_transferControl = CURL_SOCKET_BAD; // the control connection it came on
    bool m_endedHere = false;     // a handler, the local file or a stall ended it
    bool m_controlClosed = false; // the server closed the control connection
    qint64 m_listingLines = 0;
    QElapsedTimer m_sinceData; // valid once data flows; a stall past the time-out ends it
    QIODevice* m_sink = nullptr;
    QIODevice* m_source = nullptr;
    qint64 m_sourceOffered = 0; // bytes of the upload handed to libcurl, across its attempts
    qint64 m_resumedFrom = 0;   // where libcurl went on with the last appending upload
    const std::function<bool(const QByteArray&)>* m_lineHandler = nullptr;
};

} // namespace pv
