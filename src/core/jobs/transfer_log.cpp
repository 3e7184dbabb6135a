#include "core/jobs/transfer_log.h"

#include "core/jobs/display_format.h"
#include "core/jobs/text_viewer.h"
#include "core/settings/private_files.h"
#include "core/ui/user_interface.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace pv {

namespace {

const QString kLogFile = QStringLiteral("log.txt");
const QString kTrimFile = QStringLiteral("log.tmp");
const QString kOpenError = QStringLiteral("Error opening file");

constexpr int kTimeStampChars = 24;
constexpr int kMessageChars = 110;
constexpr qint64 kKeptBytes = 300000;
constexpr qsizetype kMostLines = 6000;
constexpr qsizetype kLinesAfterCut = 2000;

// Copies what follows the first line feed within the last kKeptBytes of the log into the trim
// file; names the file that could not be opened in the busy window and gives false.
bool copyLogTail(UserInterface& ui, const QString& logPath, const QString& trimPath) {
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        ui.addBusyLine(QStringLiteral("Unable to open log.txt"));
        return false;
    }
    QFile trim(trimPath);
    if (!openPrivateFile(trim, QIODevice::WriteOnly | QIODevice::Truncate)) {
        ui.addBusyLine(QStringLiteral("Unable to open log.tmp"));
        return false;
    }
    log.seek(log.size() - kKeptBytes);
    const QByteArray tail = log.readAll();
    const qsizetype lineFeed = tail.indexOf('\n');
    const QByteArray kept = lineFeed < 0 ? QByteArray() : tail.mid(lineFeed + 1);
    if (trim.write(kept) != kept.size()) {
        ui.addBusyLine(QStringLiteral("Unable to open log.tmp"));
        return false;
    }
    return true;
}

// The non-empty lines of a file, without their line ends; none when the file is missing, and
// nullopt when it exists but cannot be read (it must not be replaced by an empty log then).
std::optional<QByteArrayList> nonEmptyLines(const QString& path) {
    QFile file(path);
    QByteArrayList lines;
    if (!file.exists())
        return lines;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool writeLines(const QString& path, const QByteArrayList& lines) {
    QSaveFile file(path);
    if (!openPrivate(file))
        return false;
    for (const QByteArray& line : lines)
        file.write(line + "\r\n");
    return commitWhole(file);
}

} // namespace

QString logLine(const QDateTime& when, const QString& message) {
    return formatDateTime(when).left(kTimeStampChars) + QStringLiteral(": ") +
           message.left(kMessageChars);
}

TransferLog::TransferLog(const QString& dataFolder, UserInterface& ui)
    : m_dataFolder(dataFolder), m_ui(ui) {}

QString TransferLog::logPath() const {
    return QDir(m_dataFolder).filePath(kLogFile);
}

void TransferLog::WriteLog(const QString& message) {
    if (message.contains(QLatin1String("enc.prm")))
        return;
    m_ui.setConnectionLine(message);
    QFile log(logPath());
    if (!openPrivateFile(log, QIODevice::WriteOnly | QIODevice::Append)) {
        m_ui.showMessage(QStringLiteral("FTP Error"), kOpenError, MessageIcon::None);
        return;
    }
    log.write(logLine(QDateTime::currentDateTime(), message).toUtf8() + "\r\n");
}

void TransferLog::ViewLog(const QString& textEditor) {
    openInTextViewer(m_ui, logPath(), textEditor);
}

void TransferLog::ClearLog(const QString& textEditor) {
    if (m_ui.showMessage(QStringLiteral("FTP Log"), QStringLiteral("Do you wish to clear the log?"),
                         MessageIcon::Question, Yes | No, Yes) != Yes)
        return;
    QFile log(logPath());
    if (!openPrivateFile(log, QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_ui.showMessage(QStringLiteral("Error"), kOpenError, MessageIcon::None);
        return;
    }
    log.close();
    openInTextViewer(m_ui, logPath(), textEditor);
}

void TransferLog::TrimLog() {
    m_ui.showBusy();
    m_ui.addBusyLine(QStringLiteral("Cleaning up log.txt"));
    m_ui.processEvents();

    const QString trimPath = QDir(m_dataFolder).filePath(kTrimFile);
    // A trim file left by an earlier, interrupted run must not replace the current log, so
    // only the one written here is read back.
    const QFileInfo log(logPath());
    const bool cutByBytes = log.exists() && log.size() > kKeptBytes;
    if (cutByBytes && !copyLogTail(m_ui, logPath(), trimPath)) {
        QFile::remove(trimPath);
        return;
    }

    std::optional<QByteArrayList> lines = nonEmptyLines(cutByBytes ? trimPath : logPath());
    if (lines && lines->size() > kMostLines)
        lines = lines->mid(lines->size() - kLinesAfterCut);
    if (!lines || !writeLines(logPath(), *lines)) {
        m_ui.addBusyLine(QStringLiteral("Unable to open log.txt"));
        QFile::remove(trimPath);
        return;
    }
    QFile::remove(trimPath);
    m_ui.hideBusy();
}

} // namespace pv
