#include "gui/jobs/job_selection_sync.h"

#include "gui/jobs/job_table_model.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace pv {

JobSelectionSync::JobSelectionSync(JobTableModel& model, QItemSelectionModel& selection,
                                   QObject* parent)
    : QObject(parent), m_model(model), m_selection(selection) {
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this,
            &JobSelectionSync::viewToList);
    // A routine that selects rows one by one notifies once per row; the view follows once,
    // when pending events run.
    connect(&m_model, &JobTableModel::listSelectionChanged, this,
            &JobSelectionSync::scheduleListToView);
    // A reset (a scan, a listing, a sort) brings rows with their own flags.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &JobSelectionSync::listToView);
    // While rows come or go, the view's selection still counts the old rows but the list
    // already has the new ones: the list's flags are the truth until the view has caught up.
    for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_model, done, this, &JobSelectionSync::listToView);
    listToView();
}

void JobSelectionSync::scheduleListToView() {
    if (m_copying || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &JobSelectionSync::listToView, Qt::QueuedConnection);
}

void JobSelectionSync::viewToList() {
    if (m_copying || m_model.rowsChanging())
        return;
    m_copying = true;
    JobList& list = m_model.jobList();
    for (int row = 0; row < list.count(); ++row)
        list.setSelected(row, m_selection.isRowSelected(row));
    m_copying = false;
    emit selectionChanged();
}

void JobSelectionSync::listToView() {
    m_scheduled = false;
    if (m_copying || viewShowsListSelection())
        return;
    m_copying = true;
    const JobList& list = m_model.jobList();
    const int lastColumn = m_model.columnCount() - 1;
    // One range per run of selected rows, so selecting thousands of rows is one call.
    QItemSelection selection;
    for (int row = 0; row < list.count(); ++row) {
        if (!list.isSelected(row))
            continue;
        int last = row;
        while (last + 1 < list.count() && list.isSelected(last + 1))
            ++last;
        selection.select(m_model.index(row, 0), m_model.index(last, lastColumn));
        row = last;
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect);
    m_copying = false;
    emit selectionChanged();
}

bool JobSelectionSync::viewShowsListSelection() const {
    std::vector<int> viewRows;
    for (const QModelIndex& index : m_selection.selectedRows())
        viewRows.push_back(index.row());
    std::sort(viewRows.begin(), viewRows.end());
    return viewRows == m_model.jobList().selectedRows();
}

} // namespace pv
