#pragma once
// The transfer log, log.txt in the data folder: one CR LF line per event, the newest also shown
// on the FTP status bar's connection line; viewing, clearing, and trimming when the program
// closes.

#include <QDateTime>
#include <QString>

namespace pv {

class UserInterface;

// One entry without its line end: the time stamp (at most 24 characters), ": ", the message
// (at most 110 characters).
QString logLine(const QDateTime& when, const QString& message);

class TransferLog {
public:
    TransferLog(const QString& dataFolder, UserInterface& ui);

    QString logPath() const;

    // The only writer of entries. Anything mentioning the encrypted permission file is left
    // out entirely, from the log and from the status bar.
    void WriteLog(const QString& message);
    // Opens log.txt with the configured TextEditor program, or with the desktop's viewer when
    // none is configured.
    void ViewLog(const QString& textEditor);
    // Asks first; empties log.txt and opens it.
    void ClearLog(const QString& textEditor);
    // Keeps at most the last 300000 bytes, removes empty lines, and cuts a log of more than
    // 6000 lines to its last 2000. Problems are shown in the busy window; closing continues.
    void TrimLog();

private:
    QString m_dataFolder;
    UserInterface& m_ui;
};

} // namespace pv
