#pragma once
// A scripted user-interface port for tests: records every message and window text, answers
// questions from queues, and runs a test's hook each time pending messages would run (so a
// test can press Cancel in the middle of an operation).

#include "core/ui/user_interface.h"

#include <QList>
#include <QMap>
#include <deque>
#include <functional>

namespace pv::test {

struct RecordedMessage {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = Ok;
};

struct Launch {
    QString program;
    QStringList arguments;
};

class ScriptedUi : public UserInterface {
public:
    // Answers for the next message boxes and input boxes, in order. Without a queued answer a
    // message box returns its default button and an input box is cancelled.
    std::deque<MessageButton> answers;
    std::deque<std::optional<QString>> textAnswers;
    // Files the open dialog gives, in order; without one it is cancelled.
    std::deque<std::optional<QString>> fileAnswers;
    QStringList fileDialogFolders; // the folder each open dialog started in
    std::function<void()> onProcessEvents;

    QList<RecordedMessage> messages;
    QStringList busyLines; // every line added, in order (the window itself keeps 10)
    QMap<int, QString> busyPanels;
    QMap<int, QString> statusPanels;
    QStringList ftpStatusLines; // every text written to the status line
    QStringList connectionLines;
    QStringList progressFileNames;
    QStringList progressBytes;
    QStringList progressFileNumbers;
    int progressPosition = 0;
    bool busyVisible = false;
    bool progressVisible = false;
    bool mainProgressVisible = false;
    bool connected = false;
    bool mainWindowEnabled = true;
    bool serverListEnabled = true;
    bool localListEnabled = true;
    bool connectButtonEnabled = true;
    int busyShownCount = 0;
    int processEventsCount = 0;
    QList<Launch> launches;
    QStringList opened;
    QList<DesktopHandler> openedWith; // the handler each opened file or address needed
    QStringList shownInFolder;

    // Convenience for assertions.
    QStringList messageTexts() const;
    bool hasMessage(const QString& text) const;

    MessageButton showMessage(const QString& title, const QString& text, MessageIcon icon,
                              MessageButtons buttons, MessageButton defaultButton) override;
    std::optional<QString> askText(const QString& title, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QString> chooseFileToOpen(const QString& title, const QString& folder) override;

    void showBusy() override;
    void hideBusy() override;
    bool isBusyVisible() const override { return busyVisible; }
    void addBusyLine(const QString& line) override;
    void replaceLastBusyLine(const QString& line) override;
    void setBusyPanel(BusyPanel panel, const QString& text) override;

    void showProgress() override;
    void hideProgress() override;
    bool isProgressVisible() const override { return progressVisible; }
    void raiseProgress() override {}
    void setProgressFileName(const QString& text) override { progressFileNames << text; }
    void setProgressBytes(const QString& text) override { progressBytes << text; }
    void setProgressFileNumber(const QString& text) override { progressFileNumbers << text; }
    void setProgressPosition(int percent) override { progressPosition = percent; }
    void setMainProgressVisible(bool visible) override { mainProgressVisible = visible; }

    void setStatusPanel(StatusPanel panel, const QString& text) override;
    void setFtpStatusLine(const QString& text) override { ftpStatusLines << text; }
    void setConnectionLine(const QString& text) override { connectionLines << text; }
    void setConnectedState(bool isConnected) override { connected = isConnected; }
    void setMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    void setServerListEnabled(bool enabled) override { serverListEnabled = enabled; }
    void setLocalListEnabled(bool enabled) override { localListEnabled = enabled; }
    void setConnectButtonEnabled(bool enabled) override { connectButtonEnabled = enabled; }

    void processEvents() override;

    bool launchProgram(const QString& program, const QStringList& arguments) override;
    bool openWithDesktop(const QString& pathOrUrl, DesktopHandler handler) override;
    bool showInFolder(const QString& filePath) override;
};

} // namespace pv::test
