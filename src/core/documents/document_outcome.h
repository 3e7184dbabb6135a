#pragma once
// What the word-processor port's operations give back and what they borrow from their caller.
// Failures are values with the text the user is shown; nothing is thrown across the port.

#include <QString>

namespace pv {

class UserInterface;

struct DocumentOutcome {
    QString error; // empty on success
    bool cancelled = false;

    bool ok() const { return error.isEmpty(); }
    static DocumentOutcome failure(const QString& text) { return {text, false}; }
};

struct PrintOutcome : DocumentOutcome {
    QString jobId; // the print system's job, e.g. "Office-12"
};

// A long operation runs on the GUI thread and keeps it alive: it writes what it does into the
// busy window, lets pending messages run, and stops when the busy window's Cancel is pressed.
struct DocumentTask {
    UserInterface* ui = nullptr;  // none: runs silently (worker threads, benchmarks)
    const bool* cancel = nullptr; // the busy-cancel flag

    bool cancelRequested() const { return cancel && *cancel; }
};

} // namespace pv
