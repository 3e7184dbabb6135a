#pragma once
// The user-interface port: everything a core routine shows to the user or asks of the user
// goes through this interface. The GUI implements it with Qt widgets; tests implement it
// with a scripted fake. Core code never includes a widget header.

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>

namespace pv {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum MessageButton : unsigned {
    NoButton = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
};
using MessageButtons = unsigned;

// Panels of the main window's lower status bar ("Jobs:", "Size:", "Length:", "FTP:").
enum class StatusPanel { Jobs = 0, Size = 1, Length = 2, Ftp = 3 };

// Panels of the busy window's status bar.
enum class BusyPanel { Folder = 0, Files = 1, Seconds = 2 };

// The kind of program the desktop needs to open a file or address: a failure names it as what
// is missing.
enum class DesktopHandler { AnyViewer, FileManager, AudioPlayer, WebBrowser };

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Message box with the given title, text, icon and buttons; returns the button pressed
    // (the default button when the box is dismissed otherwise).
    virtual MessageButton showMessage(const QString& title, const QString& text, MessageIcon icon,
                                      MessageButtons buttons = Ok,
                                      MessageButton defaultButton = Ok) = 0;
    // Input box; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& prompt,
                                           const QString& initial) = 0;
    // Open dialog for one existing file, starting in `folder`; nullopt when cancelled (and from
    // a port that shows no dialogs).
    virtual std::optional<QString> chooseFileToOpen(const QString& /*title*/,
                                                    const QString& /*folder*/) {
        return std::nullopt;
    }

    // Busy window (TfrmBusy). Showing it clears the busy-cancel flag and empties the panels.
    virtual void showBusy() = 0;
    virtual void hideBusy() = 0;
    virtual bool isBusyVisible() const = 0;
    virtual void addBusyLine(const QString& line) = 0;
    virtual void replaceLastBusyLine(const QString& line) = 0;
    virtual void setBusyPanel(BusyPanel panel, const QString& text) = 0;

    // Transfer progress window (TfrmProgress) and the main window's progress bar.
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
    virtual bool isProgressVisible() const = 0;
    virtual void raiseProgress() = 0;
    virtual void setProgressFileName(const QString& text) = 0;
    virtual void setProgressBytes(const QString& text) = 0;
    virtual void setProgressFileNumber(const QString& text) = 0;
    virtual void setProgressPosition(int percent) = 0;
    virtual void setMainProgressVisible(bool visible) = 0;

    // Main window: status bars, connect button and menu caption, enabling.
    virtual void setStatusPanel(StatusPanel panel, const QString& text) = 0;
    virtual void setFtpStatusLine(const QString& text) = 0;
    virtual void setConnectionLine(const QString& text) = 0;
    virtual void setConnectedState(bool connected) = 0;
    virtual void setMainWindowEnabled(bool enabled) = 0;
    virtual void setServerListEnabled(bool enabled) = 0;
    virtual void setLocalListEnabled(bool enabled) = 0;
    virtual void setConnectButtonEnabled(bool enabled) = 0;

    // Lets pending window messages run (so Cancel buttons get through).
    virtual void processEvents() = 0;

    // Starts a program detached, with its arguments as a list (never through a shell); a bare
    // name is looked up on the PATH (findProgram). A failure is shown to the user, naming what
    // was missing; the result tells the caller.
    virtual bool launchProgram(const QString& program, const QStringList& arguments) = 0;
    // Opens a file, folder or web address with the desktop's default handler, a `handler`. The
    // result tells whether the desktop's launcher started; it looks for the handler after that,
    // so finding none is shown to the user, naming the handler, once the launcher has ended.
    virtual bool openWithDesktop(const QString& pathOrUrl, DesktopHandler handler) = 0;
    // Shows the file selected in the desktop's file manager; where that cannot be done, opens
    // the folder it lies in.
    virtual bool showInFolder(const QString& filePath) {
        return openWithDesktop(QFileInfo(filePath).absolutePath(), DesktopHandler::FileManager);
    }
};

} // namespace pv
