#pragma once
// The user-interface port on Qt widgets: message and input boxes, the busy and transfer
// progress windows, the main window's status texts, and the desktop's programs.

#include "core/ui/cancel_flags.h"
#include "core/ui/user_interface.h"

#include <functional>
#include <memory>

namespace pv {

class DesktopLauncher;
class MainWindowView;
class TfrmBusy;
class TfrmProgress;

class QtUserInterface : public UserInterface {
public:
    // Creates the busy and progress windows, owned by the main window.
    QtUserInterface(MainWindowView& view, CancelFlags& flags);
    ~QtUserInterface() override;

    // Both Cancel buttons call it after setting their flag (the FTP facade's interrupt).
    void setInterrupt(const std::function<void()>& interrupt);

    TfrmBusy& busyWindow() { return *m_busy; }
    TfrmProgress& progressWindow() { return *m_progress; }

    MessageButton showMessage(const QString& title, const QString& text, MessageIcon icon,
                              MessageButtons buttons = Ok,
                              MessageButton defaultButton = Ok) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QString> chooseFileToOpen(const QString& title, const QString& folder) override;

    void showBusy() override;
    void hideBusy() override;
    bool isBusyVisible() const override;
    void addBusyLine(const QString& line) override;
    void replaceLastBusyLine(const QString& line) override;
    void setBusyPanel(BusyPanel panel, const QString& text) override;

    void showProgress() override;
    void hideProgress() override;
    bool isProgressVisible() const override;
    void raiseProgress() override;
    void setProgressFileName(const QString& text) override;
    void setProgressBytes(const QString& text) override;
    void setProgressFileNumber(const QString& text) override;
    void setProgressPosition(int percent) override;
    void setMainProgressVisible(bool visible) override;

    void setStatusPanel(StatusPanel panel, const QString& text) override;
    void setFtpStatusLine(const QString& text) override;
    void setConnectionLine(const QString& text) override;
    void setConnectedState(bool connected) override;
    void setMainWindowEnabled(bool enabled) override;
    void setServerListEnabled(bool enabled) override;
    void setLocalListEnabled(bool enabled) override;
    void setConnectButtonEnabled(bool enabled) override;

    void processEvents() override;

    // A bare name is looked up on the PATH (findProgram).
    bool launchProgram(const QString& program, const QStringList& arguments) override;
    // Through xdg-open, watched until it ends (DesktopLauncher).
    bool openWithDesktop(const QString& pathOrUrl, DesktopHandler handler) override;
    // Asks the desktop's file manager over D-Bus (org.freedesktop.FileManager1.ShowItems).
    bool showInFolder(const QString& filePath) override;

private:
    MainWindowView& m_view;
    TfrmBusy* m_busy;
    TfrmProgress* m_progress;
    std::unique_ptr<DesktopLauncher> m_launcher;
};

} // namespace pv
