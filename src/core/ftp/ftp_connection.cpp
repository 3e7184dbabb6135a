#include "core/ftp/ftp_connection.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace pv {
namespace {

constexpr long TransferBufferBytes = 100 * 1024; // the 16 KiB default is far slower on a LAN
constexpr int PumpIntervalMs = 100;
constexpr int PollWithoutSocketsMs = 1; // libcurl exposes no socket while a data link opens
// A server answers at once when a transfer broke off; a silent one is not taken for gone.
constexpr qint64 FinalReplyWaitMs = 2000;

// A handler's exception must not cross libcurl's C frames: it ends the operation instead.
template <typename F> bool ranCleanly(F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

// The first digit of a reply's last line ("150 Opening", "550 No such file"), or 0 for any
// other line.
char replyClass(const QByteArray& line) {
    const bool lastLine = line.size() >= 4 && std::isdigit(uchar(line[0])) &&
                          std::isdigit(uchar(line[1])) && std::isdigit(uchar(line[2])) &&
                          line[3] == ' ';
    return lastLine ? line[0] : '\0';
}

bool isRefusal(const QByteArray& reply) {
    const char kind = replyClass(reply);
    return kind == '4' || kind == '5';
}

// Without reading: the server closed its side, or the connection was reset.
bool peerHasClosed(curl_socket_t socket) {
    pollfd state{socket, POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

bool holdsCompleteReply(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    return std::any_of(lines.begin(), lines.end() - 1, // the last piece has no line end yet
                       [](const QByteArray& line) { return replyClass(line) != '\0'; });
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

QByteArray escapedPath(CURL* easy, const QString& path) {
    QByteArray escaped;
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray raw = segment.toUtf8();
        char* part = curl_easy_escape(easy, raw.constData(), int(raw.size()));
        if (!escaped.isEmpty())
            escaped += '/';
        escaped += part;
        curl_free(part);
    }
    return escaped;
}

} // namespace

FtpConnection::FtpConnection() {
    static CurlGlobal global;
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
}

FtpConnection::~FtpConnection() {
    curl_multi_cleanup(m_multi);
    curl_easy_cleanup(m_easy);
}

void FtpConnection::setServer(const FtpServer& server) {
    const bool sameSession = server.host == m_server.host && server.port == m_server.port &&
                             server.user == m_server.user && server.tls == m_server.tls;
    m_server = server;
    if (!sameSession)
        close();
}

void FtpConnection::close() {
    if (m_running)
        return;
    curl_multi_cleanup(m_multi);
    curl_easy_cleanup(m_easy);
    m_sockets.clear();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    m_entryPath.clear();
    m_folder.clear();
    m_folderToRestore = false;
    m_activeAddress.clear();
    m_connectionKept = false;
}

void FtpConnection::dropConnection() {
    if (m_running)
        return;
    // The cut sockets make libcurl's QUIT fail at once instead of waiting for a reply.
    for (curl_socket_t socket : m_sockets)
        ::shutdown(socket, SHUT_RDWR);
    curl_multi_cleanup(m_multi); // the connection cache lives here; the easy handle stays
    m_multi = curl_multi_init();
    m_connectionKept = false;
    m_folderToRestore = !m_folder.isEmpty();
}

// A new connection starts in the login folder: the next operation first goes back to the
// folder the session was in, so the server's idea of it (PWD) stays the client's.
void FtpConnection::restoreFolder() {
    if (std::exchange(m_folderToRestore, false))
        changeDir(m_folder);
}

QByteArray FtpConnection::url(const QString& path, Target target) const {
    QByteArray host = m_server.host.toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    QByteArray result = (m_server.tls == FtpTls::Implicit ? "ftps://" : "ftp://") + host + ':' +
                        QByteArray::number(m_server.port) + "/%2F" + escapedPath(m_easy, path);
    if (target == Target::Folder)
        result += '/';
    return result;
}

void FtpConnection::prepare(const QString& path, Target target) {
    curl_easy_reset(m_easy);
    m_interrupted = false;
    m_sizeAnnounced = false;
    m_sink = nullptr;
    m_source = nullptr;
    m_lineHandler = nullptr;

    CURL* e = m_easy;
    curl_easy_setopt(e, CURLOPT_URL, url(path, target).constData());
    curl_easy_setopt(e, CURLOPT_USERNAME, m_server.user.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, m_server.password.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &FtpConnection::onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &FtpConnection::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &FtpConnection::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &FtpConnection::onSocketOpened);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &FtpConnection::onSocketClosed);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, TransferBufferBytes);
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, TransferBufferBytes);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);

    // Every wait ends: connect, each server reply, and a transfer that stops moving.
    const long response = std::max(1, m_server.responseTimeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(std::max(1, m_server.connectTimeout)));
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, response);
    curl_easy_setopt(e, CURLOPT_ACCEPTTIMEOUT_MS, response * 1000);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, response);

    if (m_server.tls != FtpTls::None) {
        curl_easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(e, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // TLS 1.3 breaks the next transfer after an upload on a reused connection here.
        curl_easy_setopt(e, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_server.caFile.isEmpty())
            curl_easy_setopt(e, CURLOPT_CAINFO, m_server.caFile.toUtf8().constData());
    }
    if (!m_server.passive && !m_activeAddress.isEmpty())
        curl_easy_setopt(e, CURLOPT_FTPPORT, m_activeAddress.constData());
}

