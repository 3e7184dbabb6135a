#include "gui/jobs/column_fit.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace pv {

ColumnFit::ColumnFit(QTreeView* view, QSet<int> savedColumns)
    : QObject(view), m_view(view), m_leftAlone(std::move(savedColumns)) {
    // Only the rows in view are measured, so a list of thousands refits as fast as a short one.
    view->header()->setResizeContentsPrecision(0);
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_fitting)
            m_leftAlone.insert(column);
    });
    // A refill arrives as a reset or as inserted rows; one fit after the event loop's turn
    // serves a whole burst of them.
    auto* pending = new QTimer(this);
    pending->setSingleShot(true);
    pending->setInterval(0);
    connect(pending, &QTimer::timeout, this, &ColumnFit::fit);
    QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::modelReset, pending, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::rowsInserted, pending, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::dataChanged, pending, qOverload<>(&QTimer::start));
    fit();
    pending->start(); // again once the view is shown in its final font and style
}

void ColumnFit::include(int column) {
    m_leftAlone.remove(column);
    fit();
}

void ColumnFit::fit() {
    QHeaderView* header = m_view->header();
    // The tree view hides the measure its base class offers to everyone.
    const QAbstractItemView* view = m_view;
    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (m_leftAlone.contains(column))
            continue;
        const int width = qMax(header->sectionSizeHint(column), view->sizeHintForColumn(column));
        if (width != header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_fitting = false;
}

} // namespace pv
