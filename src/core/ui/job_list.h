#pragma once
// The data model behind one job list (the local list or the server list). Core routines work on
// its rows by index, as the job-list routines of the program do; the GUI shows it through a
// table-model adapter that listens as a JobListObserver. A bulk change is one reset.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace pv {

inline constexpr int NoImage = -1;

struct JobRow {
    QStringList texts; // texts[0] is the caption (file name), then one text per further column
    int smallImage = NoImage;
    int stateImage = NoImage;
    bool selected = false;
};

class JobListObserver {
public:
    virtual ~JobListObserver() = default;
    virtual void jobListReset() = 0;
    virtual void jobRowsInserted(int first, int last) = 0;
    virtual void jobRowsRemoved(int first, int last) = 0;
    virtual void jobRowChanged(int row) = 0;
    virtual void jobSelectionChanged() = 0;
    virtual void jobHeaderChanged() = 0;
    // A routine asks for a row to be brought into view (a search found it).
    virtual void jobRowToBeShown(int /*row*/) {}
};

class JobList {
public:
    explicit JobList(QStringList columnCaptions);

    int columnCount() const { return int(m_captions.size()); }
    QString columnCaption(int column) const { return m_captions.value(column); }
    void setColumnCaption(int column, const QString& caption);
    int columnIndex(const QString& caption) const;

    int count() const { return int(m_rows.size()); }
    const JobRow& row(int index) const { return m_rows[size_t(index)]; }
    const std::vector<JobRow>& rows() const { return m_rows; }
    QString text(int row, int column) const;
    QString caption(int row) const { return text(row, 0); }

    void setRows(std::vector<JobRow> rows); // one reset
    void clear() { setRows({}); }
    int appendRow(JobRow row);
    // Appends all rows with one notification, however many there are.
    void appendRows(std::vector<JobRow> rows);
    void removeRow(int index);
    void setRow(int index, JobRow row);
    void setText(int row, int column, const QString& text);
    void setImages(int row, int smallImage, int stateImage);

    bool isSelected(int row) const { return m_rows[size_t(row)].selected; }
    void setSelected(int row, bool selected);
    void setAllSelected(bool selected);
    std::vector<int> selectedRows() const;
    int selectedCount() const;
    // Asks the views to scroll the row into view.
    void scrollToRow(int row);

    using RowLess = std::function<bool(const JobRow&, const JobRow&)>;

    // Sort state: the column and direction last sorted by (what a header click reverses and
    // what is saved at exit), with the column's comparison.
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    // Whether the rows stand in the order of the sort state, so the header arrow may show:
    // rows added or changed out of that order (a listing, a rename) end it until the next sort.
    bool inSortOrder() const { return m_inSortOrder; }
    // Stable: rows that compare equal keep their order.
    void sortRows(int column, bool ascending, RowLess less);
    // Takes a sort state without moving any row (a saved state at start-up).
    void setSortState(int column, bool ascending, RowLess less);

    void addObserver(JobListObserver* observer);
    void removeObserver(JobListObserver* observer);

private:
    template <typename F> void notify(F&& f) {
        for (auto* observer : m_observers)
            f(*observer);
    }

    QStringList m_captions;
    std::vector<JobRow> m_rows;
    std::vector<JobListObserver*> m_observers;
    bool ordered(const JobRow& first, const JobRow& second) const;
    bool rangeOrdered(int first, int last) const;
    void checkOrder(int first, int last);

    int m_sortColumn = -1;
    bool m_sortAscending = false;
    RowLess m_less;
    bool m_inSortOrder = false;
};

} // namespace pv
