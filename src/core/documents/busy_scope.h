#pragma once
// Shows the busy window for a long document operation unless its caller already shows it, and
// writes what the operation does into it.

#include "core/documents/document_outcome.h"

#include <QString>

namespace pv {

class BusyScope {
public:
    explicit BusyScope(const DocumentTask& task);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void say(const QString& line) const;

private:
    const DocumentTask& m_task;
    bool m_shown = false;
};

} // namespace pv