FtpOutcome FtpConnection::run(const std::function<void()>& configure) {
    restoreFolder();
    const bool onKeptConnection = m_connectionKept;
    configure();
    FtpOutcome outcome = attempt();
    if (worthAnotherAttempt(outcome, onKeptConnection)) {
        dropConnection();
        restoreFolder();
        configure();
        outcome = attempt();
    }
    if (outcome.ok())
        m_connectionKept = true;
    else
        dropConnection();
    return outcome;
}

qint64 FtpConnection::responseTimeoutMs() const {
    return qint64(std::max(1, m_server.responseTimeout)) * 1000;
}

void FtpConnection::pumpMessages() {
    if (pump && !ranCleanly(pump))
        m_interrupted = true;
}

bool FtpConnection::serverAnswered() const {
    // "421" is the farewell of a server closing the connection, not an answer.
    return std::any_of(m_replies.begin(), m_replies.end(),
                       [](const QString& reply) { return !reply.startsWith(u"421"); });
}

// Only when nothing can have happened on the server: the kept connection was gone before the
// server answered, and no data moved.
bool FtpConnection::worthAnotherAttempt(const FtpOutcome& outcome, bool onKeptConnection) const {
    return onKeptConnection && !outcome.ok() && outcome.code != CURLE_ABORTED_BY_CALLBACK &&
           !m_interrupted && !m_stoppedByHandler && !m_lineTooLong && !m_loggedOn && !m_started &&
           !m_sinceData.isValid() && !serverAnswered();
}

FtpOutcome FtpConnection::attempt() {
    m_stoppedByHandler = false;
    m_lineTooLong = false;
    m_started = false;
    m_loggedOn = false;
    m_transferOpen = false;
    m_transferControl = CURL_SOCKET_BAD;
    m_endedHere = false;
    m_controlClosed = false;
    m_sinceData.invalidate();
    m_replies.clear();
    m_refusal.clear();
    m_pendingLine.clear();
    m_scannedBytes = 0;
    m_listingLines = 0;
    m_errorText[0] = '\0';
    m_running = true;
    curl_multi_add_handle(m_multi, m_easy);
    QElapsedTimer sincePump;
    sincePump.start();
    bool stalled = false;
    CURLcode code = CURLE_OK;
    for (bool done = false; !done;) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy) {
                code = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (sincePump.elapsed() >= PumpIntervalMs) {
            pumpMessages();
            sincePump.restart();
        }
        if (m_interrupted) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // libcurl's low-speed check averages over several seconds and so reacts late.
        if (m_sinceData.isValid() && m_sinceData.elapsed() > responseTimeoutMs()) {
            stalled = true;
            m_endedHere = true;
            break;
        }
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        int maxFd = -1;
        curl_multi_fdset(m_multi, &readSet, &writeSet, &errorSet, &maxFd);
        std::vector<curl_waitfd> extra;
        for (curl_socket_t socket : m_sockets)
            extra.push_back({socket, CURL_WAIT_POLLIN, 0});
        curl_multi_poll(m_multi, extra.data(), unsigned(extra.size()),
                        maxFd == -1 ? PollWithoutSocketsMs : PumpIntervalMs, nullptr);
    }
    if (code == CURLE_OK) {
        char* localIp = nullptr;
        if (curl_easy_getinfo(m_easy, CURLINFO_LOCAL_IP, &localIp) == CURLE_OK && localIp &&
            *localIp)
            m_activeAddress = localIp;
    }
    curl_multi_remove_handle(m_multi, m_easy);
    m_running = false;

    if (code == CURLE_OK && m_lineHandler && !m_pendingLine.isEmpty()) {
        ++m_listingLines;
        m_stoppedByHandler = !deliverLine(m_pendingLine);
    }
    if (stalled)
        return {CURLE_OPERATION_TIMEDOUT,
                QStringLiteral("No data for %1 seconds").arg(responseTimeoutMs() / 1000)};
    if (m_lineTooLong)
        return {CURLE_WRITE_ERROR,
                QStringLiteral("A listing line is longer than %1 bytes: the listing was ended")
                    .arg(MaxListingLineBytes)};
    if (m_stoppedByHandler)
        return {CURLE_WRITE_ERROR, QStringLiteral("The listing was stopped by its entry handler")};
    if (code == CURLE_ABORTED_BY_CALLBACK || (m_interrupted && code != CURLE_OK))
        return {CURLE_ABORTED_BY_CALLBACK, QStringLiteral("Interrupted")};
    if (code == CURLE_OK)
        return {};
    const QString detail = QString::fromUtf8(m_errorText);
    const QString curlReason =
        detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
    return {code, m_refusal.isEmpty() ? curlReason : m_refusal,
            !serverAnswered() || m_controlClosed};
}

