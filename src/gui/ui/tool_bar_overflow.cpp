/*
 * Finds the tool bar's overflow button by Qt's internal object name and gives it a translated
 * accessible name; without one, nothing changes.
 */
#include "gui/ui/tool_bar_overflow.h"

#include <QCoreApplication>
#include <QToolBar>
#include <QToolButton>

namespace pv {

void nameOverflowButton(QToolBar& bar) {
    if (auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QCoreApplication::translate("pv", "More Commands"));
}

} // namespace pv
