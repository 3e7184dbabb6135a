/*
 * Shows the busy window on construction only if the task has a port and the window is hidden, and
 * hides it on destruction only if this scope showed it. Nested scopes therefore leave the outer
 * scope's window up.
 */
#include "core/documents/busy_scope.h"

#include "core/ui/user_interface.h"

namespace pv {

BusyScope::BusyScope(const DocumentTask& task) : m_task(task) {
    if (m_task.ui && !m_task.ui->isBusyVisible()) {
        m_task.ui->showBusy();
        m_shown = true;
    }
}

BusyScope::~BusyScope() {
    if (m_shown)
        m_task.ui->hideBusy();
}

void BusyScope::say(const QString& line) const {
    if (!m_task.ui)
        return;
    m_task.ui->addBusyLine(line);
    m_task.ui->processEvents();
}

} // namespace pv
