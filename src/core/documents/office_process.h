#pragma once
// One run of LibreOffice in the background, in its own process group: pending messages run while
// it works, the busy window's Cancel and a time-out without progress kill the whole group (the
// soffice script, its launcher and the office itself), and its output is kept for messages.

#include "core/documents/document_outcome.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace pv {

struct OfficeProcessOptions {
    QMap<QString, QString> environment; // added to the program's environment
    std::chrono::milliseconds idleTimeout{60000};
    // Asked while the run goes on; true when it got further (which restarts the time-out).
    std::function<bool()> progressed;
};

struct OfficeProcessResult {
    enum class End { Exited, NotStarted, TimedOut, Cancelled };
    End end = End::NotStarted;
    int exitCode = -1;
    QString output; // the last lines it printed
    QString startError;

    bool exited() const { return end == End::Exited; }
};

OfficeProcessResult runOfficeProcess(const QString& program, const QStringList& arguments,
                                     const OfficeProcessOptions& options, const DocumentTask& task);

} // namespace pv
