#pragma once
// One tab of the status summary: a group row per status, job type, dictator, transcriptionist
// or location with its count of jobs, minutes and share of all minutes, and the tab's own sort
// column and direction, which last for the program run. The window shows it through a table
// model that listens as a SummaryTableObserver; replacing the rows is one reset.

#include "core/ui/job_list.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pv {

// In the order of the window's tabs and of the rebuild.
enum class SummaryTab { Status = 0, JobType, Dictator, Transcriptionist, Location };
inline constexpr int SummaryTabCount = 5;

// Row images beside the status images: a job type, a dictator, a transcriptionist.
inline constexpr int JobTypeGroupImage = 7;
inline constexpr int DictatorGroupImage = 8;
inline constexpr int TranscriptionistGroupImage = 9;

struct SummaryRow {
    QString caption;
    QString name; // the second column of the Status, Dictator and Transcriptionist tabs
    qint64 jobs = 0;
    qint64 minutes = 0;
    qint64 percentage = 0;
    int image = NoImage;
    bool selected = false;
};

class SummaryTableObserver {
public:
    virtual ~SummaryTableObserver() = default;
    virtual void summaryRowsReset() = 0;
};

class SummaryTable {
public:
    explicit SummaryTable(SummaryTab tab);
    SummaryTable(const SummaryTable&) = delete;
    SummaryTable& operator=(const SummaryTable&) = delete;

    SummaryTab tab() const { return m_tab; }
    QString tabCaption() const;
    QStringList columnCaptions() const;
    int columnCount() const { return hasNameColumn() ? 5 : 4; }
    bool hasNameColumn() const;
    // "Number of Jobs", "Minutes", "Percentage": integers, shown right-aligned.
    bool isNumberColumn(int column) const;

    int count() const { return int(m_rows.size()); }
    const SummaryRow& row(int index) const { return m_rows[size_t(index)]; }
    QString text(int row, int column) const;

    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    // Sorts by the column and records the column and direction (SortStatusList); a selected
    // row stays selected.
    void sort(int column, bool ascending);
    // Takes new rows, in the recorded sort order, with no row selected: one reset.
    void setRows(std::vector<SummaryRow> rows);

    // One row at most is selected (the view's choice); -1 for none.
    int selectedRow() const;
    void setSelectedRow(int row);

    void addObserver(SummaryTableObserver* observer);
    void removeObserver(SummaryTableObserver* observer);

private:
    void sortRows();
    template <typename F> void notify(F&& f) {
        for (auto* observer : m_observers)
            f(*observer);
    }

    SummaryTab m_tab;
    std::vector<SummaryRow> m_rows;
    int m_sortColumn = 0;
    bool m_sortAscending;
    std::vector<SummaryTableObserver*> m_observers;
};

// Sorts one tab's list and records its sort state; no other tab changes.
void SortStatusList(SummaryTable& list, bool ascending, int column);

} // namespace pv
