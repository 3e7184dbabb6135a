#pragma once
// Shows one tab of the status summary in a Qt item view: the group rows with their image, the
// numbers right-aligned, the sort arrow in the sorted column's header. The table notifies the
// model; the model never copies rows.

#include "core/reports/summary_table.h"

#include <QAbstractTableModel>

namespace pv {

class SummaryTableModel : public QAbstractTableModel, private SummaryTableObserver {
    Q_OBJECT
public:
    explicit SummaryTableModel(SummaryTable& table, QObject* parent = nullptr);
    ~SummaryTableModel() override;

    SummaryTable& table() { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void summaryRowsReset() override;

    SummaryTable& m_table;
};

} // namespace pv
