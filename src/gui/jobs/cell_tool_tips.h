#pragma once
// Tooltips for job-list cells too narrow for their text: hovering such a cell shows the whole
// text; a cell that shows everything shows no tooltip.

#include <QObject>

class QAbstractItemView;

namespace pv {

class CellToolTips : public QObject {
    Q_OBJECT
public:
    // Watches the view's viewport; the helper lives as long as the view.
    explicit CellToolTips(QAbstractItemView* view);

    // The tooltip for the cell at a viewport position: its whole text when the cell cuts it.
    QString toolTipAt(const QPoint& position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};

} // namespace pv