// The server took a transfer and has not given its final reply, and nothing on this side
// (a handler, the local file, Cancel or a stall) is ending it.
bool FtpConnection::transferPending() const {
    return m_running && m_transferOpen && m_transferControl != CURL_SOCKET_BAD && !m_endedHere &&
           !m_interrupted && !m_stoppedByHandler && !m_lineTooLong;
}

// A transfer's sockets close before the server's final reply: the data connection as the
// transfer ends (or breaks off), the control connection when libcurl gives up on it.
void FtpConnection::noticeClosing(curl_socket_t socket) {
    if (!transferPending())
        return;
    if (socket != m_transferControl) // the control connection is still as the server left it
        m_controlClosed = m_controlClosed || peerHasClosed(m_transferControl);
    else if (m_server.tls == FtpTls::None) // over TLS only libcurl could read the reply
        readFinalReply(socket);
}

// The control connection is the one to the server's own port; data connections use others.
// Asked while all are open: one the server has closed may no longer know its peer.
curl_socket_t FtpConnection::controlSocket() const {
    for (curl_socket_t socket : m_sockets) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        const in_port_t port =
            peer.ss_family == AF_INET6  ? reinterpret_cast<const sockaddr_in6&>(peer).sin6_port
            : peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(peer).sin_port
                                        : 0;
        if (ntohs(port) == m_server.port)
            return socket;
    }
    return CURL_SOCKET_BAD;
}

