/*
 * Routes every FTP operation of the program to one of two engines, picked by the WinInet setting
 * on each call, and keeps the window in step with what the engines report. The constructor wires
 * both engines' callbacks to the handlers near the end of the file, so status lines, errors,
 * progress and listing entries flow back through this object to the UserInterface and the log.
 * Operations run their engine step inside guarded, which turns an exception into a logged failure
 * and a false result, or inSession, which also notices a session that vanished during the step.
 * m_listedSizes is filled by the listing callbacks and kept current on upload, rename and delete,
 * so a download can skip asking the server for a size.
 */
#include "core/ftp/ftp_facade.h"

#include "core/settings/settings.h"
#include "core/ui/job_list.h"
#include "core/ui/user_interface.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace pv {

FtpFacade::FtpFacade(Settings& settings, UserInterface& ui, JobList& serverList,
                     FtpFacadeHandlers handlers, QObject* parent)
    : QObject(parent), m_settings(settings), m_ui(ui), m_serverList(serverList),
      m_handlers(std::move(handlers)) {
    // Both engines get the same pump, which lets the window handle its pending events whenever an
    // engine calls it.
    const auto pump = [this] { m_ui.processEvents(); };
    m_winInet.setPump(pump);
    m_winInet.OnStatus = [this](const QString& text) { WinInetStatus(text); };
    m_winInet.OnConnected = [this] { WinInetConnected(); };
    m_winInet.OnError = [this](const QString& text) { WinInetError(text); };
    m_winInet.OnProgress = [this](qint64, qint64 total) { WinInetProgress(total); };
    m_winInet.OnFileFound = [this](const FtpFileEntry& entry) {
        // Only files are recorded with their size, under the folder being listed, so a later
        // download of that file can reuse the size instead of asking for it.
        if (!entry.isDirectory)
            m_listedSizes.listed(m_listedFolder, entry.name, entry.size);
        // With no handler set the listing goes on; otherwise the handler's false ends this
        // folder's listing.
        return !m_handlers.fileFound || m_handlers.fileFound(m_listedFolder, entry);
    };

    m_ftps.setPump(pump);
    m_ftps.onConnectionStatus = [this](const QString& text) { ipsFTPS1ConnectionStatus(text); };
    m_ftps.onError = [this](const QString& text) { ipsFTPS1Error(text); };
    m_ftps.onProtocolTrail = [this](const QString& line) { ipsFTPS1PITrail(line); };
    m_ftps.onSslStatus = [this](const QString& message) { ipsFTPS1SSLStatus(message); };
    m_ftps.onTransfer = [this](qint64 bytes) { showTransferred(bytes); };
    // A size learned during a download becomes the progress divisor and is shown as "0 of" that
    // size.
    m_ftps.onDownloadSize = [this](qint64 bytes) {
        startTransfer(bytes, "Bytes Transferred:  0 of ");
    };
    // Mirrors the plain engine's handler, for the LIST entries the FTPS engine has parsed.
    m_ftps.onDirList = [this](const FtpListEntry& entry) {
        if (!entry.isDirectory)
            m_listedSizes.listed(m_listedFolder, entry.name, entry.size);
        return !m_handlers.dirList || m_handlers.dirList(m_listedFolder, entry);
    };

    // The keep-alive runs from construction on; Timer1Timer sends NOOP only while a session is
    // open.
    m_timer1.setInterval(KeepAliveIntervalMs);
    connect(&m_timer1, &QTimer::timeout, this, &FtpFacade::Timer1Timer);
    m_timer1.start();
}

