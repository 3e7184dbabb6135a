/*
 * Maps the user-interface port onto Qt widgets. Message boxes, text prompts and file choosers open
 * modally over the window that MainWindowView supplies, and the tables below translate the port's
 * buttons and icons to QMessageBox's. Status, progress and connection calls are forwarded to the
 * view. Busy and progress calls go to two companion windows built at construction over that
 * window, sharing the caller's cancel flags. Programs start detached, files and addresses go
 * through a DesktopLauncher whose failures come back as warning boxes, and showInFolder tries the
 * file manager over the session bus before falling back to the launcher.
 */
#include "gui/ui/qt_user_interface.h"

#include "core/ui/product_texts.h"
#include "core/ui/program_lookup.h"
#include "gui/companions/busy_window.h"
#include "gui/companions/progress_window.h"
#include "gui/keyboard/mnemonics.h"
#include "gui/ui/desktop_launcher.h"
#include "gui/ui/main_window_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <utility>

namespace pv {

namespace {

// The width of a title bar's icon, buttons and margins, in lines of its text.
constexpr int TitleBarDecorationLines = 8;

// The only buttons the port can show. A button outside these pairs maps to nothing in either
// direction.
constexpr std::array<std::pair<MessageButton, QMessageBox::StandardButton>, 7> ButtonPairs{{
    {Ok, QMessageBox::Ok},
    {Cancel, QMessageBox::Cancel},
    {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},
    {Abort, QMessageBox::Abort},
    {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore},
}};

QMessageBox::StandardButtons toStandardButtons(MessageButtons buttons) {
    QMessageBox::StandardButtons result;
    for (const auto& [ours, theirs] : ButtonPairs)
        if (buttons & ours)
            result |= theirs;
    // A set holding none of the known buttons gets Ok alone, so a box always has a button. Yes |
    // No maps to QMessageBox::Yes | QMessageBox::No.
    return result ? result : QMessageBox::StandardButtons(QMessageBox::Ok);
}

QMessageBox::StandardButton toStandardButton(MessageButton button) {
    for (const auto& [ours, theirs] : ButtonPairs)
        if (ours == button)
            return theirs;
    // A default of NoButton maps to QMessageBox::NoButton, which showMessage takes as having no
    // default.
    return QMessageBox::NoButton;
}

MessageButton fromStandardButton(QMessageBox::StandardButton button) {
    for (const auto& [ours, theirs] : ButtonPairs)
        if (theirs == button)
            return ours;
    return NoButton;
}

QMessageBox::Icon toIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    // None, and any value not named, shows no icon.
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// The launcher's report callback shows each launch failure as a warning box over the main window.
QtUserInterface::QtUserInterface(MainWindowView& view, CancelFlags& flags)
    : m_view(view), m_busy(new TfrmBusy(flags, view.window())),
      m_progress(new TfrmProgress(flags, view.window())),
      m_launcher(std::make_unique<DesktopLauncher>([this](const QString& failure) {
          showMessage(ShortProductName, failure, MessageIcon::Warning);
      })) {}

QtUserInterface::~QtUserInterface() = default;

// Both companion windows get the same interrupt, so Cancel in either one runs it.
void QtUserInterface::setInterrupt(const std::function<void()>& interrupt) {
    m_busy->setInterrupt(interrupt);
    m_progress->setInterrupt(interrupt);
}

MessageButton QtUserInterface::showMessage(const QString& title, const QString& text,
                                           MessageIcon icon, MessageButtons buttons,
                                           MessageButton defaultButton) {
    QMessageBox box(toIcon(icon), title, text, toStandardButtons(buttons), m_view.window());
    // Plain text, so file names or server texts containing markup are shown as typed.
    box.setTextFormat(Qt::PlainText);
    if (const auto standardDefault = toStandardButton(defaultButton);
        standardDefault != QMessageBox::NoButton)
        box.setDefaultButton(standardDefault);
    box.exec();
    // clickedButton is null when the box ended without a button press. In that case, and for a
    // button outside the table, the default is returned, so a Yes | No box with default Yes
    // answers Yes.
    const MessageButton pressed = box.clickedButton()
                                      ? fromStandardButton(box.standardButton(box.clickedButton()))
                                      : NoButton;
    return pressed != NoButton ? pressed : defaultButton;
}

std::optional<QString> QtUserInterface::askText(const QString& title, const QString& prompt,
                                                const QString& initial) {
    QInputDialog dialog(m_view.window());
    dialog.setWindowTitle(title);
    // The prompt loses any mnemonic marker here. giveMnemonics then assigns letters across the
    // whole dialog once adjustSize has made its buttons.
    dialog.setLabelText(withoutMnemonic(prompt));
    dialog.setTextValue(initial);
    dialog.adjustSize(); // makes the buttons, which get their letters with the prompt
    giveMnemonics(&dialog);
    // The window manager draws the title in bold beside its icon and buttons: a dialog only as
    // wide as its short prompt cuts the title.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    // Example: a title 150 pixels wide in a bold font 20 pixels high needs 150 + 8 × 20 = 310
    // pixels. A dialog 240 wide is widened to 310, while a wider one keeps its width.
    const int titleRoom = QFontMetrics(titleFont).horizontalAdvance(title) +
                          TitleBarDecorationLines * QFontMetrics(titleFont).height();
    dialog.resize(std::max(dialog.width(), titleRoom), dialog.height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting with an empty field returns an empty string, not nullopt; only a rejected dialog
    // gives nullopt.
    return dialog.textValue();
}

std::optional<QString> QtUserInterface::chooseFileToOpen(const QString& title,
                                                         const QString& folder) {
    // Over the window that asked: a modal window (the attachments window) when one is open.
    QWidget* parent = QApplication::activeModalWidget();
    const QString chosen =
        QFileDialog::getOpenFileName(parent ? parent : m_view.window(), title, folder);
    // A cancelled chooser returns an empty name, which is reported as nullopt.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void QtUserInterface::showBusy() {
    // Under a modal dialog (the custom report's) a window shown later takes no input unless it
    // is modal itself, and Cancel must stay within reach.
    if (!m_busy->isVisible())
        m_busy->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal
                                                                    : Qt::NonModal);
    m_busy->show();
}

void QtUserInterface::hideBusy() {
    m_busy->hide();
}

bool QtUserInterface::isBusyVisible() const {
    return m_busy->isVisible();
}

void QtUserInterface::addBusyLine(const QString& line) {
    m_busy->addLine(line);
}

void QtUserInterface::replaceLastBusyLine(const QString& line) {
    m_busy->replaceLastLine(line);
}

void QtUserInterface::setBusyPanel(BusyPanel panel, const QString& text) {
    m_busy->setPanel(panel, text);
}

void QtUserInterface::showProgress() {
    // The main window's bar starts at zero with each new progress window, so it does not show the
    // last transfer's position.
    m_view.setProgressBarPosition(0);
    m_progress->ShowProgress();
}

void QtUserInterface::hideProgress() {
    m_progress->hide();
}

bool QtUserInterface::isProgressVisible() const {
    return m_progress->isVisible();
}

void QtUserInterface::raiseProgress() {
    m_progress->raise();
    m_progress->activateWindow();
}

void QtUserInterface::setProgressFileName(const QString& text) {
    m_progress->lblFileName->setText(text);
}

void QtUserInterface::setProgressBytes(const QString& text) {
    m_progress->showBytes(text);
}

void QtUserInterface::setProgressFileNumber(const QString& text) {
    m_progress->lblFileNum->setText(text);
}

void QtUserInterface::setProgressPosition(int percent) {
    m_progress->ProgressBar1->setValue(percent);
    // The companion's bar and the main window's bar always show the same percent.
    m_view.setProgressBarPosition(percent);
}

void QtUserInterface::setMainProgressVisible(bool visible) {
    m_view.setProgressBarVisible(visible);
}

void QtUserInterface::setStatusPanel(StatusPanel panel, const QString& text) {
    m_view.setStatusPanelText(panel, text);
}

void QtUserInterface::setFtpStatusLine(const QString& text) {
    m_view.setFtpStatusLine(text);
}

void QtUserInterface::setConnectionLine(const QString& text) {
    m_view.setConnectionLine(text);
}

void QtUserInterface::setConnectedState(bool connected) {
    m_view.setConnectButtonChecked(connected);
    // The & marks F as the menu item's shortcut letter.
    m_view.setConnectMenuCaption(connected ? QStringLiteral("Disconnect from &FTP")
                                           : QStringLiteral("Connect to &FTP"));
}

void QtUserInterface::setMainWindowEnabled(bool enabled) {
    m_view.setWindowEnabled(enabled);
}

void QtUserInterface::setServerListEnabled(bool enabled) {
    m_view.setServerListEnabled(enabled);
}

void QtUserInterface::setLocalListEnabled(bool enabled) {
    m_view.setLocalListEnabled(enabled);
}

void QtUserInterface::setConnectButtonEnabled(bool enabled) {
    m_view.setConnectButtonEnabled(enabled);
}

void QtUserInterface::processEvents() {
    // Runs pending events so windows repaint and Cancel can be pressed during long work on this
    // thread.
    QCoreApplication::processEvents();
}

bool QtUserInterface::launchProgram(const QString& program, const QStringList& arguments) {
    const QString found = findProgram(program);
    // The not-found reason is the message unless a program is found. When one is found, only a
    // failed start replaces the reason with the process's error.
    QString failure = programNotFoundReason(program);
    if (!found.isEmpty()) {
        QProcess process;
        process.setProgram(found);
        process.setArguments(arguments);
        // Started detached, so the program is neither watched nor ended by this object.
        if (process.startDetached())
            return true;
        failure = process.errorString();
    }
    showMessage(ShortProductName,
                QStringLiteral("The program %1 could not be started: %2.")
                    .arg(QDir::toNativeSeparators(program), failure),
                MessageIcon::Warning);
    return false;
}

bool QtUserInterface::openWithDesktop(const QString& pathOrUrl, DesktopHandler handler) {
    return m_launcher->open(pathOrUrl, handler);
}

bool QtUserInterface::showInFolder(const QString& filePath) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URLs and a startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    // The file manager may be started by the bus for this call, which takes a moment.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // BlockWithGui keeps windows painting while waiting. Without a bus, or with an error reply,
    // the file is not shown this way.
    if (bus.isConnected() &&
        bus.call(call, QDBus::BlockWithGui).type() == QDBusMessage::ReplyMessage)
        return true;
    // The fallback opens the containing folder instead, so "/data/a.pdf" opens "/data" with the
    // desktop's file manager.
    return openWithDesktop(QFileInfo(filePath).absolutePath(), DesktopHandler::FileManager);
}

} // namespace pv
