// Whole-file transfers of FtpConnection: a download into a partial file that takes the target's
// name only once complete, an upload from a local file, and both going on from what arrived
// when the connection breaks under them.

#include "core/ftp/ftp_connection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopedValueRollback>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <filesystem>

namespace pv {

namespace {

constexpr qint64 PauseStepMs = 100; // the caller's messages run at least this often

QString fileNameOf(const QString& path) {
    return path.section(u'/', -1);
}

} // namespace

void FtpConnection::tell(const QString& line) {
    try {
        if (notice)
            notice(line);
    } catch (...) {
        // A handler's failure must not end the transfer it reports on.
    }
}

FtpOutcome FtpConnection::interruptedOutcome() {
    return {CURLE_ABORTED_BY_CALLBACK, QStringLiteral("Interrupted")};
}

// Not a refusal, a Cancel, a stall or a local failure: the connection itself broke. A server
// that refused the file (no room, no permission: 45x, 55x) would refuse it again.
bool FtpConnection::brokeOff(const FtpOutcome& outcome) const {
    const bool refusedFile = m_refusal.startsWith(u"45") || m_refusal.startsWith(u"55");
    if (outcome.ok() || m_interrupted || m_endedHere || refusedFile ||
        outcome.code == CURLE_ABORTED_BY_CALLBACK)
        return false;
    switch (outcome.code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return outcome.connectionLost;
    }
}

bool FtpConnection::pauseBeforeAttempt(int attempt, const QString& path, qint64 bytesSoFar) {
    const qint64 pauseMs = qint64(FirstResumePauseMs) << (attempt - 1);
    tell(QStringLiteral("Connection lost during %1 after %2 bytes: resuming in %3 s (attempt %4 "
                        "of %5)")
             .arg(fileNameOf(path))
             .arg(bytesSoFar)
             .arg(double(pauseMs) / 1000.0)
             .arg(attempt)
             .arg(ResumeAttempts));
    // Nothing else (a keep-alive) may start on this connection meanwhile.
    const QScopedValueRollback busy(m_running, true);
    QElapsedTimer waited;
    waited.start();
    while (!m_interrupted && waited.elapsed() < pauseMs) {
        QThread::msleep(ulong(std::min(PauseStepMs, pauseMs - waited.elapsed())));
        pumpMessages();
    }
    return !m_interrupted;
}

FtpOutcome FtpConnection::downloadToFile(const QString& path, const QString& localFile,
                                         qint64 expectedSize) {
    // No fsync as QSaveFile would do: on a large file it costs more than the transfer itself.
    QTemporaryFile file(localFile + QStringLiteral(".XXXXXX.part"));
    if (!file.open())
        return {CURLE_WRITE_ERROR, QStringLiteral("Cannot create a file beside ") + localFile};
    FtpOutcome outcome = download(path, file, expectedSize, 0);
    bool startedOver = false;
    bool resumable = file.pos() > 0 && brokeOff(outcome);
    for (int attempt = 1; attempt <= ResumeAttempts && resumable; ++attempt) {
        const qint64 arrived = file.pos();
        if (!pauseBeforeAttempt(attempt, path, arrived))
            return interruptedOutcome();
        outcome = download(path, file, expectedSize, arrived);
        if (outcome.code == CURLE_FTP_COULDNT_USE_REST && !startedOver) {
            startedOver = true;
            tell(QStringLiteral("The server cannot resume %1 (%2): starting it over")
                     .arg(fileNameOf(path), outcome.message));
            file.resize(0);
            outcome = download(path, file, expectedSize, 0);
        } else if (outcome.ok()) {
            tell(QStringLiteral("Resumed %1 at byte %2: %3 bytes in this attempt")
                     .arg(fileNameOf(path))
                     .arg(arrived)
                     .arg(file.pos() - arrived));
        }
        resumable = brokeOff(outcome);
    }
    if (outcome.ok() && !file.flush())
        outcome = {CURLE_WRITE_ERROR, QStringLiteral("Cannot write ") + localFile};
    if (!outcome.ok())
        return outcome;
    std::error_code error; // replaces an existing file in one step, unlike QFile::rename
    std::filesystem::rename(file.fileName().toStdString(), localFile.toStdString(), error);
    if (error)
        return {CURLE_WRITE_ERROR, QStringLiteral("Cannot write ") + localFile};
    file.setAutoRemove(false);
    return outcome;
}

FtpOutcome FtpConnection::uploadFile(const QString& localFile, const QString& path, bool& started) {
    started = false;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {CURLE_READ_ERROR, QStringLiteral("Cannot open ") + localFile};
    FtpOutcome outcome = upload(path, file, started, false);
    bool startedOver = false;
    bool resumed = false;
    bool resumable = started && brokeOff(outcome);
    for (int attempt = 1; attempt <= ResumeAttempts && resumable; ++attempt) {
        if (!pauseBeforeAttempt(attempt, path, m_sourceOffered))
            return interruptedOutcome();
        bool again = false;
        outcome = upload(path, file, again, true);
        // A refused APPE: the server answered, and the connection stands.
        if (outcome.code == CURLE_UPLOAD_FAILED && !outcome.connectionLost && !startedOver) {
            startedOver = true;
            tell(QStringLiteral("The server cannot resume %1 (%2): starting it over")
                     .arg(fileNameOf(path), outcome.message));
            outcome = upload(path, file, again, false);
        } else if (outcome.ok()) {
            resumed = true;
            tell(QStringLiteral("Resumed %1 at byte %2: %3 bytes in this attempt")
                     .arg(fileNameOf(path))
                     .arg(m_resumedFrom)
                     .arg(file.size() - m_resumedFrom));
        }
        started = started || again;
        resumable = brokeOff(outcome);
    }
    return outcome.ok() && resumed ? checkStoredSize(path, file.size()) : outcome;
}

// What the server holds after a resumed upload: the pieces must add up to the whole file.
FtpOutcome FtpConnection::checkStoredSize(const QString& path, qint64 size) {
    qint64 stored = 0;
    const FtpOutcome asked = fileSize(path, stored);
    if (!asked.ok() || stored == size)
        return asked;
    return {CURLE_WEIRD_SERVER_REPLY,
            QStringLiteral("The server holds %1 of the %2 bytes sent").arg(stored).arg(size)};
}

} // namespace pv