// libcurl is closing the control connection of a transfer that broke off, unread.
void FtpConnection::readFinalReply(curl_socket_t control) {
    m_transferOpen = false;
    const qint64 waitMs = std::min(FinalReplyWaitMs, responseTimeoutMs());
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    while (!m_interrupted && waited.elapsed() < waitMs) {
        pollfd readable{control, POLLIN, 0};
        if (::poll(&readable, 1, PumpIntervalMs) <= 0) {
            pumpMessages();
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(control, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (got <= 0) {
            m_controlClosed = true;
            return;
        }
        reply.append(buffer, got);
        if (holdsCompleteReply(reply)) {
            emitNote(FtpNote::Reply, reply.constData(), size_t(reply.size()));
            return;
        }
    }
}

FtpOutcome FtpConnection::logon() {
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    m_folderToRestore = false; // a logon starts from the entry folder
    FtpOutcome outcome = run([this] {
        prepare(QStringLiteral("/"), Target::Folder);
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    });
    char* entry = nullptr;
    if (outcome.ok() && curl_easy_getinfo(m_easy, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK &&
        entry)
        m_entryPath = QString::fromUtf8(entry);
    if (m_entryPath.isEmpty())
        m_entryPath = QStringLiteral("/");
    m_folder = m_entryPath;
    return outcome;
}

FtpOutcome FtpConnection::commands(const QStringList& commands) {
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    curl_slist* list = nullptr;
    for (const QString& command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    const FtpOutcome outcome = run([this, list] {
        prepare(QStringLiteral("/"), Target::Folder);
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_easy, CURLOPT_QUOTE, list);
    });
    curl_easy_setopt(m_easy, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    return outcome;
}

FtpOutcome FtpConnection::changeDir(const QString& path) {
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    m_folderToRestore = false; // going elsewhere anyway
    const FtpOutcome outcome = run([this, &path] {
        prepare(path, Target::Folder);
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    });
    if (outcome.ok())
        m_folder = path;
    return outcome;
}

FtpOutcome FtpConnection::fileSize(const QString& path, qint64& size) {
    size = 0;
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    const FtpOutcome outcome = run([this, &path] {
        prepare(path, Target::File);
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    });
    curl_off_t length = -1;
    if (outcome.ok() &&
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0)
        size = length;
    return outcome;
}

FtpOutcome FtpConnection::download(const QString& path, QIODevice& sink, qint64 expectedSize,
                                   qint64 offset) {
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    const FtpOutcome outcome = run([this, &path, &sink, expectedSize, offset] {
        prepare(path, Target::File);
        sink.seek(offset); // a second try overwrites what the first wrote
        m_sink = &sink;
        if (offset > 0) // libcurl asks the size itself then, and checks it
            curl_easy_setopt(m_easy, CURLOPT_RESUME_FROM_LARGE, curl_off_t(offset));
        else if (expectedSize >= 0) // stands in for the SIZE round trip; the count checks it
            curl_easy_setopt(m_easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    });
    if (!outcome.ok() || expectedSize < 0)
        return outcome;
    return confirmSize(path, sink.pos(), expectedSize);
}

// A short or long file is never taken for a whole one: a count that differs from the listing's
// size passes only when the server's size now says the same.
FtpOutcome FtpConnection::confirmSize(const QString& path, qint64 arrived, qint64 expectedSize) {
    if (arrived == expectedSize)
        return {};
    qint64 now = 0;
    const FtpOutcome asked = fileSize(path, now);
    if (asked.ok() && now == arrived) {
        if (downloadSizeKnown)
            ranCleanly([&] { downloadSizeKnown(now); });
        return {};
    }
    // Not a broken connection: the server's answers disagree, and going on would not help.
    return {
        CURLE_WEIRD_SERVER_REPLY,
        QStringLiteral("%1 of %2 bytes arrived").arg(arrived).arg(asked.ok() ? now : expectedSize)};
}

FtpOutcome FtpConnection::upload(const QString& path, QIODevice& source, bool& started,
                                 bool append) {
    started = false;
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    const FtpOutcome outcome = run([this, &path, &source, append] {
        prepare(path, Target::File);
        m_source = &source;
        curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &FtpConnection::onRead);
        curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
        if (append) { // libcurl asks the size the server holds, seeks there and appends
            curl_easy_setopt(m_easy, CURLOPT_SEEKFUNCTION, &FtpConnection::onSeek);
            curl_easy_setopt(m_easy, CURLOPT_SEEKDATA, this);
            curl_easy_setopt(m_easy, CURLOPT_RESUME_FROM_LARGE, curl_off_t(-1));
        } else {
            source.seek(0);
            m_sourceOffered = 0;
        }
    });
    started = m_started;
    return outcome;
}

FtpOutcome FtpConnection::list(const QString& path, const QByteArray& command,
                               const std::function<bool(const QByteArray&)>& line) {
    if (m_running)
        return {CURLE_RECURSIVE_API_CALL, QStringLiteral("Another operation is running")};
    const FtpOutcome outcome = run([this, &path, &line, &command] {
        prepare(path, Target::Folder);
        m_lineHandler = &line;
        if (!command.isEmpty())
            curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, command.constData());
    });
    return outcome.ok() && m_listingLines == 0 ? confirmFolder(path) : outcome;
}

// Enters the folder and returns to the one the server was in, so a listing leaves the
// server's folder as it was.
FtpOutcome FtpConnection::confirmFolder(const QString& path) {
    const QString current = m_folder.isEmpty() ? QStringLiteral("/") : m_folder;
    const FtpOutcome entered = changeDir(path);
    if (entered.ok())
        changeDir(current);
    m_folder = current;
    return entered;
}

void FtpConnection::emitNote(FtpNote kind, const char* data, size_t size) {
    const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The password never leaves this class.
        if (kind == FtpNote::Command && line.toUpper().startsWith("PASS "))
            line = "PASS ****";
        const QString text = QString::fromUtf8(line);
        if (kind == FtpNote::Command && line.startsWith("USER "))
            m_loggedOn = true;
        if (kind == FtpNote::Reply) {
            m_replies << text;
            if (isRefusal(line))
                m_refusal = text;
            if (const char replyKind = replyClass(line))
                m_transferOpen = replyKind == '1';
            if (m_transferOpen && m_transferControl == CURL_SOCKET_BAD)
                m_transferControl = controlSocket();
        }
        if (note)
            ranCleanly([&] { note(kind, text); });
    }
}

int FtpConnection::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    auto* connection = static_cast<FtpConnection*>(self);
    switch (type) {
    case CURLINFO_TEXT:
        connection->emitNote(FtpNote::Text, data, size);
        break;
    case CURLINFO_HEADER_OUT:
        connection->emitNote(FtpNote::Command, data, size);
        break;
    case CURLINFO_HEADER_IN:
        connection->emitNote(FtpNote::Reply, data, size);
        break;
    default:
        break;
    }
    return 0;
}

size_t FtpConnection::onWrite(char* data, size_t size, size_t count, void* self) {
    auto* connection = static_cast<FtpConnection*>(self);
    const qint64 bytes = qint64(size * count);
    if (connection->m_lineHandler) {
        connection->m_pendingLine.append(data, bytes);
        return connection->deliverCompleteLines() ? size_t(bytes) : 0;
    }
    if (!connection->m_sink) // libcurl writes made-up headers for requests without a body
        return size_t(bytes);
    connection->announceDownloadSize();
    connection->m_endedHere =
        connection->m_sink->write(data, bytes) != bytes || !connection->reportTransferred(bytes);
    return connection->m_endedHere ? 0 : size_t(bytes);
}

size_t FtpConnection::onRead(char* data, size_t size, size_t count, void* self) {
    auto* connection = static_cast<FtpConnection*>(self);
    connection->m_started = true;
    const qint64 bytes = connection->m_source->read(data, qint64(size * count));
    if (bytes > 0)
        connection->m_sourceOffered += bytes;
    connection->m_endedHere = bytes < 0 || (bytes > 0 && !connection->reportTransferred(bytes));
    return connection->m_endedHere ? CURL_READFUNC_ABORT : size_t(bytes);
}

// Each byte is searched for a line end once, and a line without an end is held only up to the
// limit: a broken server's endless line costs neither quadratic time nor unbounded memory.
bool FtpConnection::deliverCompleteLines() {
    qsizetype start = 0;
    qsizetype end;
    while ((end = m_pendingLine.indexOf('\n', std::max(start, m_scannedBytes))) >= 0) {
        qsizetype length = end - start;
        if (length > 0 && m_pendingLine.at(end - 1) == '\r')
            --length;
        const QByteArray line = m_pendingLine.mid(start, length);
        start = end + 1;
        if (line.isEmpty())
            continue;
        ++m_listingLines;
        if (!deliverLine(line)) {
            m_stoppedByHandler = true;
            return false;
        }
    }
    m_pendingLine.remove(0, start);
    m_scannedBytes = m_pendingLine.size();
    m_lineTooLong = m_pendingLine.size() > MaxListingLineBytes;
    return !m_lineTooLong;
}

bool FtpConnection::deliverLine(const QByteArray& line) {
    bool keepGoing = false;
    return ranCleanly([&] { keepGoing = (*m_lineHandler)(line); }) && keepGoing;
}

bool FtpConnection::reportTransferred(qint64 bytes) {
    m_sinceData.start();
    return !transferred || ranCleanly([&] { transferred(bytes); });
}

void FtpConnection::announceDownloadSize() {
    curl_off_t length = -1;
    if (m_sizeAnnounced || !m_sink || !downloadSizeKnown ||
        curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length < 0)
        return;
    m_sizeAnnounced = true;
    ranCleanly([&] { downloadSizeKnown(qint64(length)); });
}

int FtpConnection::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* connection = static_cast<FtpConnection*>(self);
    connection->announceDownloadSize();
    return connection->m_interrupted ? 1 : 0;
}

// An appending upload goes on where the server's copy ends; the progress, which counted what
// was handed over before the break, follows it back.
int FtpConnection::onSeek(void* self, curl_off_t offset, int origin) {
    auto* connection = static_cast<FtpConnection*>(self);
    if (origin != SEEK_SET || !connection->m_source || !connection->m_source->seek(offset))
        return CURL_SEEKFUNC_CANTSEEK;
    connection->m_resumedFrom = offset;
    const qint64 back = offset - std::exchange(connection->m_sourceOffered, offset);
    if (back != 0 && connection->transferred)
        ranCleanly([&] { connection->transferred(back); });
    return CURL_SEEKFUNC_OK;
}

int FtpConnection::onSocketOpened(void* self, curl_socket_t socket, curlsocktype) {
    static_cast<FtpConnection*>(self)->m_sockets.insert(socket);
    return CURL_SOCKOPT_OK;
}

int FtpConnection::onSocketClosed(void* self, curl_socket_t socket) {
    auto* connection = static_cast<FtpConnection*>(self);
    connection->m_sockets.erase(socket);
    connection->noticeClosing(socket);
    return ::close(socket);
}

} // namespace pv
