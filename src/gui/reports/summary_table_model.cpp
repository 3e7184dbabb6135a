/*
 * Presents one SummaryTable to Qt item views by reading every cell, caption and sort state
 * straight from the table on request. The model registers itself as the table's observer on
 * construction and removes itself in the destructor. The table's reset notice becomes a full model
 * reset, so attached views read every row again.
 */
#include "gui/reports/summary_table_model.h"

#include "gui/jobs/job_images.h"
#include "gui/reports/summary_images.h"

namespace pv {

namespace {

// Number columns are right-aligned and text columns left-aligned, both centred vertically, for
// cells and headers alike.
QVariant alignment(bool number) {
    return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

} // namespace

SummaryTableModel::SummaryTableModel(SummaryTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
    m_table.addObserver(this);
}

SummaryTableModel::~SummaryTableModel() {
    m_table.removeObserver(this);
}

// The table is flat: only the invisible root has rows or columns.
int SummaryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.count();
}

int SummaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant SummaryTableModel::data(const QModelIndex& index, int role) const {
    // An index past the table's current row count yields an empty value rather than reaching the
    // table.
    if (!index.isValid() || index.row() >= m_table.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_table.text(index.row(), index.column());
    case Qt::DecorationRole:
        // The image and its screen-reader text belong to the first column only.
        if (index.column() != 0)
            return {};
        return summaryRowImage(m_table.row(index.row()).image);
    case Qt::AccessibleDescriptionRole:
        if (index.column() != 0)
            return {};
        return summaryRowImageText(m_table.row(index.row()).image);
    case Qt::TextAlignmentRole:
        return alignment(m_table.isNumberColumn(index.column()));
    default:
        return {};
    }
}

QVariant SummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_table.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty caption where the captions list is shorter than the column count.
        return m_table.columnCaptions().value(section);
    case Qt::DecorationRole:
        // Only the column the table is sorted on shows an arrow, pointing up or down with the sort
        // direction.
        if (section != m_table.sortColumn())
            return {};
        return statusImage(m_table.sortAscending() ? SortAscendingImage : SortDescendingImage);
    case Qt::TextAlignmentRole:
        return alignment(m_table.isNumberColumn(section));
    default:
        return {};
    }
}

// Nothing is copied, so the begin and end pair with nothing between them is enough to make views
// drop their indexes and re-query everything.
void SummaryTableModel::summaryRowsReset() {
    beginResetModel();
    endResetModel();
}

} // namespace pv
