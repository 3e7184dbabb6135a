/*
 * Implements the scripted UI: each dialog call appends a RecordedMessage and takes its answer from
 * the front of its own queue, falling back to the default button or a cancel when that queue is
 * empty. The busy, progress and status calls only store state in public fields, processEvents()
 * runs the test's hook, and launching or opening programs is recorded and reported as done.
 */
#include "support/scripted_ui.h"

namespace pv::test {

QStringList ScriptedUi::messageTexts() const {
    QStringList texts;
    for (const auto& m : messages)
        texts << m.text;
    return texts;
}

// Compares whole message texts, not substrings.
bool ScriptedUi::hasMessage(const QString& text) const {
    return messageTexts().contains(text);
}

MessageButton ScriptedUi::showMessage(const QString& title, const QString& text, MessageIcon icon,
                                      MessageButtons buttons, MessageButton defaultButton) {
    messages.append({title, text, icon, buttons});
    if (answers.empty())
        return defaultButton;
    const MessageButton answer = answers.front();
    answers.pop_front();
    return answer;
}

// The prompt is recorded as the message text with a Question icon; the initial text is ignored. A
// queued nullopt cancels just as an empty queue does.
std::optional<QString> ScriptedUi::askText(const QString& title, const QString& prompt,
                                           const QString&) {
    messages.append({title, prompt, MessageIcon::Question, Ok | Cancel});
    if (textAnswers.empty())
        return std::nullopt;
    auto answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedUi::chooseFileToOpen(const QString& title, const QString& folder) {
    // The starting folder is recorded both as the message text and in fileDialogFolders.
    messages.append({title, folder, MessageIcon::None, Ok | Cancel});
    fileDialogFolders << folder;
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

void ScriptedUi::showBusy() {
    busyVisible = true;
    ++busyShownCount;
    // Panels are cleared on each show so they hold only the latest busy window's texts, while
    // busyLines keeps every line across windows.
    busyPanels.clear();
}

void ScriptedUi::hideBusy() {
    busyVisible = false;
}

void ScriptedUi::addBusyLine(const QString& line) {
    busyLines << line;
}

void ScriptedUi::replaceLastBusyLine(const QString& line) {
    // With no line yet, the replacement is added as the first line.
    if (busyLines.isEmpty())
        busyLines << line;
    else
        busyLines.last() = line;
}

void ScriptedUi::setBusyPanel(BusyPanel panel, const QString& text) {
    busyPanels[int(panel)] = text;
}

void ScriptedUi::showProgress() {
    progressVisible = true;
    progressPosition = 0;
}

void ScriptedUi::hideProgress() {
    progressVisible = false;
    progressPosition = 0;
}

void ScriptedUi::setStatusPanel(StatusPanel panel, const QString& text) {
    statusPanels[int(panel)] = text;
}

void ScriptedUi::processEvents() {
    ++processEventsCount;
    // The hook may be empty; it runs after the count goes up, so it can read how many times events
    // have run.
    if (onProcessEvents)
        onProcessEvents();
}

bool ScriptedUi::launchProgram(const QString& program, const QStringList& arguments) {
    launches.append({program, arguments});
    return true;
}

bool ScriptedUi::openWithDesktop(const QString& pathOrUrl, DesktopHandler handler) {
    opened << pathOrUrl;
    openedWith << handler;
    return true;
}

bool ScriptedUi::showInFolder(const QString& filePath) {
    shownInFolder << filePath;
    return true;
}

} // namespace pv::test
