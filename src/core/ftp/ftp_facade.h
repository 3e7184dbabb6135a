#pragma once
// The FTP facade of TfrmComFunc: every server operation of the program goes through these
// routines. Each call picks its engine from the WinInet setting at that moment (the plain-FTP
// client TUnlFTP, or the FTPS engine), and the facade owns the user-visible side of a session:
// connect button and menu caption, status and connection lines, the busy window while logging
// on, off and listing, progress bars and byte counts, the Debug trace lines, the failure log
// lines, and the 60-second keep-alive. No exception leaves it.

#include "core/ftp/ftps_engine.h"
#include "core/ftp/listed_sizes.h"
#include "core/ftp/unl_ftp.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace pv {

struct Settings;
class UserInterface;
class JobList;

struct FtpFacadeHandlers {
    std::function<void(const QString&)> writeLog; // the transfer log's WriteLog
    // Connecting to the job-type folders, run after a successful logon; its result is the
    // logon's result. Without it a logon succeeds on its own.
    std::function<bool()> connectJobFolders;
    // Listing handlers: the folder being listed (as given to FtpListFolder) and one entry.
    // Returning false ends that folder's listing as a failure.
    std::function<bool(const QString& folder, const FtpListEntry&)> dirList;   // FTPS engine
    std::function<bool(const QString& folder, const FtpFileEntry&)> fileFound; // plain engine
    // Called once a folder's listing has ended, either way, before the server list is counted.
    // Gives why a listing handler stopped the listing (empty when none did); the FTPS failure
    // line then names that reason.
    std::function<QString(const QString& folder)> listingEnded;
};

class FtpFacade : public QObject {
    Q_OBJECT
public:
    static constexpr int KeepAliveIntervalMs = 60000;

    FtpFacade(Settings& settings, UserInterface& ui, JobList& serverList,
              FtpFacadeHandlers handlers, QObject* parent = nullptr);

    bool FtpLogon();
    bool FtpLogoff();
    bool FtpGetFile(const QString& remote, const QString& local);
    bool FtpPutFile(const QString& local, const QString& remote);
    bool FtpRename(const QString& oldPath, const QString& newPath);
    bool FtpDelete(const QString& remote);
    bool FtpListFolder(const QString& folder);
    // The names in a server folder, as they stand now. Feeds no list and no listing handler.
    bool FtpListNames(const QString& folder, QStringList& names);
    bool FtpMakeDir(const QString& folder);
    bool FtpIsConnected();
    bool FtpCheckConnection();
    QString FtpGetCurrentDir();
    bool FtpSetDir(const QString& folder);
    bool FtpInterrupt();
    bool FtpNoop();
    void Timer1Timer();

    // Size of the file being moved (0 until known): the divisor of the progress percentage.
    qint64 transferSize() const { return m_transferSize; }
    // Reset at the start of each listing, counted up by the listing handlers.
    int listedEntryCount() const { return m_listedEntries; }
    void countListedEntry() { ++m_listedEntries; }
    QTimer& keepAliveTimer() { return m_timer1; }

private:
    bool useWinInet() const;
    FtpServer serverFromSettings() const;
    void log(const QString& text);
    void trace(const QString& text);
    // Logs an FTPS engine failure with the routine's prefix; gives the engine's verdict.
    bool reported(const QString& failurePrefix, const FtpResult& result);
    void showBusy();
    void showLoggedOut();
    void showDisconnected();
    void dropSession();
    void showTransferred(qint64 bytes);
    void startTransfer(qint64 size, const char* label);
    bool download(const QString& remote, const QString& local, qint64 listedSize);

    // Runs an engine step; an exception becomes the failure line prefix + reason and `failed`.
    template <typename R, typename F> R guarded(const QString& failurePrefix, R failed, F&& step);
    // guarded, for a step on an open session: a session found gone is shown as such.
    template <typename R, typename F> R inSession(const QString& failurePrefix, R failed, F&& step);
    void showSessionLost();

    void WinInetStatus(const QString& text);
    void WinInetConnected();
    void WinInetError(const QString& text);
    void WinInetProgress(qint64 total);
    void ipsFTPS1ConnectionStatus(const QString& text);
    void ipsFTPS1Error(const QString& description);
    void ipsFTPS1PITrail(const QString& line);
    void ipsFTPS1SSLStatus(const QString& message);

    Settings& m_settings;
    UserInterface& m_ui;
    JobList& m_serverList;
    FtpFacadeHandlers m_handlers;
    TUnlFTP m_winInet;
    FtpsEngine m_ftps;
    ListedSizes m_listedSizes;
    QTimer m_timer1;
    qint64 m_transferSize = 0;
    int m_listedEntries = 0;
    QString m_listedFolder;
    QElapsedTimer m_listingSession; // invalid until a listing starts while the busy window shows
};

} // namespace pv