template <typename R, typename F>
R FtpFacade::guarded(const QString& failurePrefix, R failed, F&& step) {
    try {
        // Every exception is caught here; with an empty prefix, as dropSession and FtpMakeDir
        // pass, the logged line is just the reason.
        return step();
    } catch (const std::exception& e) {
        log(failurePrefix + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        log(failurePrefix + QStringLiteral("unexpected error"));
    }
    return failed;
}

template <typename R, typename F>
R FtpFacade::inSession(const QString& failurePrefix, R failed, F&& step) {
    // The state is read before the step, so only a session that was open and is gone afterwards
    // shows as lost; a step on a closed session adds no line.
    const bool wasConnected = FtpIsConnected();
    const R result = guarded(failurePrefix, failed, std::forward<F>(step));
    if (wasConnected && !FtpIsConnected())
        showSessionLost();
    return result;
}

// One line, and the window stops showing a session that is gone; the server list stays, as a
// command may still be working through it.
void FtpFacade::showSessionLost() {
    log(QStringLiteral("Connection to ") + m_settings.Host +
        QStringLiteral(" lost: the server does not answer."));
    m_ui.setConnectionLine(QStringLiteral("Not connected"));
    m_ui.setConnectedState(false);
}

bool FtpFacade::useWinInet() const {
    return m_settings.WinInet;
}

FtpServer FtpFacade::serverFromSettings() const {
    FtpServer server;
    server.host = m_settings.Host;
    // A positive FTPConnectPort overrides the port dialled, while the TLS mode still follows
    // FTPPort; e.g. FTPPort 990 with FTPConnectPort 2121 dials 2121 with implicit TLS.
    server.port = m_settings.FTPConnectPort > 0 ? m_settings.FTPConnectPort : m_settings.FTPPort;
    server.user = m_settings.UserName;
    server.password = m_settings.Password;
    server.passive = m_settings.PassiveMode;
    server.tls = sslStartModeForPort(m_settings.FTPPort);
    server.caFile = m_settings.CAFile;
    server.connectTimeout = m_settings.ConnectTimeout;
    server.responseTimeout = m_settings.ResponseTimeout;
    return server;
}

void FtpFacade::log(const QString& text) {
    if (m_handlers.writeLog)
        m_handlers.writeLog(text);
}

bool FtpFacade::reported(const QString& failurePrefix, const FtpResult& result) {
    if (!result.ok)
        log(failurePrefix + result.message);
    return result.ok;
}

void FtpFacade::trace(const QString& text) {
    if (m_settings.Debug)
        log(text);
}

void FtpFacade::showBusy() {
    m_ui.showBusy();
    // Invalidating the clock makes the next FtpListFolder start a new listing session, so its
    // Seconds count starts again from zero.
    m_listingSession.invalidate();
}

void FtpFacade::showLoggedOut() {
    log(QStringLiteral("Logged out."));
    showDisconnected();
}

void FtpFacade::showDisconnected() {
    // Entries listed from the server no longer apply once the session has ended.
    m_serverList.clear();
    m_ui.setConnectionLine(QStringLiteral("Not connected"));
    m_ui.setConnectedState(false);
}

bool FtpFacade::FtpLogon() {
    trace(QStringLiteral("* FtpLogon"));
    // Sizes recorded in an earlier session are dropped before connecting.
    m_listedSizes.clear();
    m_ui.setConnectionLine(QStringLiteral("Connecting ..."));
    showBusy();
    // The main window is enabled again on every path below, as guarded never lets an exception
    // out.
    m_ui.setMainWindowEnabled(false);
    m_ui.processEvents();

    const FtpServer server = serverFromSettings();
    const QString failure = QStringLiteral("Logon failed: ");
    bool loggedOn = false;
    bool result = guarded(failure, false, [&] {
        const auto connectJobFolders = [this] {
            return !m_handlers.connectJobFolders || m_handlers.connectJobFolders();
        };
        if (useWinInet()) {
            m_winInet.setServer(server);
            // For WinInet the connected state is shown before Connect and taken back if it fails;
            // for FTPS it is shown only after the logon succeeded.
            m_ui.setConnectedState(true);
            if (!m_winInet.Connect()) {
                m_ui.setConnectedState(false);
                return false;
            }
            // loggedOn marks that the server accepted the session, so a failure in
            // connectJobFolders logs "Logged out." instead of only showing disconnected.
            loggedOn = true;
            return connectJobFolders();
        }
        if (!reported(failure, m_ftps.logon(server)))
            return false;
        loggedOn = true;
        m_ui.setConnectedState(true);
        return connectJobFolders();
    });
    if (!result) {
        // A session whose folders could not be entered (or whose connect was cancelled) is
        // ended too, so the engine, the button and the lines all say "not connected"; only a
        // session that began is logged out.
        dropSession();
        loggedOn ? showLoggedOut() : showDisconnected();
    }
    m_ui.hideBusy();
    m_ui.setMainWindowEnabled(true);
    return result;
}

void FtpFacade::dropSession() {
    // Failures while dropping are logged without a prefix and otherwise ignored; the FTPS engine
    // is logged off only if it still counts itself connected.
    guarded(QString(), false, [&] {
        if (useWinInet())
            m_winInet.Disconnect();
        else if (m_ftps.connected())
            m_ftps.logoff();
        return true;
    });
}

bool FtpFacade::FtpLogoff() {
    trace(QStringLiteral("* FtpLogoff"));
    m_listedSizes.clear();
    showBusy();
    m_ui.setMainWindowEnabled(false);
    m_ui.processEvents();
    m_ui.addBusyLine(QStringLiteral("Please wait.  Disconnecting ..."));
    m_ui.setConnectionLine(QStringLiteral("Disconnecting ..."));
    const QString failure = QStringLiteral("Logoff failed: ");
    const bool result = guarded(failure, false, [&] {
        if (useWinInet()) {
            m_winInet.Disconnect();
            return true;
        }
        return reported(failure, m_ftps.logoff());
    });
    // After a failed logoff the window keeps its connected look and the server list stays.
    if (result)
        showLoggedOut();
    m_ui.hideBusy();
    m_ui.setMainWindowEnabled(true);
    return result;
}

void FtpFacade::startTransfer(qint64 size, const char* label) {
    m_transferSize = size;
    m_ui.setProgressBytes(QString::fromLatin1(label) + QString::number(size));
}

bool FtpFacade::FtpGetFile(const QString& remote, const QString& local) {
    // The size recorded by the last listing or upload is passed along; download treats a negative
    // size as unknown and asks for it.
    return inSession(QStringLiteral("Download failed: "), false,
                     [&] { return download(remote, local, m_listedSizes.sizeOf(remote)); });
}

// A size the listing gave is not asked for again. The engine proves the file whole against
// it, or against the server's size now when the file changed since the listing: that size is
// then the one shown.
bool FtpFacade::download(const QString& remote, const QString& local, qint64 listedSize) {
    qint64 expected = listedSize;
    bool done = false;
    if (useWinInet()) {
        if (expected < 0) {
            const qint64 asked = m_winInet.GetFileSize(remote);
            if (m_winInet.cancelled())
                return false;
            expected = asked > 0 ? asked : -1; // 0 is also the answer of a failed request
        }
        // A size still unknown after asking stays -1 for GetFile but shows as "0 of 0".
        startTransfer(std::max<qint64>(expected, 0), "Bytes Transferred:  0 of ");
        done = m_winInet.GetFile(remote, local, expected);
    } else {
        // Without a listed size it is shown once the download has learned it.
        m_transferSize = 0;
        if (expected >= 0)
            startTransfer(expected, "Bytes Transferred:  0 of ");
        done =
            reported(QStringLiteral("Download failed: "), m_ftps.download(remote, local, expected));
    }
    // Without an expected size, m_transferSize keeps what the FTPS size callback set, or stays as
    // startTransfer left it for WinInet.
    if (done && expected >= 0)
        m_transferSize = QFileInfo(local).size(); // the expected size, or the server's size now
    return done;
}

bool FtpFacade::FtpPutFile(const QString& local, const QString& remote) {
    const QString failure = QStringLiteral("Upload failed: ");
    return inSession(failure, false, [&] {
        // The local file's size is the upload's progress divisor; after success that same value is
        // recorded as the remote size, so downloading the file back needs no size request.
        startTransfer(QFileInfo(local).size(), "Bytes Transferred:  0 of ");
        const bool stored = useWinInet() ? m_winInet.PutFile(remote, local)
                                         : reported(failure, m_ftps.upload(local, remote));
        if (stored)
            m_listedSizes.stored(remote, m_transferSize);
        return stored;
    });
}

bool FtpFacade::FtpRename(const QString& oldPath, const QString& newPath) {
    trace(QStringLiteral("* FtpRename: ") + oldPath);
    const QString failure = QStringLiteral("Rename failed: ");
    return inSession(failure, false, [&] {
        const bool renamed = useWinInet() ? m_winInet.RenameFile(oldPath, newPath)
                                          : reported(failure, m_ftps.renameFile(oldPath, newPath));
        if (renamed)
            m_listedSizes.renamed(oldPath, newPath);
        return renamed;
    });
}

bool FtpFacade::FtpDelete(const QString& remote) {
    trace(QStringLiteral("* FtpDelete: ") + remote);
    const QString failure = QStringLiteral("Delete failed: ");
    return inSession(failure, false, [&] {
        const bool deleted = useWinInet() ? m_winInet.DeleteFile(remote)
                                          : reported(failure, m_ftps.deleteFile(remote));
        if (deleted)
            m_listedSizes.removed(remote);
        return deleted;
    });
}

bool FtpFacade::FtpListFolder(const QString& folder) {
    m_listedEntries = 0;
    // The listing callbacks read m_listedFolder to know under which folder to record sizes and
    // which folder to pass to the handlers.
    m_listedFolder = folder;
    m_ui.addBusyLine(QStringLiteral("Loading folder ") + folder);
    m_ui.setBusyPanel(BusyPanel::Folder, QStringLiteral("Folder:  ") + folder);
    // Listings made while the busy window stays open share one clock, so Seconds covers the whole
    // run; a new clock starts after showBusy invalidated it or once the busy window is hidden.
    if (!m_listingSession.isValid() || !m_ui.isBusyVisible())
        m_listingSession.start();

    const QString failure = QStringLiteral("Dir list failed: ");
    const auto endListing = [&] {
        return m_handlers.listingEnded ? m_handlers.listingEnded(folder) : QString();
    };
    const bool result = inSession(failure, false, [&] {
        if (useWinInet()) {
            m_ui.setConnectionLine(m_settings.Host + u' ' + m_winInet.currentFolder());
            const bool listed = m_winInet.ListDir(folder);
            // endListing runs whether or not ListDir succeeded.
            endListing();
            if (listed)
                return true;
            log(QStringLiteral("Dir listing failed: ") + folder);
            return false;
        }
        m_ui.setConnectionLine(m_settings.Host + m_ftps.remotePath());
        FtpResult listed = m_ftps.listDirectoryLong(folder);
        // A stop reason from the handlers turns even a completed FTPS listing into a failure,
        // logged as "Dir list failed: " plus that reason.
        if (const QString stopReason = endListing(); !stopReason.isEmpty())
            listed = {false, stopReason};
        return reported(failure, listed);
    });

    // The counts are shown even after a failed listing; e.g. 4500 ms elapsed shows "Seconds:  4".
    m_ui.setBusyPanel(BusyPanel::Files,
                      QStringLiteral("Files:  ") + QString::number(m_serverList.count()));
    m_ui.setBusyPanel(BusyPanel::Seconds, QStringLiteral("Seconds:  ") +
                                              QString::number(m_listingSession.elapsed() / 1000));
    m_ui.processEvents();
    return result;
}

bool FtpFacade::FtpListNames(const QString& folder, QStringList& names) {
    names.clear();
    const QString failure = QStringLiteral("Name list failed: ");
    return inSession(failure, false, [&] {
        return useWinInet() ? m_winInet.ListNames(folder, names)
                            : reported(failure, m_ftps.listNames(folder, names));
    });
}

bool FtpFacade::FtpMakeDir(const QString& folder) {
    trace(QStringLiteral("* FtpMakeDir: ") + folder);
    return inSession(QString(), false, [&] {
        return useWinInet() ? m_winInet.CreateDir(folder) : m_ftps.makeDirectory(folder).ok;
    });
}

bool FtpFacade::FtpIsConnected() {
    // Asks only the engine the setting picks now, not the one that opened the session.
    return useWinInet() ? m_winInet.connected() : m_ftps.connected();
}

bool FtpFacade::FtpCheckConnection() {
    return inSession(QString(), false, [&] {
        return useWinInet() ? m_winInet.ValidateConnection() : m_ftps.connected();
    });
}

QString FtpFacade::FtpGetCurrentDir() {
    return useWinInet() ? m_winInet.currentFolder() : m_ftps.remotePath();
}

bool FtpFacade::FtpSetDir(const QString& folder) {
    // All recorded sizes are dropped on a folder change, even one that then fails.
    m_listedSizes.clear();
    const QString failure = QStringLiteral("Set directory failed: ");
    return inSession(failure, false, [&] {
        return useWinInet() ? m_winInet.SetCurrentDir(folder)
                            : reported(failure, m_ftps.setRemotePath(folder));
    });
}

bool FtpFacade::FtpInterrupt() {
    trace(QStringLiteral("* FtpInterrupt"));
    // Only signals the running engine and always answers true; the interrupted operation reports
    // its own outcome.
    if (useWinInet())
        m_winInet.Abort();
    else
        m_ftps.interrupt();
    return true;
}

bool FtpFacade::FtpNoop() {
    return inSession(QString(), false, [&] {
        if (useWinInet())
            return m_winInet.SendCommand(QStringLiteral("NOOP"));
        // A keep-alive that fires inside a running operation has nothing to keep alive.
        return m_ftps.busy() || m_ftps.command(QStringLiteral("NOOP")).ok;
    });
}

void FtpFacade::Timer1Timer() {
    // A tick while not connected does nothing.
    if (FtpIsConnected())
        FtpNoop();
}

void FtpFacade::showTransferred(qint64 bytes) {
    // No percentage while the size is unknown (0); e.g. 512 of 2048 bytes sets 25.
    if (m_transferSize != 0)
        m_ui.setProgressPosition(int(bytes * 100 / m_transferSize));
    m_ui.setProgressBytes(
        QStringLiteral("Bytes Transferred:  %1 of %2").arg(bytes).arg(m_transferSize));
    m_ui.processEvents();
}

void FtpFacade::WinInetStatus(const QString& text) {
    // Status texts containing "enc" or "tmp" reach neither the busy window nor the status line.
    if (text.contains(QStringLiteral("enc")) || text.contains(QStringLiteral("tmp")))
        return;
    if (m_ui.isBusyVisible())
        m_ui.addBusyLine(text);
    m_ui.setFtpStatusLine(text);
}

void FtpFacade::WinInetConnected() {
    if (m_ui.isBusyVisible())
        m_ui.addBusyLine(QStringLiteral("Login complete"));
}

void FtpFacade::WinInetError(const QString& text) {
    log(text);
}

void FtpFacade::WinInetProgress(qint64 total) {
    showTransferred(total);
}

void FtpFacade::ipsFTPS1ConnectionStatus(const QString& text) {
    m_ui.setFtpStatusLine(text);
    log(text);
}

void FtpFacade::ipsFTPS1Error(const QString& description) {
    // Errors containing "certificate:" are not written to the log.
    if (!description.contains(QStringLiteral("certificate:")))
        log(description);
}

void FtpFacade::ipsFTPS1PITrail(const QString& line) {
    // Protocol lines go both to the busy window and to the status line, so the status line shows
    // the latest exchange.
    m_ui.addBusyLine(line);
    m_ui.setFtpStatusLine(line);
}

void FtpFacade::ipsFTPS1SSLStatus(const QString& message) {
    m_ui.addBusyLine(message);
}

} // namespace pv
