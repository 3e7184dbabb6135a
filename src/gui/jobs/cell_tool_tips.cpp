/*
 * Filters tooltip events on the view's viewport and shows a cell's whole text only when the view's
 * size hint for that cell is wider than the cell's visible rectangle; otherwise any shown tooltip
 * is hidden.
 */
#include "gui/jobs/cell_tool_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace pv {

CellToolTips::CellToolTips(QAbstractItemView* view) : QObject(view), m_view(view) {
    view->viewport()->installEventFilter(this);
}

QString CellToolTips::toolTipAt(const QPoint& position) const {
    const QModelIndex index = m_view->indexAt(position);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // The delegate's own measure: the text, the image and the margins.
    const int needed = m_view->sizeHintForIndex(index).width();
    return needed > m_view->visualRect(index).width() ? text : QString();
}

bool CellToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_view->viewport(),
                           m_view->visualRect(m_view->indexAt(help->pos())));
    // The event is consumed even when no tip is shown, so the view's own tooltip handling never
    // runs for the viewport.
    return true;
}

} // namespace pv
