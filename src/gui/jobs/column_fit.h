#pragma once
// Job-list columns without a saved width start as wide as their caption and the rows in view,
// and follow the rows as the list is refilled, until the user sets a column's width by hand.

#include <QObject>
#include <QSet>

class QTreeView;

namespace pv {

class ColumnFit : public QObject {
    Q_OBJECT
public:
    // `savedColumns`: the columns whose width comes from the settings; they are left alone.
    ColumnFit(QTreeView* view, QSet<int> savedColumns);

    // Fits every column the user has not sized to its caption and the rows in view.
    void fit();
    // Fits the column from now on too (a saved width that was never saved).
    void include(int column);

private:
    QTreeView* m_view;
    QSet<int> m_leftAlone;
    bool m_fitting = false;
};

} // namespace pv
