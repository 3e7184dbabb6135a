#pragma once
// Keeps a view's selection and the job list's selected flags the same, both ways: a click in
// the view marks the rows in the list, and a core routine that selects rows shows in the view.

#include <QObject>

class QItemSelectionModel;

namespace pv {

class JobTableModel;

class JobSelectionSync : public QObject {
    Q_OBJECT
public:
    JobSelectionSync(JobTableModel& model, QItemSelectionModel& selection,
                     QObject* parent = nullptr);

signals:
    // The selected rows changed, however: the user in the view (a click, the keys, Ctrl+A), or a
    // core routine (a download, Find) or new rows in the list.
    void selectionChanged();

private:
    void viewToList();
    void scheduleListToView();
    void listToView();
    bool viewShowsListSelection() const;

    JobTableModel& m_model;
    QItemSelectionModel& m_selection;
    bool m_copying = false;
    bool m_scheduled = false;
};

} // namespace pv
