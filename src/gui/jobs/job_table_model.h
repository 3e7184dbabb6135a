#pragma once
// Shows a job list in a Qt item view: rows and column texts from the list, the state and small
// images in the first column, the sort arrow in the sorted column's header. The list notifies
// the model of every change; the model never copies rows.

#include "core/ui/job_list.h"

#include <QAbstractTableModel>

namespace pv {

class JobTableModel : public QAbstractTableModel, private JobListObserver {
    Q_OBJECT
public:
    explicit JobTableModel(JobList& list, QObject* parent = nullptr);
    ~JobTableModel() override;

    JobList& jobList() { return m_list; }
    // True while rows are being inserted or removed, from the first to the last signal.
    bool rowsChanging() const { return m_rowsChanging; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Rows can be dragged to the other list (download or upload).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The rows' selected flags changed in the list.
    void listSelectionChanged();
    // A routine asks for the row to be brought into view; views answer with scrollTo.
    void rowToBeShown(const QModelIndex& index);

private:
    void jobListReset() override;
    void jobRowsInserted(int first, int last) override;
    void jobRowsRemoved(int first, int last) override;
    void jobRowChanged(int row) override;
    void jobSelectionChanged() override;
    void jobHeaderChanged() override;
    void jobRowToBeShown(int row) override;

    JobList& m_list;
    // The row count views were last told of: the list has already changed when it notifies,
    // and views must see the old count until the matching begin/end pair.
    int m_rowCount;
    bool m_rowsChanging = false;
};

} // namespace pv
