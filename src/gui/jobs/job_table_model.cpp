/*
 * Presents a job list to Qt views without copying rows: texts, images and header captions are read
 * from the list on each request, and the list's observer callbacks become Qt's model signals. The
 * row count views know is kept apart from the list's, so each insert, removal or reset is
 * announced with the old count and changes only inside its begin/end pair. Selection changes and
 * requests to show a row pass on as the model's own signals.
 */
#include "gui/jobs/job_table_model.h"

#include "core/ui/job_columns.h"
#include "gui/jobs/job_images.h"

namespace pv {

JobTableModel::JobTableModel(JobList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_rowCount(list.count()) {
    // Registered for the model's whole life; the destructor unregisters so the list never calls a
    // destroyed model.
    m_list.addObserver(this);
}

JobTableModel::~JobTableModel() {
    m_list.removeObserver(this);
}

int JobTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int JobTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.columnCount();
}

Qt::ItemFlags JobTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QVariant JobTableModel::data(const QModelIndex& index, int role) const {
    // The list may already be shorter than m_rowCount while a removal is still being announced, so
    // rows past its end answer nothing.
    if (!index.isValid() || index.row() >= m_list.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_list.text(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() != ColFileName)
            return {};
        return jobRowDecoration(m_list.row(index.row()).smallImage,
                                m_list.row(index.row()).stateImage);
    case Qt::AccessibleDescriptionRole:
        if (index.column() != ColFileName)
            return {};
        return jobRowDecorationText(m_list.row(index.row()).smallImage,
                                    m_list.row(index.row()).stateImage);
    case Qt::TextAlignmentRole:
        // Size and length line up on the right, and headerData aligns those two headers the same
        // way.
        if (index.column() == ColSize || index.column() == ColLength)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant JobTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_list.columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_list.columnCaption(section);
    case Qt::DecorationRole:
        // The arrow shows only on the sort column, and only while the rows are still in that
        // order.
        if (section != m_list.sortColumn() || !m_list.inSortOrder())
            return {};
        return statusImage(m_list.sortAscending() ? SortAscendingImage : SortDescendingImage);
    case Qt::TextAlignmentRole:
        if (section == ColSize || section == ColLength)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

void JobTableModel::jobListReset() {
    beginResetModel();
    // Changed between begin and end, so views keep the old count until the reset itself.
    m_rowCount = m_list.count();
    endResetModel();
}

void JobTableModel::jobRowsInserted(int first, int last) {
    // Set across the whole pair so JobSelectionSync ignores the view's selection changes until the
    // view has the new rows.
    m_rowsChanging = true;
    beginInsertRows({}, first, last);
    // Rows first to last inclusive: inserting rows 3 to 5 adds 3.
    m_rowCount += last - first + 1;
    endInsertRows();
    m_rowsChanging = false;
}

void JobTableModel::jobRowsRemoved(int first, int last) {
    m_rowsChanging = true;
    beginRemoveRows({}, first, last);
    m_rowCount -= last - first + 1;
    endRemoveRows();
    m_rowsChanging = false;
}

void JobTableModel::jobRowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void JobTableModel::jobSelectionChanged() {
    emit listSelectionChanged();
}

void JobTableModel::jobRowToBeShown(int row) {
    emit rowToBeShown(index(row, 0));
}

void JobTableModel::jobHeaderChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace pv
